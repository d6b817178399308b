// SPDX-License-Identifier: MIT
#include "cli/read_ahead_file.h"

#include <algorithm>
#include <cstring>

namespace vorlane {

std::size_t ReadAheadFile::ReadSome(void* buffer, std::size_t n) {
  auto* out = static_cast<char*>(buffer);
  std::size_t got = std::min(n, end_ - begin_);
  std::memcpy(out, buffer_.data() + begin_, got);
  begin_ += got;
  if (got < n) {
    const std::size_t rest = n - got;
    if (!sequential_ || rest >= buffer_.size()) {
      got += inner_.ReadSome(out + got, rest);
    } else {
      std::size_t filled = 0;
      try {
        filled = inner_.ReadSome(buffer_.data(), buffer_.size());
      } catch (const ScanFailure&) {
        // The error may lie past what was asked for: ask for just that.
        begin_ = end_ = 0;
        inner_.Seek(position_ + static_cast<std::int64_t>(got));
        const std::size_t direct = inner_.ReadSome(out + got, rest);
        position_ += static_cast<std::int64_t>(got + direct);
        return got + direct;
      }
      const std::size_t taken = std::min(rest, filled);
      std::memcpy(out + got, buffer_.data(), taken);
      begin_ = taken;
      end_ = filled;
      got += taken;
    }
  }
  position_ += static_cast<std::int64_t>(got);
  return got;
}

void ReadAheadFile::Seek(std::int64_t position) {
  inner_.Seek(position);
  begin_ = end_ = 0;
  position_ = position;
  sequential_ = false;
}

}  // namespace vorlane

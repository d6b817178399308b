// SPDX-License-Identifier: MIT
#include "cli/read_ahead_file.h"

#include <algorithm>
#include <cstring>

namespace vorlane {

std::size_t ReadAheadFile::ReadInner(char* out, std::size_t n) {
  if (inner_position_ != position_) inner_.Seek(position_);
  // Known again only once the read returns: a failed one may have moved it.
  inner_position_ = kUnknownPosition;
  const std::size_t got = inner_.ReadSome(out, n);
  inner_position_ = position_ + static_cast<std::int64_t>(got);
  return got;
}

std::size_t ReadAheadFile::ReadDirect(char* out, std::size_t n) {
  const std::size_t got = ReadInner(out, n);
  position_ += static_cast<std::int64_t>(got);
  return got;
}

std::size_t ReadAheadFile::ReadSome(void* buffer, std::size_t n) {
  auto* out = static_cast<char*>(buffer);
  std::size_t got = 0;
  const std::int64_t window_end = window_start_ + static_cast<std::int64_t>(filled_);
  if (position_ >= window_start_ && position_ < window_end) {
    const auto offset = static_cast<std::size_t>(position_ - window_start_);
    got = std::min(n, filled_ - offset);
    std::memcpy(out, buffer_.data() + offset, got);
    position_ += static_cast<std::int64_t>(got);
  }
  if (got == n) return got;
  const std::size_t rest = n - got;
  if (!sequential_) return got + ReadDirect(out + got, rest);
  const std::int64_t left = inner_.Size() - position_;
  const std::size_t ahead =
      left >= 0 && left <= static_cast<std::int64_t>(buffer_.size()) ? buffer_.size() : kReadAhead;
  if (rest >= ahead) return got + ReadDirect(out + got, rest);
  std::size_t filled = 0;
  try {
    filled = ReadInner(buffer_.data(), ahead);
  } catch (const ScanFailure&) {
    // The error may lie past what was asked for: ask for just that.
    filled_ = 0;
    return got + ReadDirect(out + got, rest);
  }
  window_start_ = position_;
  filled_ = filled;
  const std::size_t taken = std::min(rest, filled);
  std::memcpy(out + got, buffer_.data(), taken);
  position_ += static_cast<std::int64_t>(taken);
  return got + taken;
}

void ReadAheadFile::Seek(std::int64_t position) {
  // The inner file says which positions it refuses; it moves there only when
  // it is next read.
  inner_.Seek(position);
  inner_position_ = position;
  position_ = position;
  sequential_ = false;
}

}  // namespace vorlane

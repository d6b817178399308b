// SPDX-License-Identifier: MIT
#include "cli/read_ahead_file.h"

#include <algorithm>
#include <cstring>

namespace vorlane {

std::size_t ReadAheadFile::ReadInner(char* out, std::size_t n) {
  if (inner_position_ != position_) {
    inner_.Seek(position_);
    inner_position_ = position_;
  }
  const std::size_t got = inner_.ReadSome(out, n);
  inner_position_ += static_cast<std::int64_t>(got);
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
  const std::int64_t left = inner_.Size() - position_;
  const std::size_t ahead =
      left >= 0 && left <= static_cast<std::int64_t>(buffer_.size()) ? buffer_.size() : kReadAhead;
  if (!sequential_ || rest >= ahead) {
    const std::size_t direct = ReadInner(out + got, rest);
    position_ += static_cast<std::int64_t>(direct);
    return got + direct;
  }
  std::size_t filled = 0;
  try {
    filled = ReadInner(buffer_.data(), ahead);
  } catch (const ScanFailure&) {
    // The error may lie past what was asked for: ask for just that, from
    // where the caller is, however far the failed read got.
    filled_ = 0;
    inner_.Seek(position_);
    inner_position_ = position_;
    const std::size_t direct = ReadInner(out + got, rest);
    position_ += static_cast<std::int64_t>(direct);
    return got + direct;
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

// SPDX-License-Identifier: MIT
#include "scan/posix_tag_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vorlane {
namespace {

// strerror_r comes in two forms; either gives the text.
[[maybe_unused]] const char* ReasonText(int result, const char* buffer) {
  return result == 0 ? buffer : "unknown error";
}
[[maybe_unused]] const char* ReasonText(const char* result, const char*) { return result; }

}  // namespace

// Files are opened on several threads at once: the reentrant form.
std::string SystemReason(int error) {
  char buffer[128] = {};
  return ReasonText(::strerror_r(error, buffer, sizeof buffer), buffer);
}

PosixTagFile::PosixTagFile(int fd, std::int64_t size, ReadAtCall read_at)
    : fd_(fd), size_(size), read_at_(read_at) {}

std::size_t PosixTagFile::ReadAt(char* out, std::size_t least, std::size_t most, std::int64_t position) {
  std::size_t got = 0;
  while (got < least) {
    const ssize_t r = read_at_(fd_, out + got, most - got, static_cast<off_t>(position) + static_cast<off_t>(got));
    if (r < 0) throw ScanFailure("read error: " + SystemReason(errno));
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
    // A short read that reaches the size is the end: asking again would
    // only hear so.
    if (position + static_cast<std::int64_t>(got) >= size_) break;
  }
  return got;
}

std::size_t PosixTagFile::ReadSome(void* buffer, std::size_t n) {
  auto* out = static_cast<char*>(buffer);
  if (n >= buffer_.size()) {
    const std::size_t got = ReadAt(out, n, n, position_);
    position_ += static_cast<std::int64_t>(got);
    return got;
  }
  const std::int64_t buffer_end = buffer_start_ + static_cast<std::int64_t>(filled_);
  if (position_ < buffer_start_ || position_ + static_cast<std::int64_t>(n) > buffer_end) {
    // Nothing is held while the read is under way: it may fail.
    filled_ = 0;
    buffer_start_ = position_;
    filled_ = ReadAt(buffer_.data(), n, buffer_.size(), position_);
  }
  const auto offset = static_cast<std::size_t>(position_ - buffer_start_);
  const std::size_t got = std::min(n, filled_ - offset);
  std::memcpy(out, buffer_.data() + offset, got);
  position_ += static_cast<std::int64_t>(got);
  return got;
}

void PosixTagFile::Seek(std::int64_t position) {
  if (position < 0) throw FileTooShort("seek before the start of the file");
  position_ = position;
}

void PosixTagFile::Open(int fd, std::int64_t size) {
  Close();
  fd_ = fd;
  size_ = size;
  position_ = 0;
  buffer_start_ = 0;
  filled_ = 0;
}

void PosixTagFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace vorlane

// SPDX-License-Identifier: MIT
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "scan/tag_file.h"

namespace vorlane {
namespace {

// strerror_r comes in two forms; either gives the text.
[[maybe_unused]] const char* ReasonText(int result, const char* buffer) {
  return result == 0 ? buffer : "unknown error";
}
[[maybe_unused]] const char* ReasonText(const char* result, const char*) { return result; }

// Files are opened on several threads at once: the reentrant form.
std::string SystemReason(int error) {
  char buffer[128] = {};
  return ReasonText(::strerror_r(error, buffer, sizeof buffer), buffer);
}

class PosixTagFile final : public TagFile {
 public:
  PosixTagFile(int fd, std::int64_t size) : fd_(fd), size_(size) {}
  ~PosixTagFile() override { Close(); }
  PosixTagFile(const PosixTagFile&) = delete;
  PosixTagFile& operator=(const PosixTagFile&) = delete;

  std::size_t ReadSome(void* buffer, std::size_t n) override {
    auto* out = static_cast<char*>(buffer);
    std::size_t got = 0;
    while (got < n) {
      const ssize_t r = ReadAt(out + got, n - got);
      if (r == 0) break;
      if (r < 0) {
        if (errno == EINTR) continue;
        throw ScanFailure("read error: " + SystemReason(errno));
      }
      got += static_cast<std::size_t>(r);
      position_ += r;
      // A short read that reaches the size is the end: asking again would
      // only hear so.
      if (position_ >= size_) break;
    }
    return got;
  }

  // The size the file had when it was opened: a file that shrinks later
  // comes up short where the scan reads.
  std::int64_t Size() override { return size_; }

  // The seek is made by the next read, which says where it reads: over a
  // whole library that is one system call fewer per file.
  void Seek(std::int64_t position) override {
    if (position < 0) throw ScanFailure("seek before the start of the file");
    position_ = position;
    seek_asked_ = true;
  }

  void Close() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  // Reads at position_. A file that can only be read in order (a few files
  // of the kernel's and of FUSE) is read with read() and seeked with lseek(),
  // which fails on it just where it always did.
  ssize_t ReadAt(char* out, std::size_t n) {
    if (positioned_) {
      const ssize_t r = ::pread(fd_, out, n, static_cast<off_t>(position_));
      if (r >= 0 || errno != ESPIPE) return r;
      positioned_ = false;
    }
    if (seek_asked_) {
      if (::lseek(fd_, static_cast<off_t>(position_), SEEK_SET) < 0) {
        throw ScanFailure("seek error: " + SystemReason(errno));
      }
      seek_asked_ = false;
    }
    return ::read(fd_, out, n);
  }

  int fd_;
  std::int64_t size_;
  std::int64_t position_ = 0;
  bool seek_asked_ = false;  // a seek not yet made on the file itself
  bool positioned_ = true;   // pread() works on it
};

}  // namespace

OpenResult OpenTagFile(const std::string& path) {
  // Look before opening: opening a device or a FIFO can block or have side
  // effects, and a directory opens fine on Linux.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {nullptr, SystemReason(errno)};
  if (!S_ISREG(st.st_mode)) return {nullptr, "not a regular file", true};

  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return {nullptr, SystemReason(errno)};
  // The path may have been swapped between stat and open.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {nullptr, "not a regular file", true};
  }
  return {std::make_unique<PosixTagFile>(fd, st.st_size), {}};
}

}  // namespace vorlane

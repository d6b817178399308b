// SPDX-License-Identifier: MIT
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "scan/tag_file.h"

namespace vorlane {
namespace {

std::string SystemReason(int error) { return std::strerror(error); }

class PosixTagFile final : public TagFile {
 public:
  explicit PosixTagFile(int fd) : fd_(fd) {}
  ~PosixTagFile() override { Close(); }
  PosixTagFile(const PosixTagFile&) = delete;
  PosixTagFile& operator=(const PosixTagFile&) = delete;

  std::size_t ReadSome(void* buffer, std::size_t n) override {
    auto* out = static_cast<char*>(buffer);
    std::size_t got = 0;
    while (got < n) {
      const ssize_t r = ::read(fd_, out + got, n - got);
      if (r == 0) break;
      if (r < 0) {
        if (errno == EINTR) continue;
        throw ScanFailure("read error: " + SystemReason(errno));
      }
      got += static_cast<std::size_t>(r);
    }
    return got;
  }

  std::int64_t Size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw ScanFailure("cannot stat: " + SystemReason(errno));
    return st.st_size;
  }

  void Seek(std::int64_t position) override {
    if (position < 0) throw ScanFailure("seek before the start of the file");
    if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
      throw ScanFailure("seek error: " + SystemReason(errno));
    }
  }

  void Close() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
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
  return {std::make_unique<PosixTagFile>(fd), {}};
}

}  // namespace vorlane

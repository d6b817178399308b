// SPDX-License-Identifier: MIT
#include "scan/open_tag_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "scan/posix_tag_file.h"

namespace vorlane {

OpenResult OpenTagFile(const std::string& path) {
  // Look before opening: opening a device or a FIFO can block or have side
  // effects, and a directory opens fine on Linux.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int error = errno;
    return {nullptr, SystemReason(error), false, error};
  }
  if (!S_ISREG(st.st_mode)) return {nullptr, "not a regular file", true};

  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    return {nullptr, SystemReason(error), false, error};
  }
  // The path may have been swapped between stat and open.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {nullptr, "not a regular file", true};
  }
  return {std::make_unique<PosixTagFile>(fd, st.st_size), {}};
}

}  // namespace vorlane

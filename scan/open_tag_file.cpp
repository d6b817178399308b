// SPDX-License-Identifier: MIT
#include "scan/open_tag_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>


namespace vorlane {

bool OpenTagFileInto(const std::string& path, PosixTagFile& file, OpenResult& why) {
  // Look before opening: opening a device or a FIFO can block or have side
  // effects, and a directory opens fine on Linux.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int error = errno;
    why = {nullptr, SystemReason(error), false, error};
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    why = {nullptr, "not a regular file", true};
    return false;
  }

  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    why = {nullptr, SystemReason(error), false, error};
    return false;
  }
  // The path may have been swapped between stat and open.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = {nullptr, "not a regular file", true};
    return false;
  }
  file.Open(fd, st.st_size);
  return true;
}

OpenResult OpenTagFile(const std::string& path) {
  OpenResult result;
  auto file = std::make_unique<PosixTagFile>();
  if (OpenTagFileInto(path, *file, result)) result.file = std::move(file);
  return result;
}

}  // namespace vorlane

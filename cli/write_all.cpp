// SPDX-License-Identifier: MIT
#include "cli/write_all.h"

#include <poll.h>

#include <cerrno>

namespace vorlane {

int WriteAll(int fd, std::span<iovec> pieces) {
  std::size_t written = 0;  // of the pieces left
  for (;;) {
    // Empty pieces go too: a write of nothing would read as a full device.
    while (!pieces.empty() && written >= pieces.front().iov_len) {
      written -= pieces.front().iov_len;
      pieces = pieces.subspan(1);
    }
    if (pieces.empty()) return 0;
    pieces.front().iov_base = static_cast<char*>(pieces.front().iov_base) + written;
    pieces.front().iov_len -= written;
    written = 0;
    const ssize_t wrote = ::writev(fd, pieces.data(), static_cast<int>(pieces.size()));
    if (wrote > 0) {
      written = static_cast<std::size_t>(wrote);
    } else if (wrote == 0) {
      return ENOSPC;  // no progress, as GNU tools read it
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Non-blocking and full. Whatever else poll finds, the next write says.
      pollfd out{.fd = fd, .events = POLLOUT, .revents = 0};
      if (::poll(&out, 1, -1) < 0 && errno != EINTR) return errno;
    } else if (errno != EINTR) {
      return errno;
    }
  }
}

int WriteAll(int fd, std::string_view bytes) {
  iovec piece{.iov_base = const_cast<char*>(bytes.data()), .iov_len = bytes.size()};
  return WriteAll(fd, std::span(&piece, 1));
}

}  // namespace vorlane

// SPDX-License-Identifier: MIT
// Writing all of a buffer to a descriptor as the parent process left it:
// a short write is continued, and a non-blocking descriptor that is full is
// waited on, never left with a hole.
#pragma once

#include <sys/uio.h>

#include <span>
#include <string_view>

namespace vorlane {

// Writes every byte of `pieces`, in order, to `fd`, and uses them up as it
// goes; returns 0, or the errno of the failure, after which an unknown part
// has been written.
int WriteAll(int fd, std::span<iovec> pieces);
int WriteAll(int fd, std::string_view bytes);

}  // namespace vorlane

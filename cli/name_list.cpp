// SPDX-License-Identifier: MIT
#include "cli/name_list.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vorlane {

NameList::NameList(int fd) : fd_(fd), buffer_(new char[kBufferSize]) {}

bool NameList::Fill() {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.get(), kBufferSize);
    if (got > 0) {
      begin_ = 0;
      end_ = static_cast<std::size_t>(got);
      return true;
    }
    // A signal interrupted the read before any byte came, so it is simply tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error_ = errno;
    ended_ = true;
    return false;
  }
}

bool NameList::Next(std::string& name) {
  name.clear();
  if (ended_) return false;
  bool any = false;  // a byte of this name, or its end, was read
  for (;;) {
    // At the end of input, "a" without a zero byte is still returned as a name, while after "a\0"
    // nothing is left and the result is false. After a read error a partly read name is refused.
    if (begin_ == end_ && !Fill()) return any && error_ == 0;
    const char* const from = buffer_.get() + begin_;
    const auto* const zero = static_cast<const char*>(std::memchr(from, '\0', end_ - begin_));
    any = true;
    if (zero != nullptr) {
      name.append(from, static_cast<std::size_t>(zero - from));
      begin_ += static_cast<std::size_t>(zero - from) + 1;
      return true;
    }
    // No zero byte yet: keep this part and go on in the next buffer.
    name.append(from, end_ - begin_);
    begin_ = end_;
  }
}

}  // namespace vorlane

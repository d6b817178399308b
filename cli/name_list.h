// SPDX-License-Identifier: MIT
// The file names of a list separated by zero bytes, as find -print0 writes
// it, read as they are needed: a list of millions takes no more memory than
// its longest name.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace vorlane {

class NameList {
 public:
  // Reads from `fd`, which it does not close.
  explicit NameList(int fd);

  // The next name, its bytes as given; false once the list is through or
  // cannot be read further (see error()). The last name needs no zero byte
  // after it. An empty name is a name: its place is for the caller to say.
  bool Next(std::string& name);

  // The errno of the read that ended the list early, or 0.
  int error() const { return error_; }

 private:
  // Refills the buffer; false at the end of the list or on an error.
  bool Fill();

  static constexpr std::size_t kBufferSize = 64 * 1024;

  int fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;  // buffer_[begin_, end_) is read and not yet taken
  std::size_t end_ = 0;
  bool ended_ = false;
  int error_ = 0;
};

}  // namespace vorlane

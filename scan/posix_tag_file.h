// SPDX-License-Identifier: MIT
// The tagged file on disk, read for the scan with as few system calls as
// its reads allow: the scan's small reads (the 10-byte header, an 11-byte
// frame header and a short body twelve times, the 128-byte record at the
// end) are served from one buffer, filled by one positioned read where
// each run of them begins. A file of up to a buffer's size is read whole at
// the first read, so the record read lands in what was read. Reads of a
// buffer's size or more go straight to the caller.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "scan/tag_file.h"

namespace vorlane {

// The system's text for an errno.
std::string SystemReason(int error);

class PosixTagFile final : public TagFile {
 public:
  static constexpr std::size_t kBufferSize = 8192;

  // How the file is read at a position: pread(2), or a stand-in for tests.
  using ReadAtCall = ssize_t (*)(int fd, void* buffer, std::size_t n, off_t position);

  // Takes over `fd`, of `size` bytes when it was opened.
  PosixTagFile(int fd, std::int64_t size, ReadAtCall read_at = ::pread);
  // No file yet: see Open.
  PosixTagFile() : PosixTagFile(-1, 0) {}
  ~PosixTagFile() override { Close(); }
  PosixTagFile(const PosixTagFile&) = delete;
  PosixTagFile& operator=(const PosixTagFile&) = delete;

  std::size_t ReadSome(void* buffer, std::size_t n) override;
  // The size the file had when it was opened: a file that shrinks later
  // comes up short where the scan reads.
  std::int64_t Size() override { return size_; }
  // Every read says where it reads: a seek costs no system call.
  void Seek(std::int64_t position) override;
  void Skip(std::size_t n) override { position_ += static_cast<std::int64_t>(n); }
  void Close() override;
  // Closes the file held and takes over `fd` as the constructor does: one
  // object, and its buffer, serves file after file.
  void Open(int fd, std::int64_t size);

 private:
  // Reads at `position` until `least` bytes have arrived, at most `most`,
  // or until the file ends.
  std::size_t ReadAt(char* out, std::size_t least, std::size_t most, std::int64_t position);

  int fd_;
  std::int64_t size_;
  ReadAtCall read_at_;
  std::int64_t position_ = 0;
  std::array<char, kBufferSize> buffer_;
  std::int64_t buffer_start_ = 0;  // buffer_[0, filled_) holds the file's
  std::size_t filled_ = 0;         // bytes from buffer_start_ on
};

}  // namespace vorlane

// SPDX-License-Identifier: MIT
// The narrow byte-stream interface the scan reads through, so the same scan
// runs on a real file, an in-memory buffer and a fuzzer's input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace vorlane {

// Raised for every failure after the file is open; the scan's one guard
// catches it.
class ScanFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file ends before a byte the scan must have: the usual end of a file
// too short to hold a tag, not an error anyone needs to hear of.
class FileTooShort : public ScanFailure {
 public:
  using ScanFailure::ScanFailure;
};

class TagFile {
 public:
  virtual ~TagFile() = default;

  // Reads exactly n bytes; fewer is a FileTooShort.
  void Read(void* buffer, std::size_t n) {
    if (ReadSome(buffer, n) != n) throw FileTooShort("unexpected end of file");
  }
  // Reads up to n bytes; a short count at end of file is not a failure.
  virtual std::size_t ReadSome(void* buffer, std::size_t n) = 0;
  virtual std::int64_t Size() = 0;
  // A negative position is a FileTooShort.
  virtual void Seek(std::int64_t position) = 0;
  // Moves on n bytes without reading them; past the end of the file is no
  // failure, the next read there only comes up short.
  virtual void Skip(std::size_t n) = 0;
  virtual void Close() = 0;
};

}  // namespace vorlane

// SPDX-License-Identifier: MIT
// A TagFile that serves the scan's small reads (a 10-byte header, then an
// 11-byte frame header and a short body twelve times) from one larger read,
// so that a whole library is read with a few system calls per file. After a
// seek (to the ID3v1 record) reads go straight to the file: reading ahead
// there would only meet the end of the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "scan/tag_file.h"

namespace vorlane {

class ReadAheadFile final : public TagFile {
 public:
  static constexpr std::size_t kBufferSize = 1024;

  explicit ReadAheadFile(TagFile& inner) : inner_(inner) {}

  // Returns exactly what the inner file would for the same calls.
  std::size_t ReadSome(void* buffer, std::size_t n) override;
  std::int64_t Size() override { return inner_.Size(); }
  void Seek(std::int64_t position) override;
  void Close() override { inner_.Close(); }

 private:
  TagFile& inner_;
  std::array<char, kBufferSize> buffer_;
  std::size_t begin_ = 0;  // the unread bytes are buffer_[begin_, end_)
  std::size_t end_ = 0;
  std::int64_t position_ = 0;  // where the caller is in the file
  bool sequential_ = true;     // no seek yet
};

}  // namespace vorlane

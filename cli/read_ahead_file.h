// SPDX-License-Identifier: MIT
// A TagFile that serves the scan's small reads (a 10-byte header, then an
// 11-byte frame header and a short body twelve times, then the 128-byte
// record at the end) from larger reads, so that a whole library is read with
// a few system calls per file. While the scan reads in order from the start
// it reads ahead; a small file is read whole at once, so that the seek to its
// record lands in what was read. Other reads go straight to the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "scan/tag_file.h"

namespace vorlane {

class ReadAheadFile final : public TagFile {
 public:
  // What is read ahead: the text frames of most tags. Reading more would
  // cost more in copying than it saves in calls.
  static constexpr std::size_t kReadAhead = 1024;
  // Up to this much of the file left, all of it is read at once: one call
  // instead of two, for little more copying.
  static constexpr std::size_t kBufferSize = 8192;

  explicit ReadAheadFile(TagFile& inner) : inner_(inner) {}

  // Returns exactly what the inner file would for the same calls.
  std::size_t ReadSome(void* buffer, std::size_t n) override;
  std::int64_t Size() override { return inner_.Size(); }
  void Seek(std::int64_t position) override;
  void Close() override { inner_.Close(); }

 private:
  // Reads from the inner file at position_, moving it there first if needed.
  std::size_t ReadInner(char* out, std::size_t n);
  // The same, for the caller: position_ moves on by what was read.
  std::size_t ReadDirect(char* out, std::size_t n);

  static constexpr std::int64_t kUnknownPosition = -1;

  TagFile& inner_;
  std::array<char, kBufferSize> buffer_;
  std::int64_t window_start_ = 0;  // buffer_[0, filled_) holds the file's
  std::size_t filled_ = 0;         // bytes from window_start_ on
  std::int64_t position_ = 0;        // where the caller is in the file
  std::int64_t inner_position_ = 0;  // where the inner file is
  bool sequential_ = true;           // no seek yet
};

}  // namespace vorlane

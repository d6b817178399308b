// SPDX-License-Identifier: MIT
#include "scan/memory_tag_file.h"

#include <algorithm>
#include <cstring>

namespace vorlane {

std::size_t MemoryTagFile::ReadSome(void* buffer, std::size_t n) {
  // Seek and Skip can leave the position past the end, where the unsigned difference would wrap;
  // such a read gets 0 bytes.
  const std::size_t left = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
  const std::size_t got = std::min(n, left);
  if (got > 0) std::memcpy(buffer, bytes_.data() + position_, got);
  position_ += got;
  return got;
}

std::int64_t MemoryTagFile::Size() { return static_cast<std::int64_t>(bytes_.size()); }

void MemoryTagFile::Seek(std::int64_t position) {
  // Seeking 128 bytes back from the end of a 100-byte file gives -28, which the unsigned position
  // cannot hold.
  if (position < 0) throw FileTooShort("seek before the start of the file");
  position_ = static_cast<std::size_t>(position);
}

}  // namespace vorlane

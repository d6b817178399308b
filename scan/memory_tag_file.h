// SPDX-License-Identifier: MIT
// A TagFile over bytes held in memory, for tests and the fuzzer.
#pragma once

#include <string>
#include <string_view>

#include "scan/tag_file.h"

namespace vorlane {

class MemoryTagFile final : public TagFile {
 public:
  explicit MemoryTagFile(std::string_view bytes) : bytes_(bytes) {}

  std::size_t ReadSome(void* buffer, std::size_t n) override;
  std::int64_t Size() override;
  void Seek(std::int64_t position) override;
  void Skip(std::size_t n) override { position_ += n; }
  void Close() override { closed_ = true; }

  std::size_t position() const { return position_; }
  bool closed() const { return closed_; }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
  bool closed_ = false;
};

}  // namespace vorlane

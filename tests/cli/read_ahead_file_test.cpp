// SPDX-License-Identifier: MIT
#include "cli/read_ahead_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "scan/memory_tag_file.h"
#include "scan/scan_tag_file.h"

namespace vorlane {
namespace {

// The same calls on the file itself and through the read ahead give the same
// bytes, counts and positions: reads of every size, across the buffer's end,
// past the end of the file, and seeks anywhere.
TEST(ReadAheadFileTest, SameBytesAsTheFileItself) {
  std::mt19937 random(7);
  std::string bytes(3 * ReadAheadFile::kBufferSize + 123, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  MemoryTagFile plain(bytes);
  MemoryTagFile inner(bytes);
  ReadAheadFile ahead(inner);
  const std::size_t sizes[] = {1, 10, 11, 100, ReadAheadFile::kBufferSize - 1, ReadAheadFile::kBufferSize,
                               ReadAheadFile::kBufferSize + 1, 65534};
  for (int step = 0; step < 2000; ++step) {
    SCOPED_TRACE(step);
    if (random() % 8 == 0) {
      const auto to = static_cast<std::int64_t>(random() % (bytes.size() + 50));
      plain.Seek(to);
      ahead.Seek(to);
      continue;
    }
    const std::size_t n = sizes[random() % std::size(sizes)];
    std::string want(n, '\0');
    std::string got(n, '\1');
    want.resize(plain.ReadSome(want.data(), n));
    got.resize(ahead.ReadSome(got.data(), n));
    ASSERT_EQ(got, want);
    ASSERT_EQ(ahead.Size(), plain.Size());
  }
}

// A read error past what was asked for does not fail the read.
class FailsFrom final : public TagFile {
 public:
  FailsFrom(std::string bytes, std::size_t bad) : inner_(std::move(bytes)), bad_(bad) {}
  std::size_t ReadSome(void* buffer, std::size_t n) override {
    if (inner_.position() + n > bad_) throw ScanFailure("read error");
    return inner_.ReadSome(buffer, n);
  }
  std::int64_t Size() override { return inner_.Size(); }
  void Seek(std::int64_t position) override { inner_.Seek(position); }
  void Close() override {}

 private:
  MemoryTagFile inner_;
  std::size_t bad_;
};

TEST(ReadAheadFileTest, AnErrorPastTheAskedBytesIsNotOne) {
  FailsFrom inner(std::string(8192, 'x'), 100);
  ReadAheadFile ahead(inner);
  char buffer[60];
  EXPECT_EQ(ahead.ReadSome(buffer, 50), 50u);
  EXPECT_EQ(ahead.ReadSome(buffer, 50), 50u);
  EXPECT_THROW(ahead.ReadSome(buffer, 1), ScanFailure);
}

// The whole scan through a real file reads the same as without the buffer.
TEST(ReadAheadFileTest, ScanOfTheSampleIsUnchanged) {
  const std::filesystem::path sample = VORLANE_SAMPLE;
  OpenResult direct = OpenTagFile(sample.string());
  OpenResult buffered = OpenTagFile(sample.string());
  ASSERT_TRUE(direct.file && buffered.file);
  TagState want;
  TagState got;
  ScanTags(*direct.file, want);
  ReadAheadFile ahead(*buffered.file);
  ScanTags(ahead, got);
  EXPECT_EQ(got.Title, want.Title);
  EXPECT_EQ(got.Comment, want.Comment);
  EXPECT_EQ(got.Composer, want.Composer);
  EXPECT_EQ(got.FrameHeader, want.FrameHeader);
  EXPECT_EQ(got.V1Tag, want.V1Tag);
  EXPECT_TRUE(got.HasV1 && got.HasV2);
}

}  // namespace
}  // namespace vorlane

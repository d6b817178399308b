// SPDX-License-Identifier: MIT
#include "cli/read_ahead_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "scan/memory_tag_file.h"
#include "scan/scan_tags.h"
#include "tests/tag_bytes.h"

namespace vorlane {
namespace {

// The same calls on the file itself and through the read ahead give the same
// bytes, counts and positions: files smaller and larger than the buffer,
// reads of every size, across the buffer's end, past the end of the file,
// and seeks anywhere, into what was read and beyond it.
TEST(ReadAheadFileTest, SameBytesAsTheFileItself) {
  std::mt19937 random(7);
  const std::size_t file_sizes[] = {100, ReadAheadFile::kReadAhead + 5, ReadAheadFile::kBufferSize - 1,
                                    ReadAheadFile::kBufferSize + 7, 3 * ReadAheadFile::kBufferSize + 123};
  const std::size_t read_sizes[] = {1,
                                    10,
                                    11,
                                    100,
                                    ReadAheadFile::kReadAhead - 1,
                                    ReadAheadFile::kReadAhead,
                                    ReadAheadFile::kReadAhead + 1,
                                    ReadAheadFile::kBufferSize - 1,
                                    ReadAheadFile::kBufferSize,
                                    ReadAheadFile::kBufferSize + 1,
                                    65534};
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    std::string bytes(file_sizes[trial % std::size(file_sizes)], '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    MemoryTagFile plain(bytes);
    MemoryTagFile inner(bytes);
    ReadAheadFile ahead(inner);
    for (int step = 0; step < 40; ++step) {
      SCOPED_TRACE(step);
      if (random() % 16 == 0) {
        const auto to = static_cast<std::int64_t>(random() % (bytes.size() + 50));
        plain.Seek(to);
        ahead.Seek(to);
        continue;
      }
      const std::size_t n = read_sizes[random() % std::size(read_sizes)];
      std::string want(n, '\0');
      std::string got(n, '\1');
      want.resize(plain.ReadSome(want.data(), n));
      got.resize(ahead.ReadSome(got.data(), n));
      ASSERT_EQ(got, want);
      ASSERT_EQ(ahead.Size(), plain.Size());
    }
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

// Counts the reads that reach the file.
class CountingFile final : public TagFile {
 public:
  explicit CountingFile(std::string bytes) : inner_(std::move(bytes)) {}
  std::size_t ReadSome(void* buffer, std::size_t n) override {
    ++reads;
    return inner_.ReadSome(buffer, n);
  }
  std::int64_t Size() override { return inner_.Size(); }
  void Seek(std::int64_t position) override { inner_.Seek(position); }
  void Close() override {}
  int reads = 0;

 private:
  MemoryTagFile inner_;
};

// A whole scan costs one read of a small file, and two of a larger one (the
// tag's start and the record at the end): never one per frame.
TEST(ReadAheadFileTest, AScanReadsTheFileOnceOrTwice) {
  using namespace fixtures;
  std::string tag = V2Header();
  for (int frame = 0; frame < 12; ++frame) tag += TextFrame("TIT2", "Title " + std::to_string(frame));
  const std::string record = V1Record({.title = "V1"});
  struct Case {
    std::size_t size;
    int reads;
  } const cases[] = {
      {tag.size() + record.size(), 1},
      {ReadAheadFile::kBufferSize, 1},
      {ReadAheadFile::kBufferSize + 1, 2},
      {5 * 1024 * 1024, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    CountingFile inner(tag + Audio(c.size - tag.size() - record.size()) + record);
    ReadAheadFile ahead(inner);
    TagState state;
    ScanTags(ahead, state);
    EXPECT_EQ(state.Title, "Title 11");
    EXPECT_TRUE(state.HasV1);
    EXPECT_EQ(inner.reads, c.reads);
  }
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

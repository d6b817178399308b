// SPDX-License-Identifier: MIT
#include "scan/posix_tag_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "scan/memory_tag_file.h"
#include "scan/open_tag_file.h"
#include "scan/scan_tags.h"
#include "scanned.h"
#include "tag_bytes.h"

namespace vorlane {
namespace {

using namespace fixtures;
constexpr std::size_t kBuffer = PosixTagFile::kBufferSize;

// A file on disk, in a folder of its own: tests run in parallel.
class DiskFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "/vorlane_posix_file_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/song.mp3";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  PosixTagFile Open(const std::string& bytes, PosixTagFile::ReadAtCall read_at = ::pread) {
    Write(bytes);
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    return PosixTagFile(fd, static_cast<std::int64_t>(bytes.size()), read_at);
  }

  void Write(const std::string& bytes) { std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes; }

  std::string dir_;
  std::string path_;
};

// Counts the reads that reach the file.
int preads = 0;
ssize_t CountedPread(int fd, void* buffer, std::size_t n, off_t position) {
  ++preads;
  return ::pread(fd, buffer, n, position);
}

// The same calls on the file in memory and on disk give the same bytes,
// counts and positions: files smaller and larger than the buffer, reads of
// every size, across the buffer's end, past the end of the file, and seeks
// anywhere, into what was read and beyond it.
TEST_F(DiskFileTest, SameBytesAsTheFileInMemory) {
  std::mt19937 random(7);
  const std::size_t file_sizes[] = {100, 1029, kBuffer - 1, kBuffer + 7, 3 * kBuffer + 123};
  const std::size_t read_sizes[] = {1, 10, 11, 100, 1023, 1024, 1025, kBuffer - 1, kBuffer, kBuffer + 1, 65534};
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    std::string bytes(file_sizes[trial % std::size(file_sizes)], '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    MemoryTagFile plain(bytes);
    PosixTagFile disk = Open(bytes);
    for (int step = 0; step < 40; ++step) {
      SCOPED_TRACE(step);
      if (random() % 16 == 0) {
        const auto to = static_cast<std::int64_t>(random() % (bytes.size() + 50));
        plain.Seek(to);
        disk.Seek(to);
        continue;
      }
      const std::size_t n = read_sizes[random() % std::size(read_sizes)];
      std::string want(n, '\0');
      std::string got(n, '\1');
      want.resize(plain.ReadSome(want.data(), n));
      got.resize(disk.ReadSome(got.data(), n));
      ASSERT_EQ(got, want);
      ASSERT_EQ(disk.Size(), plain.Size());
    }
  }
}

// A whole scan costs one read of a small file, and two of a larger one (the
// tag's start and the record at the end): never one per frame.
TEST_F(DiskFileTest, AScanReadsTheFileOnceOrTwice) {
  std::string tag = V2Header();
  for (int frame = 0; frame < 12; ++frame) tag += TextFrame("TIT2", "Title " + std::to_string(frame));
  const std::string record = V1Record({.title = "V1"});
  struct Case {
    std::size_t size;
    int reads;
  } const cases[] = {
      {tag.size() + record.size(), 1},
      {kBuffer, 1},
      {kBuffer + 1, 2},
      {5 * 1024 * 1024, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    PosixTagFile file = Open(tag + Audio(c.size - tag.size() - record.size()) + record, CountedPread);
    preads = 0;
    TagState state;
    ScanTags(file, state);
    EXPECT_EQ(state.Title, "Title 11");
    EXPECT_TRUE(state.HasV1);
    EXPECT_EQ(preads, c.reads);
  }
}

// A file that shrinks after it was opened comes up short where it now ends,
// in a read of the buffer and in one straight to the caller; a read of all
// that was asked for then fails.
TEST_F(DiskFileTest, AFileCutAfterItWasOpenedReadsShort) {
  const std::string bytes = Audio(3 * kBuffer);
  for (const std::size_t n : {std::size_t{10}, kBuffer + 100}) {
    SCOPED_TRACE(n);
    PosixTagFile file = Open(bytes);
    ASSERT_EQ(::truncate(path_.c_str(), 5), 0);
    std::string got(n, '\0');
    EXPECT_EQ(file.ReadSome(got.data(), n), 5u);
    EXPECT_EQ(got.substr(0, 5), bytes.substr(0, 5));
    file.Seek(0);
    EXPECT_THROW(file.Read(got.data(), n), ScanFailure);
    EXPECT_EQ(file.Size(), static_cast<std::int64_t>(bytes.size()));
  }
}

TEST_F(DiskFileTest, ASeekBeforeTheStartFails) {
  PosixTagFile file = Open(Audio(200));
  EXPECT_THROW(file.Seek(-1), ScanFailure);
  file.Close();
  file.Close();  // a second close is harmless
}

TEST_F(DiskFileTest, ScanLeavesBytesAndModificationTimeAlone) {
  const std::string bytes = V2Header() + TextFrame("TIT2", "Song") + Audio(1000) + V1Record({.title = "T"});
  Write(bytes);
  struct stat before {};
  ASSERT_EQ(::stat(path_.c_str(), &before), 0);
  OpenResult opened = OpenTagFile(path_);
  ASSERT_TRUE(opened.file) << opened.reason;
  TagState state;
  ScanTags(*opened.file, state);
  EXPECT_TRUE(state.HasV1 && state.HasV2);
  struct stat after {};
  ASSERT_EQ(::stat(path_.c_str(), &after), 0);
  EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  ASSERT_EQ(static_cast<std::size_t>(after.st_size), bytes.size());
  std::ifstream in(path_, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
}

TEST_F(DiskFileTest, FilesBeyondFourGibibytesReadTheirLastRecord) {
  Write(V2Header() + TextFrame("TIT2", "Big"));
  const std::int64_t size = (std::int64_t{5} << 30) + 128;
  ASSERT_EQ(::truncate(path_.c_str(), size - 128), 0);  // sparse
  std::ofstream(path_, std::ios::binary | std::ios::app) << V1Record({.title = "End"});
  OpenResult opened = OpenTagFile(path_);
  ASSERT_TRUE(opened.file);
  EXPECT_EQ(opened.file->Size(), size);
  TagState state;
  ScanTags(*opened.file, state);
  EXPECT_EQ(state.Title, "Big");
  EXPECT_TRUE(state.HasV1);
}

TEST(OpenTagFileTest, RefusesWhatIsNotARegularFile) {
  for (const char* path : {"/", "/dev/null", "/dev/zero"}) {
    OpenResult opened = OpenTagFile(path);
    EXPECT_FALSE(opened.file) << path;
    EXPECT_EQ(opened.reason, "not a regular file") << path;
  }
  EXPECT_FALSE(OpenTagFile("/nonexistent/vorlane").file);
}

// The whole scan of the sample reads the same as from memory.
TEST(PosixTagFileTest, ScanOfTheSampleIsUnchanged) {
  std::ifstream in(VORLANE_SAMPLE, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  OpenResult opened = OpenTagFile(VORLANE_SAMPLE);
  ASSERT_TRUE(opened.file) << opened.reason;
  MemoryTagFile memory(bytes);
  TagState want;
  TagState got;
  ScanTags(memory, want);
  ScanTags(*opened.file, got);
  ExpectSameState(got, want);
  EXPECT_TRUE(got.HasV1 && got.HasV2);
}

// A disk with a bad part: a read that reaches it returns what lies before
// it, as the kernel's does, and one that starts in it fails.
struct BadDisk {
  std::string bytes;
  std::size_t bad = std::numeric_limits<std::size_t>::max();
};
BadDisk bad_disk;

ssize_t BadDiskPread(int, void* buffer, std::size_t n, off_t position) {
  const auto from = static_cast<std::size_t>(position);
  if (from >= bad_disk.bad) {
    errno = EIO;
    return -1;
  }
  const std::size_t end = std::min({from + n, bad_disk.bytes.size(), bad_disk.bad});
  if (from >= end) return 0;
  std::memcpy(buffer, bad_disk.bytes.data() + from, end - from);
  return static_cast<ssize_t>(end - from);
}

// An error past what was asked for does not fail the read; the error itself
// names its reason.
TEST(PosixTagFileTest, AnErrorPastTheAskedBytesIsNotOne) {
  bad_disk = {std::string(kBuffer, 'x'), 100};
  PosixTagFile file(-1, kBuffer, BadDiskPread);
  char buffer[60];
  EXPECT_EQ(file.ReadSome(buffer, 50), 50u);
  EXPECT_EQ(file.ReadSome(buffer, 50), 50u);
  try {
    file.ReadSome(buffer, 1);
    ADD_FAILURE() << "the read of the bad part did not fail";
  } catch (const ScanFailure& e) {
    EXPECT_STREQ(e.what(), "read error: Input/output error");
  }
}

// A read that fails after part of it arrived leaves nothing in the buffer
// that a later read could take for the file's bytes.
TEST(PosixTagFileTest, AFailedReadLeavesNothingBehind) {
  std::string bytes(3 * kBuffer, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
  bad_disk = {bytes, 2 * kBuffer + 5};
  PosixTagFile file(-1, static_cast<std::int64_t>(bytes.size()), BadDiskPread);
  std::string got(10, '\0');
  file.Read(got.data(), got.size());
  file.Seek(2 * kBuffer);
  EXPECT_THROW(file.Read(got.data(), got.size()), ScanFailure);
  file.Seek(0);
  file.Read(got.data(), got.size());
  EXPECT_EQ(got, bytes.substr(0, 10));
}

// What cannot be read at a position (a pipe, here) fails with the reason,
// not with bytes from wherever it stands.
TEST(PosixTagFileTest, WhatCannotBeReadAtAPositionFails) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const std::string bytes = V2Header() + TextFrame("TIT2", "Piped") + Audio(200) + V1Record({});
  ASSERT_EQ(::write(pipe_ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(pipe_ends[1]);
  PosixTagFile file(pipe_ends[0], static_cast<std::int64_t>(bytes.size()));
  TagState state;
  try {
    ScanTags(file, state);
    ADD_FAILURE() << "a pipe was scanned";
  } catch (const ScanFailure& e) {
    EXPECT_STREQ(e.what(), "read error: Illegal seek");
  }
}

}  // namespace
}  // namespace vorlane

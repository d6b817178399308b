// SPDX-License-Identifier: MIT
// A real file cut short while the scan reads it. The file is truncated by a
// TagFile wrapper at a chosen step, so what the scan meets is the same every
// run: fewer bytes than the size it saw, or a size smaller than its position.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "scan/posix_tag_file.h"
#include "start/scan_tag_file.h"
#include "tests/tag_bytes.h"

namespace vorlane {
namespace {

using namespace fixtures;

// The steps of a scan at which the file can be cut.
enum class Step { AfterHeaderRead, AfterFirstFrameHeader, AfterSize };

class ShrinkingTagFile final : public TagFile {
 public:
  ShrinkingTagFile(std::unique_ptr<TagFile> file, std::string path, Step step, std::int64_t length)
      : file_(std::move(file)), path_(std::move(path)), step_(step), length_(length) {}

  // The first read is the ID3v2 header, the second the first frame header.
  std::size_t ReadSome(void* buffer, std::size_t n) override {
    const std::size_t got = file_->ReadSome(buffer, n);
    ++reads_;
    if (reads_ == 1) At(Step::AfterHeaderRead);
    if (reads_ == 2) At(Step::AfterFirstFrameHeader);
    return got;
  }
  std::int64_t Size() override {
    const std::int64_t size = file_->Size();
    At(Step::AfterSize);
    return size;
  }
  void Seek(std::int64_t position) override { file_->Seek(position); }
  void Skip(std::size_t n) override { file_->Skip(n); }
  void Close() override { file_->Close(); }

 private:
  void At(Step step) {
    if (step == step_) {
      ASSERT_EQ(::truncate(path_.c_str(), length_), 0);
    }
  }

  std::unique_ptr<TagFile> file_;
  std::string path_;
  Step step_;
  std::int64_t length_;
  int reads_ = 0;
};

class RecordingDesktop final : public Desktop {
 public:
  void ShowMessage(std::string_view, std::string_view, BoxStyle, int) override { ++boxes; }
  void RunViewer(const TagState& state, std::string_view) override {
    ++viewers;
    title = state.Title;
  }
  int boxes = 0;
  int viewers = 0;
  std::string title;
};

class TruncatedWhileReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() /
             ("vorlane-truncated-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
    std::ofstream(path_, std::ios::binary) << bytes_;
  }
  void TearDown() override { std::filesystem::remove(path_); }

  // The entry procedure over the real file, cut at `step` to `length` bytes.
  int Scan(Step step, std::int64_t length) {
    const std::string args[] = {path_};
    return ScanTagFile(args, desktop_, state_, [&](const std::string& p) {
      OpenResult opened = OpenTagFile(p);
      if (opened.file) {
        opened.file = std::make_unique<ShrinkingTagFile>(std::move(opened.file), p, step, length);
      }
      return opened;
    });
  }

  // The title's body and the audio are longer than the file's buffer: the
  // reads after a cut reach the file.
  static constexpr std::size_t kLong = PosixTagFile::kBufferSize + 1;
  const std::string bytes_ = V2Header() + TextFrame("TIT2", "Whole Title" + std::string(kLong, '\0')) +
                             std::string(64, '\0') + Audio(2 * kLong) + V1Record({.title = "V1"});
  std::string path_;
  RecordingDesktop desktop_;
  TagState state_;
};

TEST_F(TruncatedWhileReadTest, UncutFileShowsTheWindow) {
  EXPECT_EQ(Scan(Step::AfterSize, static_cast<std::int64_t>(bytes_.size())), kExitDone);
  EXPECT_EQ(desktop_.viewers, 1);
  EXPECT_EQ(desktop_.title, "Whole Title");
}

// Each cut ends the program quietly: no box, no window, exit status 0.
TEST_F(TruncatedWhileReadTest, EveryCutEndsQuietly) {
  struct Case {
    const char* what;
    Step step;
    std::int64_t length;
  } const cases[] = {
      // The record's 128 bytes are no longer where the size said.
      {"record gone after the size was taken", Step::AfterSize, 100},
      {"file emptied after the size was taken", Step::AfterSize, 0},
      // The frames come up short, then the size is under 128 bytes.
      {"cut inside the first frame", Step::AfterHeaderRead, 15},
      {"cut after the first frame header", Step::AfterFirstFrameHeader, 21},
      {"emptied after the header", Step::AfterHeaderRead, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes_;
    desktop_ = RecordingDesktop{};
    state_ = TagState{};
    EXPECT_EQ(Scan(c.step, c.length), kExitDone);
    EXPECT_EQ(desktop_.boxes, 0);
    EXPECT_EQ(desktop_.viewers, 0);
    EXPECT_FALSE(state_.HasV1);
  }
}

// Cut where the record began, after the size was taken: the frames read
// before the cut stay in the state, but the record read fails, so the end is
// quiet all the same.
TEST_F(TruncatedWhileReadTest, CutAfterTheFramesKeepsWhatWasRead) {
  const std::int64_t length = static_cast<std::int64_t>(bytes_.size()) - 128;
  EXPECT_EQ(Scan(Step::AfterSize, length), kExitDone);
  EXPECT_EQ(desktop_.viewers, 0);
  EXPECT_EQ(state_.Title, "Whole Title");
}

}  // namespace
}  // namespace vorlane

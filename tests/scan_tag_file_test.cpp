// SPDX-License-Identifier: MIT
#include "start/scan_tag_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "scan/memory_tag_file.h"
#include "tag_bytes.h"

namespace vorlane {
namespace {

using namespace std::string_literals;
using namespace fixtures;

// Runs the entry procedure, ScanTagFile, from its arguments to its exit status and checks which of
// its outcomes follows: a message box, the viewer window, a line on stderr or nothing. FakeDesktop
// stands in for the screen and records what it is asked to show. ScanRun hands the procedure a
// file made by a MakeFile, so those tests need no disk; the tests of a missing argument and of a
// failed open call it without an opener of their own. A failure can be planted in the file's reads
// or in the viewer.
struct Message {
  std::string text, caption;
  BoxStyle style;
  int exit_status;
};

class FakeDesktop : public Desktop {
 public:
  // The texts arrive as views, so they are copied to be there when the test looks at them after
  // the call.
  void ShowMessage(std::string_view text, std::string_view caption, BoxStyle style, int exit_status) override {
    messages.push_back({std::string(text), std::string(caption), style, exit_status});
  }
  void RunViewer(const TagState& state, std::string_view path) override {
    viewed = state;
    viewed_path = path;
    // State and path are recorded first, so a window that fails still counts as opened. An empty
    // function must not be called: it would throw an exception of its own and look like a failing
    // window.
    if (viewer_failure) viewer_failure();
  }
  std::vector<Message> messages;
  std::optional<TagState> viewed;
  std::string viewed_path;
  std::function<void()> viewer_failure;  // throws what the window would
};

using Failure = std::function<void()>;
using MakeFile = std::function<std::unique_ptr<TagFile>()>;

MakeFile Bytes(const std::string& bytes) {
  // Captures a copy, because the case tables keep these functions after the string they were made
  // from is gone.
  return [bytes] { return std::make_unique<MemoryTagFile>(bytes); };
}

// A file whose every read fails as `failure` throws.
class FailingFile final : public TagFile {
 public:
  explicit FailingFile(Failure failure) : failure_(std::move(failure)) {}
  std::size_t ReadSome(void*, std::size_t) override {
    failure_();
    // Reached only if the failure returns; the ones used here throw.
    return 0;
  }
  // The read error case gets its line only from ReadSome, so the scan has to try a read even
  // though the size given is 0.
  std::int64_t Size() override { return 0; }
  void Seek(std::int64_t) override {}
  void Skip(std::size_t) override {}
  void Close() override {}

 private:
  Failure failure_;
};

MakeFile Failing(Failure failure) {
  return [failure] { return std::make_unique<FailingFile>(failure); };
}

// Runs the entry procedure on the file as `path`, "song.mp3" unless said.
struct ScanRun {
  explicit ScanRun(const std::string& bytes, Failure viewer_failure = nullptr)
      : ScanRun("song.mp3", Bytes(bytes), std::move(viewer_failure)) {}
  ScanRun(const std::string& path, const MakeFile& file, Failure viewer_failure) {
    // Has to come before the call below, which runs the scan and the viewer to the end inside this
    // constructor.
    desktop.viewer_failure = std::move(viewer_failure);
    const std::vector<std::string> args{path};
    // The opener ignores the path it is given and succeeds with the prepared file, so the name
    // matters only for what is shown.
    status = ScanTagFile(args, desktop, state, [&](const std::string&) { return OpenResult{file(), {}}; });
  }
  FakeDesktop desktop;
  TagState state;
  // Neither of the statuses the tests expect, 0 and 101.
  int status = -1;
};

TEST(ScanTagFileTest, NoArgumentWarnsAndEndsWith101) {
  FakeDesktop desktop;
  TagState state;
  EXPECT_EQ(ScanTagFile({}, desktop, state), 101);
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0].text, "Use popup menu on .MP3 file ...");
  EXPECT_EQ(desktop.messages[0].caption, "Vorlane");
  EXPECT_EQ(desktop.messages[0].style, kWarningBox);
  EXPECT_EQ(desktop.messages[0].exit_status, 101) << "what ends the program should the box not come";
  EXPECT_FALSE(desktop.viewed);
}

TEST(ScanTagFileTest, FileThatCannotBeOpenedShowsThePathOnTheSecondLine) {
  const std::string dir = ::testing::TempDir();
  // A missing file, a folder, a device and an empty path all end in the same box. The s suffixes
  // give the list one element type, std::string, without which it would not compile.
  for (const std::string& path : {dir + "/no such file.mp3", dir, "/dev/null"s, ""s}) {
    FakeDesktop desktop;
    TagState state;
    // Unlike a missing argument, a failed open ends with 0.
    EXPECT_EQ(ScanTagFile({{path}}, desktop, state), 0) << path;
    ASSERT_EQ(desktop.messages.size(), 1u) << path;
    EXPECT_EQ(desktop.messages[0].text, "Error oppening:              \r\n" + path);
    EXPECT_EQ(desktop.messages[0].caption, "Vorlane");
    EXPECT_EQ(desktop.messages[0].style, kSystemModalErrorBox);
    EXPECT_EQ(desktop.messages[0].exit_status, 0);
    EXPECT_FALSE(desktop.viewed);
  }
}

TEST(ScanTagFileTest, OutcomeFollowsTheTagsFound) {
  const std::string v1 = V1Record({.title = "T"});
  const std::string v2 = V2Header() + TextFrame("TIT2", "Song");
  struct Case {
    const char* name;
    std::string bytes;
    bool window, has_v1, has_v2;
  };
  // The 100-byte file starts with a whole ID3v2 tag yet opens no window, while a lone record of
  // 128 bytes does. The "id3" case changes only the first three bytes, so its frames are still
  // there but go unread. A header alone is not enough either: TXXX leaves the tag unmarked.
  const Case cases[] = {
      {"nine bytes", "ID3\x03\x00\x00\x00\x00\x00"s, false, false, false},
      {"ten bytes, no tag", std::string(10, 'x'), false, false, false},
      {"ID3v2 in a 100-byte file", v2 + Audio(100 - v2.size()), false, false, false},
      {"exactly an ID3v1 record", v1, true, true, false},
      {"ID3v1 after audio", Audio(500) + v1, true, true, false},
      {"ID3v2 and audio", v2 + Audio(500), true, false, true},
      {"both", v2 + Audio(500) + v1, true, true, true},
      {"lower-case id3 reads no frames", "id3"s + v2.substr(3) + Audio(500), false, false, false},
      {"header without a known frame", V2Header() + TextFrame("TXXX", "x") + Audio(500), false, false, false},
      {"untagged", Audio(4096), false, false, false},
  };
  for (const Case& c : cases) {
    ScanRun run(c.bytes);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_TRUE(run.desktop.messages.empty()) << c.name;
    EXPECT_EQ(run.desktop.viewed.has_value(), c.window) << c.name;
    // The two flags are compared only when a window opened; in the other rows they have no effect.
    if (run.desktop.viewed) {
      EXPECT_EQ(run.desktop.viewed->HasV1, c.has_v1) << c.name;
      EXPECT_EQ(run.desktop.viewed->HasV2, c.has_v2) << c.name;
      EXPECT_EQ(run.desktop.viewed_path, "song.mp3");
    }
  }
}

// After the open, a failure ends the program with 0 and neither box nor
// window, but says on stderr what happened, in one line; a file too short
// to hold a tag is no failure worth a line.
TEST(ScanTagFileTest, AFailureAfterTheOpenLeavesOneLine) {
  const Failure read_error = [] { throw ScanFailure("read error: Input/output error"); };
  const Failure no_memory = [] { throw std::bad_alloc(); };
  struct Case {
    const char* name;
    std::string path;
    MakeFile file;
    Failure viewer_failure;
    std::string said;
  };
  // The viewer cases use an empty record, which still counts as a tag and so gets as far as the
  // window. A line break in the name is shown as a visible symbol, which keeps the message on one
  // line. Running out of memory reads the same from scan or window and leaves the path out, and a
  // thrown 42 carries no text, so a general one takes its place.
  const Case cases[] = {
      {"nine bytes", "song.mp3", Bytes("123456789"), nullptr, ""},
      {"no room for the record", "song.mp3", Bytes(V2Header() + TextFrame("TIT2", "Song")), nullptr, ""},
      {"read error", "song.mp3", Failing(read_error), nullptr,
       "vorlane: song.mp3: read error: Input/output error\n"},
      {"read error, a line break in the name", "a\nb.mp3", Failing(read_error), nullptr,
       "vorlane: a\u240Ab.mp3: read error: Input/output error\n"},
      {"no memory in the scan", "song.mp3", Failing(no_memory), nullptr, "vorlane: out of memory\n"},
      {"no memory in the window", "song.mp3", Bytes(V1Record({})), no_memory, "vorlane: out of memory\n"},
      {"the window fails", "song.mp3", Bytes(V1Record({})), [] { throw std::runtime_error("window failed"); },
       "vorlane: song.mp3: window failed\n"},
      {"not an exception", "song.mp3", Bytes(V1Record({})), [] { throw 42; },
       "vorlane: song.mp3: unknown failure\n"},
  };
  for (const Case& c : cases) {
    // Must start before ScanRun is built, since its constructor does all the work that could write
    // to stderr.
    testing::internal::CaptureStderr();
    ScanRun run(c.path, c.file, c.viewer_failure);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.name;
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_TRUE(run.desktop.messages.empty()) << c.name;
  }
}

}  // namespace
}  // namespace vorlane

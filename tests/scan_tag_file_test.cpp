// SPDX-License-Identifier: MIT
#include "start/scan_tag_file.h"

#include <gtest/gtest.h>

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

struct Message {
  std::string text, caption;
  unsigned style;
};

class FakeDesktop : public Desktop {
 public:
  void ShowMessage(std::string_view text, std::string_view caption, unsigned style) override {
    messages.push_back({std::string(text), std::string(caption), style});
  }
  void RunViewer(const TagState& state, std::string_view path) override {
    viewed = state;
    viewed_path = path;
    if (fail_viewer) throw std::runtime_error("window failed");
  }
  std::vector<Message> messages;
  std::optional<TagState> viewed;
  std::string viewed_path;
  bool fail_viewer = false;
};

// Runs the entry procedure on `bytes` as the file named "song.mp3".
struct ScanRun {
  explicit ScanRun(const std::string& bytes, bool fail_viewer = false) {
    desktop.fail_viewer = fail_viewer;
    const std::vector<std::string> args{"song.mp3"};
    status = ScanTagFile(args, desktop, state, [&](const std::string&) {
      return OpenResult{std::make_unique<MemoryTagFile>(bytes), {}};
    });
  }
  FakeDesktop desktop;
  TagState state;
  int status = -1;
};

TEST(ScanTagFileTest, NoArgumentWarnsAndEndsWith101) {
  FakeDesktop desktop;
  TagState state;
  EXPECT_EQ(ScanTagFile({}, desktop, state), 101);
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0].text, "Use popup menu on .MP3 file ...");
  EXPECT_EQ(desktop.messages[0].caption, "Vorlane");
  EXPECT_EQ(desktop.messages[0].style, 0x30u);
  EXPECT_FALSE(desktop.viewed);
}

TEST(ScanTagFileTest, FileThatCannotBeOpenedShowsThePathOnTheSecondLine) {
  const std::string dir = ::testing::TempDir();
  for (const std::string& path : {dir + "/no such file.mp3", dir, "/dev/null"s, ""s}) {
    FakeDesktop desktop;
    TagState state;
    EXPECT_EQ(ScanTagFile({{path}}, desktop, state), 0) << path;
    ASSERT_EQ(desktop.messages.size(), 1u) << path;
    EXPECT_EQ(desktop.messages[0].text, "Error oppening:              \r\n" + path);
    EXPECT_EQ(desktop.messages[0].caption, "Vorlane");
    EXPECT_EQ(desktop.messages[0].style, 0x1010u);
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
    if (run.desktop.viewed) {
      EXPECT_EQ(run.desktop.viewed->HasV1, c.has_v1) << c.name;
      EXPECT_EQ(run.desktop.viewed->HasV2, c.has_v2) << c.name;
      EXPECT_EQ(run.desktop.viewed_path, "song.mp3");
    }
  }
}

TEST(ScanTagFileTest, FailureInsideTheWindowEndsQuietlyWithZero) {
  ScanRun run(V1Record({}), /*fail_viewer=*/true);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.desktop.messages.empty());
}

}  // namespace
}  // namespace vorlane

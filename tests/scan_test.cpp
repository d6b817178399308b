// SPDX-License-Identifier: MIT
#include "scan/scan_tags.h"

#include <gtest/gtest.h>

#include <string>


#include "scan/memory_tag_file.h"
#include "scanned.h"
#include "tag_bytes.h"

namespace vorlane {
namespace {

using namespace std::string_literals;
using namespace fixtures;

// Scans files built in memory with ScanTags and checks the tag state left behind, including for
// files cut short. Each test builds its bytes with the tag_bytes.h helpers, wraps them in a
// MemoryTagFile and scans into a TagState. The last test instead keeps one state for many scans,
// with ResetTagState between them.
TEST(ScanTagsTest, ReadsExactlyTwelveFramesWhateverTheTagSizeSays) {
  std::string bytes = V2Header();  // its tag size is 0
  // Eleven fillers and TIT2 make twelve frames, so the TALB after them must stay unread.
  for (int i = 0; i < 11; ++i) bytes += TextFrame("TXXX", "x");
  bytes += TextFrame("TIT2", "Twelfth");
  bytes += TextFrame("TALB", "Thirteenth");
  bytes += Audio(200);
  MemoryTagFile file(bytes);
  TagState state;
  ScanTags(file, state);
  EXPECT_EQ(state.Title, "Twelfth");
  EXPECT_EQ(state.Album, "");
  EXPECT_TRUE(file.closed());
}

TEST(ScanTagsTest, ZeroPaddingAfterTheFramesChangesNothing) {
  const std::string bytes = V2Header() + TextFrame("TPE1", "Band") + std::string(400, '\0');
  MemoryTagFile file(bytes);
  TagState state;
  ScanTags(file, state);
  EXPECT_EQ(state.Artist, "Band");
  // The size left is zero, as in the padding, not the 5 of the TPE1 body (encoding byte plus
  // "Band").
  EXPECT_EQ(state.FrameSize, 0);
  EXPECT_TRUE(state.HasV2);
  EXPECT_FALSE(state.HasV1);
}

TEST(ScanTagsTest, FramesRunningIntoTheEndStopQuietly) {
  // The title's body is cut by the end of the file; no later header is read
  // from stale bytes.
  MemoryTagFile file(V2Header() + Frame("TIT2", "\x00Song"s, 400) + Audio(200));
  TagState state;
  ScanTags(file, state);
  EXPECT_EQ(state.Title.substr(0, 4), "Song");
  // The frame claims 400 bytes but only 205 follow its header: 5 of its own and 200 of filler.
  // Less the encoding byte, that leaves 204.
  EXPECT_EQ(state.Title.size(), 204u);
}

TEST(ScanTagsTest, KeepsTheRawHeaderAndRecord) {
  const std::string v1 = V1Record({.title = std::string(30, 'x'), .genre = 17});
  MemoryTagFile file(V2Header() + Audio(300) + v1);
  TagState state;
  ScanTags(file, state);
  // Built from iterators, the strings keep their zero bytes, so the whole header is compared and
  // not just "ID3" and the version.
  EXPECT_EQ(std::string(state.V2Header.begin(), state.V2Header.end()), V2Header());
  EXPECT_EQ(std::string(state.V1Tag.begin(), state.V1Tag.end()), v1);
}

TEST(ScanTagsTest, TooShortFilesFail) {
  for (const std::string& bytes : {"123456789"s, V2Header() + TextFrame("TIT2", "Song")}) {
    MemoryTagFile file(bytes);
    TagState state;
    EXPECT_THROW(ScanTags(file, state), ScanFailure);
  }
}

// One state serves file after file: after a reset nothing of the previous
// scan shows, not even the header bytes a short last header read leaves.
TEST(ResetTagStateTest, EachScanAfterAResetIsAsOnAFreshState) {
  std::string every_frame = V2Header();
  // Twelve identifiers, as many as one scan reads, so each of these frames is reached.
  for (const char* id : {"TIT2", "TPE1", "TALB", "TYER", "TCON", "COMM", "TCOM", "TOPE", "TCOP", "WXXX", "TENC",
                         "TRCK"}) {
    every_frame += TextFrame(id, std::string(40, id[1]));
  }
  const std::string files[] = {
      every_frame + Audio(100) + V1Record({.title = "T", .genre = 17}),
      V2Header() + TextFrame("TALB", "Short") + Audio(200) + "TIT2\x00\x00"s,  // ends in a short header read
      Audio(300) + V1Record({.artist = "A"}),
      V2Header() + TextFrame("tit2", "x"),  // too short: the scan fails
      V2Header() + Audio(50),
      every_frame + Audio(200),
  };
  TagState reused;
  // Runs each ordered pair of files, a file with itself included: 6 x 6 = 36 rounds on the same
  // state.
  for (const std::string& bytes : files) {
    for (const std::string& next : files) {
      SCOPED_TRACE(testing::PrintToString(next.substr(0, 24)));
      MemoryTagFile first(bytes);
      ResetTagState(reused);
      // A failed scan is let through on purpose: the reset must also clear what it left half done.
      try {
        ScanTags(first, reused);
      } catch (const ScanFailure&) {
      }
      ResetTagState(reused);
      ExpectSameState(reused, TagState{});
      MemoryTagFile again(next);
      // A scan closes its file, so the reused and the fresh state each need their own.
      MemoryTagFile fresh_file(next);
      TagState fresh;
      bool failed = false;
      try {
        ScanTags(fresh_file, fresh);
      } catch (const ScanFailure&) {
        failed = true;
      }
      if (failed) {
        EXPECT_THROW(ScanTags(again, reused), ScanFailure);
      } else {
        ScanTags(again, reused);
      }
      // Compared after a failure too: what a failing scan leaves must also match.
      ExpectSameState(reused, fresh);
    }
  }
}

}  // namespace
}  // namespace vorlane

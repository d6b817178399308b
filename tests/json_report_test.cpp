// SPDX-License-Identifier: MIT
#include "report/json_report.h"

#include <gtest/gtest.h>

#include "scanned.h"
#include "tag_bytes.h"

namespace vorlane {
namespace {

using namespace std::string_literals;
using namespace fixtures;

// Checks the JSON written for a scanned file and for one that failed, comparing whole objects
// where they are short and searching for single fields elsewhere. The state comes from scanning
// bytes built in memory, or is filled in by hand where a test needs text that no scan has touched.
// Both helpers start from an empty string, so what they return is exactly what one call appended.
std::string JsonReport(std::string_view path, const TagState& state) {
  std::string out;
  AppendJsonReport(out, path, state);
  return out;
}

std::string JsonFailure(std::string_view path, std::string_view reason) {
  std::string out;
  AppendJsonFailure(out, path, reason);
  return out;
}

TEST(JsonReportTest, BothBlocksInOneObject) {
  const TagState state = Scanned(V2Header() + TextFrame("TIT2", "Song") + Frame("COMM", "\x00" "eng\x00" "a\r\nb"s) +
                                 Audio(200) + V1Record({.title = "T1", .comment = "c  ", .genre = 17}));
  // The comment frame's \r\n is \n here, though a state filled in by hand keeps its \r\n below:
  // the scan makes that change, not the report.
  EXPECT_EQ(JsonReport("/m/a.mp3", state),
            R"({"path":"/m/a.mp3",)"
            R"("id3v1":{"title":"T1","artist":"","album":"","year":"","genre":"Rock","comment":"c  ","genre_number":17},)"
            R"("id3v2":{"title":"Song","artist":"","album":"","year":"","genre":"","comment":"a\nb","composer":"",)"
            R"("orig_artist":"","copyright":"","url":"","encoded_by":"","track":""}})");
}

TEST(JsonReportTest, AMissingBlockIsNull) {
  // Genre 255 has no name, so the name is empty while the number is still given.
  const TagState v1_only = Scanned(Audio(200) + V1Record({.genre = 255}));
  EXPECT_EQ(JsonReport("a", v1_only),
            R"({"path":"a","id3v1":{"title":"","artist":"","album":"","year":"","genre":"","comment":"",)"
            R"("genre_number":255},"id3v2":null})");
  // HasV2 alone decides between an object and null; the fields are all empty. The 34 characters
  // compared end just after that object's opening brace.
  TagState v2_only;
  v2_only.HasV2 = true;
  EXPECT_EQ(JsonReport("a", v2_only).substr(0, 34), R"({"path":"a","id3v1":null,"id3v2":{)");
}

// Tag bytes are Windows-1250 text; control characters only ever appear as
// escapes, never raw and never as the pictures the text report uses.
TEST(JsonReportTest, TagTextIsDecodedAndEscaped) {
  TagState state;
  state.HasV2 = true;
  state.Title = "a\"\\\x01\x7F\x8A\x9E\x1B[31m\tz"s;
  state.Composer = "one\r\ntwo";
  const std::string json = JsonReport("p", state);
  EXPECT_NE(json.find(R"("title":"a\"\\\u0001\u007f)" "\xC5\xA0\xC5\xBE" R"(\u001b[31m\tz")"), std::string::npos)
      << json;
  EXPECT_NE(json.find(R"("composer":"one\r\ntwo")"), std::string::npos) << json;
  // The cast matters where char is signed: the UTF-8 bytes of the decoded letters would count as
  // negative and fail.
  for (const char c : json) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << json;
}

TEST(JsonReportTest, PathIsUtf8WithInvalidBytesReplaced) {
  EXPECT_EQ(JsonFailure("d/x\xFF\n\xC2\x85\xE2\x80\xA8y\xC5\xBE.mp3"s, "cannot open: No such file or directory"),
            R"({"path":"d/x)" "\xEF\xBF\xBD" R"(\n\u0085\u2028y)" "\xC5\xBE" R"(.mp3",)"
            R"("error":"cannot open: No such file or directory"})");
}

}  // namespace
}  // namespace vorlane

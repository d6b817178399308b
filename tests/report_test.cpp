// SPDX-License-Identifier: MIT
#include "report/build_report.h"
#include "report/display_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "scanned.h"
#include "tag_bytes.h"

namespace vorlane {
namespace {

using namespace std::string_literals;
using namespace fixtures;

// Checks what a TagState turns into for a reader: the report text, the same text in display form,
// and the single values that go out as JSON. A state comes either from Scanned, which takes a
// file's bytes, or from V1State and V2State, which fill it by hand so that one rule can be tested
// alone. ReportLines builds a report in a fresh view and copies its lines out, since the view is
// gone once it returns. The tests then compare lines by index, so a line added to the report
// shifts the numbers they use. The later tests compare AppendShownReport with the view's text, and
// ShowTags with the values expected after each label.
std::vector<std::string> ReportLines(const TagState& state, std::string_view path = "/music/a.mp3") {
  TextView view;
  BuildReport(view, state, path);
  std::vector<std::string> lines;
  for (std::string_view l : SplitLines(view.Text())) lines.emplace_back(l);
  return lines;
}

// Keeps the views without copying, so the text they point into has to outlive the result.
std::vector<std::string_view> CommentPieces(std::string_view comment) {
  std::vector<std::string_view> pieces;
  ForEachCommentPiece(comment, [&](std::string_view piece) { pieces.push_back(piece); });
  return pieces;
}

// The value as JSON gives it: a comment's pieces joined by "\n".
std::string ShownValue(const ShownField& field) {
  std::string value;
  ForEachValuePart(field, [&](std::string_view part, bool first) {
    // The break goes in front of every part but the first, so "first" and "second" give
    // "first\nsecond" with none at the end, and a value of one part stays as it is.
    if (!first) value += '\n';
    value += part;
  });
  return value;
}

// The indents follow no common column when counted in characters: nine spaces and "Title:" make
// 15, six and "Album:" make 12. Each label's count is therefore matched on its own.
std::string Sp(std::size_t n) { return std::string(n, ' '); }

const std::string kFooter[] = {std::string(kFooterNotice), std::string(kFooterWeb)};

// Pins the whole layout at once. Path, empty line, heading, empty line and six fields make 10
// lines; an empty line, heading, empty line and twelve fields bring it to 25; two empty lines and
// the two of the footer end it at 29. The values differ between the two tags, so a field taken
// from the wrong one shows up.
TEST(BuildReportTest, BothTagsGiveTheTwentyNineLines) {
  const TagState state = Scanned(
      V2Header() + TextFrame("TIT2", "Song") + TextFrame("TPE1", "Band") + TextFrame("TALB", "Disc") +
      TextFrame("TYER", "2001") + TextFrame("TCON", "(17)Rock") + Frame("COMM", "\x00" "eng\x00Nice"s) +
      TextFrame("TCOM", "Bach") + TextFrame("TOPE", "Orig") + TextFrame("TCOP", "(c) Us") +
      Frame("WXXX", "\x00\x00http://x.y"s) + TextFrame("TENC", "Enc") + TextFrame("TRCK", "7") +
      Audio(300) +
      V1Record({.title = "T1", .artist = "A1", .album = "B1", .year = "1999", .comment = "C1", .genre = 0}));
  const std::vector<std::string> expected = {
      "/music/a.mp3",
      "",
      " ID3v1:",
      "",
      Sp(9) + "Title: T1",
      Sp(8) + "Artist: A1",
      Sp(6) + "Album: B1",
      Sp(8) + "Year: 1999",
      Sp(6) + "Genre: Blues",
      " Comment: C1",
      "",
      " ID3v2:",
      "",
      Sp(14) + "Title: Song",
      Sp(13) + "Artist: Band",
      Sp(11) + "Album: Disc",
      Sp(13) + "Year: 2001",
      Sp(11) + "Genre: Rock",
      Sp(6) + "Comment: Nice",
      Sp(5) + "Composer: Bach",
      Sp(5) + "Orig. Artist: Orig",
      Sp(6) + "Copyright: (c) Us",
      Sp(13) + "URL: http://x.y",
      Sp(1) + "Encoded by: Enc",
      Sp(11) + "Track: 7",
      "",
      "",
      kFooter[0],
      kFooter[1],
  };
  EXPECT_EQ(ReportLines(state), expected);
}

TEST(BuildReportTest, EachBlockAppearsOnlyWithItsTag) {
  // The comment's two trailing spaces must survive, while the fields left empty lose even the
  // space after their label.
  TagState v1_only = Scanned(Audio(200) + V1Record({.title = "T", .comment = "C  "}));
  EXPECT_EQ(ReportLines(v1_only),
            (std::vector<std::string>{"/music/a.mp3", "", " ID3v1:", "", Sp(9) + "Title: T",
                                      Sp(8) + "Artist:", Sp(6) + "Album:", Sp(8) + "Year:",
                                      Sp(6) + "Genre:", " Comment: C  ", "", "", kFooter[0],
                                      kFooter[1]}));

  TagState v2_only = Scanned(V2Header() + TextFrame("TIT2", "Song") + Audio(200));
  const std::vector<std::string> lines = ReportLines(v2_only);
  // Four lines down to the title, twelve fields, two empty lines and the footer's two make 20. The
  // check also has to stop the test before the indexes below are used.
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], " ID3v2:");
  EXPECT_EQ(lines[4], Sp(14) + "Title: Song");
  EXPECT_EQ(lines[5], Sp(13) + "Artist:");   // label's space trimmed away
  EXPECT_EQ(lines[9], Sp(6) + "Comment: ");  // label alone keeps its space
  EXPECT_EQ(lines[10], Sp(5) + "Composer: ");
}

// A state with only the ID3v1 record, or only one ID3v2 field.
TagState V1State(V1Fields f) {
  TagState s;
  const std::string r = V1Record(f);
  // The copy does not look at the room in V1Tag, so the record must not be longer than that array.
  // No scan runs here, which is why the flag is set by hand.
  std::copy(r.begin(), r.end(), s.V1Tag.begin());
  s.HasV1 = true;
  return s;
}

// The member pointer lets one helper fill whichever text field a case is about; the others stay
// empty.
TagState V2State(ByteString TagState::*field, std::string value) {
  TagState s;
  s.HasV2 = true;
  s.*field = std::move(value);
  return s;
}

TEST(BuildReportTest, FieldTextRules) {
  struct Case {
    const char* name;
    TagState state;
    std::size_t line;  // zero-based
    std::string text;
  };
  const auto v1 = V1State;
  const auto v2 = V2State;
  // Leading spaces tell the rules apart. An ID3v1 title " Song  " keeps its first space, which
  // gives two after the colon, and loses the last ones; an ID3v2 genre " Rock" loses it; a
  // composer " x " keeps both. A zero byte ends the text, so 28 letters followed by 0 and 7 show
  // only the letters.
  const Case cases[] = {
      {"v1 title keeps its leading space", v1({.title = " Song  "}), 4, Sp(9) + "Title:  Song"},
      {"v1 title of 30 bytes", v1({.title = std::string(30, 'x')}), 4, Sp(9) + "Title: " + std::string(30, 'x')},
      {"v1 genre 255 has no name", v1({.genre = 255}), 8, Sp(6) + "Genre:"},
      {"v1 genre 147", v1({.genre = 147}), 8, Sp(6) + "Genre: Synthpop"},
      {"v1 comment keeps trailing spaces", v1({.comment = "hi  "}), 9, " Comment: hi  "},
      {"v1 empty comment keeps label space", v1({}), 9, " Comment: "},
      {"v1 comment with a track number", v1({.comment = std::string(28, 'c') + "\x00\x07"s}), 9,
       " Comment: " + std::string(28, 'c')},
      {"v2 empty title", v2(&TagState::Title, ""), 4, Sp(14) + "Title:"},
      {"v2 genre with a leading space", v2(&TagState::Genre, " Rock"), 8, Sp(11) + "Genre: Rock"},
      {"v2 title cut at a zero byte", v2(&TagState::Title, "A\x00" "B"s), 4, Sp(14) + "Title: A"},
      {"v2 composer shown as stored", v2(&TagState::Composer, " x "), 10, Sp(5) + "Composer:  x "},
      {"v2 comment of CR LF only", v2(&TagState::Comment, "\r\n"), 9, Sp(6) + "Comment: "},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = ReportLines(c.state);
    // Guards the index below. A failure here leaves the whole test, so later cases do not run,
    // whereas a wrong text only marks its own case.
    ASSERT_GT(lines.size(), c.line) << c.name;
    EXPECT_EQ(lines[c.line], c.text) << c.name;
  }
}

TEST(BuildReportTest, CommentPiecesAndEmbeddedLineBreaks) {
  TagState s;
  s.HasV2 = true;
  // The s suffix carries the literal past its zero byte. The comment gives five pieces, the fourth
  // empty because of the two LFs in a row; the CR LF before the zero byte adds no sixth, and
  // "hidden" is dropped.
  s.Comment = "first\r\nsecond\rthird\n\nfifth\r\n\x00hidden"s;
  // The composer is not split into pieces: its CR LF simply breaks the line, so "two" starts
  // without an indent.
  s.Composer = "one\r\ntwo";
  const std::vector<std::string> lines = ReportLines(s);
  const std::vector<std::string> expected = {
      Sp(6) + "Comment: first", Sp(23) + "second", Sp(23) + "third", Sp(23), Sp(23) + "fifth",
      Sp(5) + "Composer: one", "two"};
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 9, lines.begin() + 16), expected);
  // A lone CR or LF inside a field is not a line break.
  s.Composer = "a\rb\nc";
  EXPECT_EQ(ReportLines(s)[14], Sp(5) + "Composer: a\rb\nc");
}

// The ID3v1 block, and the empty line that parts it from the ID3v2 block,
// follow the record's "TAG" alone, whatever the flag says.
TEST(BuildReportTest, TheRecordsMarkerDecidesTheId3v1Block) {
  TagState flag_without_marker = V2State(&TagState::Title, "Song");
  // V2State writes nothing to V1Tag, so this flag claims a record whose marker is not there.
  flag_without_marker.HasV1 = true;
  std::vector<std::string> lines = ReportLines(flag_without_marker);
  EXPECT_EQ(lines[2], " ID3v2:");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), " ID3v1:"), 0);

  TagState marker_without_flag = V1State({.title = "T"});
  marker_without_flag.HasV1 = false;
  marker_without_flag.HasV2 = true;
  lines = ReportLines(marker_without_flag);
  EXPECT_EQ(lines[2], " ID3v1:");
  EXPECT_EQ(lines[10], "");
  EXPECT_EQ(lines[11], " ID3v2:");
}

// The path opens the text, so its leading space and tab go with the Trim; its trailing space stays
// because more text follows it.
TEST(BuildReportTest, PathIsTrimmedByTheFinalTrimOnly) {
  TagState s;
  s.HasV2 = true;
  EXPECT_EQ(ReportLines(s, " \t/x y .mp3 ")[0], "/x y .mp3 ");
}

// Where the final Trim reaches past the path, and a path cut at a zero byte
// takes its line break with it.
TEST(BuildReportTest, TheTrimAndTheCutReachPastThePath) {
  TagState both = V1State({.title = "T"});
  both.HasV2 = true;
  TagState v2_only = V2State(&TagState::Title, "Song");
  // A path of nothing but white space lets the Trim run on through the empty lines and the
  // heading's own space, so the heading becomes the first line. With no tags at all it runs on to
  // the footer.
  EXPECT_EQ(ReportLines(both, " \r\n\t")[0], "ID3v1:");
  EXPECT_EQ(ReportLines(v2_only, "")[0], "ID3v2:");
  EXPECT_EQ(ReportLines(TagState{}, "\r\n")[0], kFooter[0]);
  EXPECT_EQ(ReportLines(v2_only, "/a\0b"s)[1], " ID3v2:");
  // Text already in the view takes part in the Trim, and keeps the path's.
  TextView view;
  // The Trim takes the space before the x and stops there, so the path's leading space is no
  // longer at the start of the text and stays.
  view.Append(" x");
  BuildReport(view, v2_only, " /p");
  EXPECT_EQ(SplitLines(view.Text())[1], " /p");
}

// The report written as a person sees it is, byte for byte, the view's text
// shown: every path and tag the trim, the cut and the line breaks treat
// apart.
TEST(AppendShownReportTest, IsTheViewsTextShown) {
  const TagState full = Scanned(V2Header() + TextFrame("TIT2", "Z\x8Elu\x9D") + Frame("COMM", "\x00" "eng\x00" "a\r\nb\rc"s) +
                          TextFrame("TCOM", "x\r\ny\t\x1B\r") + Audio(200) + V1Record({.title = " \xE8", .genre = 9}));
  const TagState v1_only = V1State({.title = "T", .comment = "\n\r\r\n"});
  const TagState v2_only = V2State(&TagState::Comment, "\r\n");
  const TagState none;
  const std::string paths[] = {"/music/a.mp3", "", " \r\n\t", "\xC5\xBD\xFF\r\n\r/x\r", "/a\0b"s, "\x01 \x7F"};
  // Four states, six paths and two ways to show tabs give 48 comparisons.
  for (const TagState* state : {&full, &v1_only, &v2_only, &none}) {
    for (const std::string& path : paths) {
      for (const TabDisplay tabs : {TabDisplay::Keep, TabDisplay::Visible}) {
        TextView view;
        BuildReport(view, *state, path);
        // Both strings start with text of their own, so a function that cleared its output rather
        // than appending to it would fail.
        std::string want = "kept";
        AppendDisplayText(want, view, tabs);
        std::string got = "kept";
        AppendShownReport(got, *state, path, tabs);
        EXPECT_EQ(got, want) << DisplayFileName(path);
      }
    }
  }
}

// The value of a field is what its report line shows after the label, with
// the line's trims and its cut at a zero byte; a comment's pieces are joined
// by "\n".
TEST(ShowTagsTest, ValuesAreTheTextAfterTheLabel) {
  struct Case {
    const char* name;
    TagState state;
    // Needed because both blocks use keys such as "title".
    bool v1;  // which block holds the field
    std::string_view key;
    std::string value;
  };
  const auto v1 = V1State;
  const auto v2 = V2State;
  // The order of trim and cut shows in "A \x00B": the trim sees a B at the end and leaves the
  // inner space, then the cut leaves "A ". Cutting first would give "A". The trim also takes bytes
  // 1 and 0 at the ends, not just spaces.
  const Case cases[] = {
      {"v1 title keeps its leading space", v1({.title = " Song  "}), true, "title", " Song"},
      {"v1 empty title", v1({}), true, "title", ""},
      {"v1 year", v1({.year = "1999"}), true, "year", "1999"},
      {"v1 genre 17", v1({.genre = 17}), true, "genre", "Rock"},
      {"v1 genre 255 has no name", v1({.genre = 255}), true, "genre", ""},
      {"v1 comment keeps trailing spaces", v1({.comment = "hi  "}), true, "comment", "hi  "},
      {"v1 comment before a track number", v1({.comment = "c\x00\x07"s}), true, "comment", "c"},
      {"v2 title trimmed", v2(&TagState::Title, " \x01 Song \x00 "s), false, "title", "Song"},
      {"v2 title cut at a zero byte", v2(&TagState::Title, "A\x00" "B"s), false, "title", "A"},
      {"v2 space before the zero byte stays", v2(&TagState::Title, "A \x00" "B"s), false, "title", "A "},
      {"v2 genre with a leading space", v2(&TagState::Genre, " Rock"), false, "genre", "Rock"},
      {"v2 composer as stored", v2(&TagState::Composer, " x "), false, "composer", " x "},
      {"v2 composer over two lines", v2(&TagState::Composer, "one\r\ntwo"), false, "composer", "one\r\ntwo"},
      {"v2 url cut at a zero byte", v2(&TagState::URL, "http://a\x00tail"s), false, "url", "http://a"},
      {"v2 comment pieces", v2(&TagState::Comment, "first\r\nsecond\rthird\n\nfifth\r\n\x00hidden"s), false,
       "comment", "first\nsecond\nthird\n\nfifth"},
      {"v2 comment of CR LF only", v2(&TagState::Comment, "\r\n"), false, "comment", ""},
      {"v2 empty track", v2(&TagState::Track, ""), false, "track", ""},
  };
  for (const Case& c : cases) {
    const ShownTags tags = ShowTags(c.state);
    const std::optional<ShownBlock>& block = c.v1 ? tags.v1 : tags.v2;
    // The block is dereferenced next, which an empty optional does not allow; the check on the
    // found field does the same for the end iterator.
    ASSERT_TRUE(block.has_value()) << c.name;
    const auto field = std::find_if(block->begin(), block->end(),
                                    [&](const ShownField& f) { return f.key == c.key; });
    ASSERT_NE(field, block->end()) << c.name;
    EXPECT_EQ(ShownValue(*field), c.value) << c.name;
  }
}

TEST(ShowTagsTest, BlocksKeysAndGenreNumber) {
  const TagState both = Scanned(V2Header() + TextFrame("TIT2", "Song") + Audio(200) +
                                V1Record({.title = "T", .genre = 147}));
  const ShownTags tags = ShowTags(both);
  ASSERT_TRUE(tags.v1 && tags.v2);
  const auto keys = [](const ShownBlock& b) {
    std::vector<std::string_view> k;
    for (const ShownField& f : b) k.push_back(f.key);
    return k;
  };
  // Comparing vectors fixes the order of the keys as well as their names.
  EXPECT_EQ(keys(*tags.v1),
            (std::vector<std::string_view>{"title", "artist", "album", "year", "genre", "comment"}));
  EXPECT_EQ(keys(*tags.v2),
            (std::vector<std::string_view>{"title", "artist", "album", "year", "genre", "comment", "composer",
                                           "orig_artist", "copyright", "url", "encoded_by", "track"}));
  EXPECT_EQ(tags.v1_genre_number, 147);

  // A tag that was not found leaves its block unset, which differs from a block of empty fields.
  EXPECT_FALSE(ShowTags(Scanned(Audio(200) + V1Record({}))).v2.has_value());
  EXPECT_FALSE(ShowTags(Scanned(V2Header() + TextFrame("TIT2", "Song") + Audio(200))).v1.has_value());
}

TEST(CommentPiecesTest, SplitsAtCrLfOrEitherAlone) {
  struct Case { std::string in; std::vector<std::string_view> out; };
  // A break closes the piece before it and opens none after the last, so "\r\n" gives one empty
  // piece and "a\r\n" just "a". CR LF counts as one break, but LF CR as two, with an empty piece
  // between them.
  const Case cases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"a\r\n", {"a"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\x00\r\nb"s, {"a"}},
  };
  // Printed through PrintToString so that control bytes can be read in a failure message.
  for (const Case& c : cases) EXPECT_EQ(CommentPieces(c.in), c.out) << ::testing::PrintToString(c.in);
}

}  // namespace
}  // namespace vorlane

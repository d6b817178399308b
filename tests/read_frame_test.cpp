// SPDX-License-Identifier: MIT
#include "scan/read_frame.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "scan/memory_tag_file.h"
#include "scanned.h"
#include "tag_bytes.h"

namespace vorlane {
namespace {

using namespace std::string_literals;
using fixtures::ExpectSameState;
using fixtures::Frame;
using fixtures::TextFrame;

struct FrameCase {
  const char* name;
  std::string bytes;                 // from the frame header on
  ByteString TagState::*field;       // the field expected to change, or null
  std::string value;                 // its expected text
  bool has_v2;
  std::size_t consumed;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class ReadFrameTable : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ReadFrameTable, StoresTheFrameTextByItsRule) {
  const FrameCase& c = GetParam();
  MemoryTagFile file(c.bytes + "tail"s);
  TagState state;
  EXPECT_TRUE(ReadFrame(file, state));
  EXPECT_EQ(file.position(), c.consumed);
  // Every other field stays as it was; the header bytes are the frame's.
  TagState expected;
  expected.HasV2 = c.has_v2;
  if (c.field != nullptr) expected.*(c.field) = c.value;
  std::copy_n(c.bytes.begin(), kFrameHeaderSize, expected.FrameHeader.begin());
  expected.FrameSize = state.FrameSize;
  ExpectSameState(state, expected);
}

const FrameCase kFrameCases[] = {
    // A plain title frame: size 5 = encoding byte 0 + four letters.
    {"Title", Frame("TIT2", "\x00Song"s), &TagState::Title, "Song", true, 15},
    {"LowerCaseIdentifier", Frame("tit2", "\x00Song"s), &TagState::Title, "Song", true, 15},
    {"Track", TextFrame("TRCK", "3/12"), &TagState::Track, "3/12", true, 15},
    {"EncodedBy", TextFrame("TENC", "LAME"), &TagState::EncodedBy, "LAME", true, 15},
    {"Copyright", TextFrame("TCOP", "2001"), &TagState::Copyright, "2001", true, 15},
    {"OrigArtist", TextFrame("TOPE", "Orig"), &TagState::OrigArtist, "Orig", true, 15},
    {"Composer", TextFrame("TCOM", "Bach"), &TagState::Composer, "Bach", true, 15},
    {"Year", TextFrame("TYER", "1999"), &TagState::Year, "1999", true, 15},
    {"Album", TextFrame("TALB", "Best"), &TagState::Album, "Best", true, 15},
    {"Artist", TextFrame("TPE1", "Band"), &TagState::Artist, "Band", true, 15},
    // Value padded at both ends loses the padding; inner bytes stay.
    {"TrimmedValue", TextFrame("TIT2", "  a\x00 b \x00\x00"s), &TagState::Title, "a\x00 b"s, true, 20},
    // Text in a two-byte encoding keeps its zero bytes.
    {"Utf16KeepsZeros", Frame("TIT2", "\x01\xFF\xFEH\x00i\x00"s), &TagState::Title, "\xFF\xFEH\x00i"s, true, 17},
    // WXXX: encoding, empty description's zero byte, then the address.
    {"UrlLeadingZeroTrimmed", Frame("WXXX", "\x00\x00http://a.b"s), &TagState::URL, "http://a.b", true, 22},
    {"GenreAfterParen", TextFrame("TCON", "(17)Rock"), &TagState::Genre, "Rock", true, 19},
    {"GenreParenOnly", TextFrame("TCON", "(17)"), &TagState::Genre, "", true, 15},
    {"GenreWithoutParen", TextFrame("TCON", "Rock"), &TagState::Genre, "Rock", true, 15},
    {"GenreFirstParenOnly", TextFrame("TCON", "(1)(2)Pop"), &TagState::Genre, "(2)Pop", true, 20},
    {"GenreKeepsSpaceAfterParen", TextFrame("TCON", "(17) Rock"), &TagState::Genre, " Rock", true, 20},
    // COMM body: encoding, language "eng", empty description's zero, text.
    {"Comment", Frame("COMM", "\x00" "eng\x00Nice"s), &TagState::Comment, "Nice", true, 19},
    {"CommentWithDescription", Frame("COMM", "\x00" "engdesc\x00Nice"s), &TagState::Comment,
     "esc\x00Nice"s, true, 23},
    // Zero language bytes are trimmed first, which shifts the cut.
    {"CommentCutShiftedByTrim", Frame("COMM", "\x00\x00\x00\x00\x00Nice!"s), &TagState::Comment, "!", true, 20},
    {"CommentOfFourOrFewer", Frame("COMM", "\x00" "eng\x00"s), &TagState::Comment, "", true, 15},
    // Not one of ours: the body is skipped whole.
    {"PictureSkipped", Frame("APIC", std::string(1000, 'p')), nullptr, "", false, 1010},
    {"AllZeroHeader", std::string(11, '\0'), nullptr, "", false, 11},
    {"SizeOneIsOnlyTheEncodingByte", Frame("TIT2", "\x00"s), nullptr, "", false, 11},
    // A run spanning two entries of the identifier list still counts.
    {"IdSpanningTwoListEntries", TextFrame("CK T", "xy"), nullptr, "", true, 13},
    // Only the lower 16 bits of the size are read.
    {"SizeUpperBytesIgnored", Frame("TIT2", "\x00" "Abcd"s, 0x00010005), &TagState::Title, "Abcd", true, 15},
    // An empty value still marks the tag and clears the field.
    {"EmptyValue", TextFrame("TALB", "   "), &TagState::Album, "", true, 14},
    // Bodies longer than a text frame usually is follow the same rules.
    {"LongValueTrimmed", TextFrame("TIT2", " " + std::string(3000, 't') + "\x00 "s), &TagState::Title,
     std::string(3000, 't'), true, 3014},
    {"LongGenre", TextFrame("TCON", "(1)" + std::string(1500, 'g') + "  "), &TagState::Genre, std::string(1024, 'g'),
     true, 1516},
    {"LongComment", Frame("COMM", "\x00" "eng\x00"s + std::string(2000, 'c')), &TagState::Comment,
     std::string(2000, 'c'), true, 2015},
    {"LongBlankValue", TextFrame("TALB", std::string(1500, ' ')), &TagState::Album, "", true, 1511},
};

INSTANTIATE_TEST_SUITE_P(Frames, ReadFrameTable, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadFrameTest, BodyCutShortByEndOfFileKeepsWhatArrived) {
  MemoryTagFile file(Frame("TIT2", "\x00Song"s, 100));
  TagState state;
  EXPECT_TRUE(ReadFrame(file, state));
  EXPECT_EQ(state.Title, "Song");
  EXPECT_EQ(state.FrameSize, 100);
}

TEST(ReadFrameTest, ShortHeaderAtEndOfFileStopsWithoutTouchingFields) {
  TagState state;
  state.Title = "kept";
  MemoryTagFile file("TIT2\x00\x00"s);
  EXPECT_FALSE(ReadFrame(file, state));
  EXPECT_EQ(state.Title, "kept");
  EXPECT_FALSE(state.HasV2);
}

// A header read that comes up short (1 to 10 bytes left) overwrites only
// the bytes that arrived; the rest of FrameHeader keeps the previous frame's.
TEST(ReadFrameTest, ShortHeaderReadKeepsTheUnreadHeaderBytes) {
  const std::string first = TextFrame("TIT2", "Song");
  for (std::size_t left = 1; left <= 10; ++left) {
    SCOPED_TRACE(left);
    const std::string tail = std::string("ABCDEFGHIJ").substr(0, left);
    MemoryTagFile file(first + tail);
    TagState state;
    ASSERT_TRUE(ReadFrame(file, state));
    const auto before = state.FrameHeader;
    EXPECT_FALSE(ReadFrame(file, state));
    for (std::size_t i = 0; i < kFrameHeaderSize; ++i) {
      EXPECT_EQ(state.FrameHeader[i], i < left ? static_cast<std::uint8_t>(tail[i]) : before[i]) << i;
    }
    EXPECT_EQ(file.position(), first.size() + left);
    EXPECT_EQ(state.FrameSize, 5);
    EXPECT_EQ(state.Title, "Song");
    EXPECT_TRUE(state.HasV2);
  }
}

TEST(ReadFrameTest, LaterFrameOfTheSameIdWins) {
  MemoryTagFile file(TextFrame("TIT2", "One") + TextFrame("TIT2", "Two"));
  TagState state;
  ReadFrame(file, state);
  ReadFrame(file, state);
  EXPECT_EQ(state.Title, "Two");
}

}  // namespace
}  // namespace vorlane

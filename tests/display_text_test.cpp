// SPDX-License-Identifier: MIT
#include "report/display_text.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <random>

#include "report/cp1250.h"

namespace vorlane {
namespace {

using namespace std::string_literals;

// glibc's converter, as an independent reading of the code page.
char32_t ReferenceCp1250(std::uint8_t byte) {
  // Naming the byte order keeps iconv from writing a byte order mark, so the one character fits
  // the four bytes of out.
  iconv_t cd = iconv_open("UTF-32LE", "CP1250");
  // A missing converter answers 0, which is right for byte 0 only, so the comparison fails on the
  // other bytes instead of passing unchecked.
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[1] = {static_cast<char>(byte)};
  char out[4] = {};
  // iconv moves the pointers it is given, so it gets copies and out can still be read from its
  // start.
  char* ip = in;
  char* op = out;
  std::size_t il = 1, ol = 4;
  const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  // A byte the code page leaves undefined, such as 0x81, makes iconv fail; Cp1250ToUnicode has to
  // give U+FFFD for it.
  if (r == static_cast<std::size_t>(-1)) return 0xFFFD;
  // Lowest byte first: 0x8A comes out as 60 01 00 00, which makes U+0160. The fourth byte is zero
  // for any Unicode character, and the casts keep bytes from 0x80 up from turning negative.
  return static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8 |
         static_cast<unsigned char>(out[2]) << 16;
}

TEST(Cp1250Test, AgreesWithTheSystemConverterOnEveryByte) {
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(Cp1250ToUnicode(static_cast<std::uint8_t>(b)), ReferenceCp1250(static_cast<std::uint8_t>(b)))
        << "byte " << b;
  }
}

// Gives the display lines of a path above some tag text: the tests find the path at index 0, an
// empty line at 1 and the tag text at 2. The path is marked as Desktop and so read as UTF-8; the
// tag text takes Append's default source and is read as Windows-1250.
std::vector<std::string> Shown(std::string_view path, std::string_view tag_text,
                               TabDisplay tabs = TabDisplay::Keep) {
  TextView view;
  view.Append(std::string(path) + "\r\n", TextSource::Desktop);
  view.Append(tag_text);
  view.TrimText();
  return DisplayLines(view, tabs);
}

TEST(DisplayLinesTest, TagBytesAreWindows1250AndThePathIsUtf8) {
  // "Žluťoučký" in Windows-1250, under a path in UTF-8 with the same word.
  const auto lines = Shown("/hudba/\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD.mp3", "\x8Elu\x9Dou\xE8k\xFD");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "/hudba/\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD.mp3");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD");
}

TEST(DisplayLinesTest, InvalidUtf8InThePathShowsAsReplacementCharacters) {
  const auto lines = Shown("/a\xFF\xC3(b\xE2\x82.mp3", "x");
  // Each invalid byte gets its own U+FFFD: one for FF, one for C3, whose follower "(" is kept, and
  // two for the unfinished E2 82.
  EXPECT_EQ(lines[0], "/a\xEF\xBF\xBD\xEF\xBF\xBD(b\xEF\xBF\xBD\xEF\xBF\xBD.mp3");
}

TEST(DisplayLinesTest, ControlCharactersNeverActAndNeverBreakALine) {
  const auto lines = Shown("/p", "a\x1B[31mb\rc\nd\x07\x08\x7F\te\x9B");
  ASSERT_EQ(lines.size(), 3u);
  // A control character becomes U+2400 plus its code, so \r shows as U+240D, and 7F becomes
  // U+2421. Byte 9B is no control in Windows-1250 but a quotation mark, U+203A. The literals are
  // split because a hex escape would swallow a following "c" or "d".
  EXPECT_EQ(lines[2], "a\xE2\x90\x9B[31mb\xE2\x90\x8D" "c\xE2\x90\x8A" "d\xE2\x90\x87\xE2\x90\x88\xE2\x90\xA1\te\xE2\x80\xBA");
  EXPECT_EQ(Shown("/p", "x\ty", TabDisplay::Visible)[2], "x\xE2\x90\x89y");
}

TEST(DisplayLinesTest, PathControlCharactersAndC1AreVisibleToo) {
  // In the path C2 9B is UTF-8 for the control U+009B, which has no picture and so becomes U+FFFD,
  // unlike the tag byte 9B.
  EXPECT_EQ(Shown("/a\x1B]8;;x\x07" "b\xC2\x9B", "t")[0], "/a\xE2\x90\x9B]8;;x\xE2\x90\x87" "b\xEF\xBF\xBD");
  EXPECT_EQ(DisplayFileName("a\nb\xFF"), "a\xE2\x90\x8A" "b\xEF\xBF\xBD");
  // U+2028, U+2029 and U+FDD0: a text layout would start a new line there.
  EXPECT_EQ(DisplayFileName("a\xE2\x80\xA8" "b\xE2\x80\xA9" "c\xEF\xB7\x90"),
            "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD");
}

// Each byte value at each place of strings long and short, against a
// byte-by-byte reading.
TEST(PrintableAsciiRunTest, EndsAtTheFirstByteThatDoesNotStandForItself) {
  for (const PlainAlso also : {PlainAlso::Any, PlainAlso::NoJsonSpecials}) {
    const auto plain = [&](unsigned char c) {
      if (c < 0x20 || c > 0x7E) return false;
      return also == PlainAlso::Any || (c != '"' && c != '\\');
    };
    for (int value = 0; value < 256; ++value) {
      // Sizes 7, 8 and 9 lie around a step of eight bytes, and 17 and 40 need several, so a run
      // read in blocks would be tried inside a block, at its edge and in the tail.
      for (std::size_t size : {1u, 7u, 8u, 9u, 17u, 40u}) {
        for (std::size_t at = 0; at < size; ++at) {
          std::string s(size, ' ');
          s[at] = static_cast<char>(value);
          // Starts three apart also fall between multiples of eight; none lies past the byte under
          // test.
          for (std::size_t from = 0; from <= at; from += 3) {
            // The filling spaces are plain in both modes, so only the byte at "at" can end the
            // run. The result is an index into s, not a length: with size 9 and a control at 5,
            // starting from 0 or 3 gives 5.
            const std::size_t want = plain(static_cast<unsigned char>(value)) ? size : at;
            const std::size_t got = also == PlainAlso::Any ? PrintableAsciiRun<PlainAlso::Any>(s, from)
                                                           : PrintableAsciiRun<PlainAlso::NoJsonSpecials>(s, from);
            ASSERT_EQ(got, want) << value << " " << size << " " << at << " " << from;
          }
        }
      }
    }
  }
}

// The display text, byte by byte and line by line, as the report's rules say
// it: the path's bytes as UTF-8 up to the end of their line, tag bytes as
// Windows-1250, every character made visible.
std::string ReferenceDisplayText(const TextView& view, TabDisplay tabs) {
  const std::string& text = view.Text();
  std::string out;
  for (std::string_view line : SplitLines(text)) {
    // The lines are views into text, so the pointer difference is the line's offset there, which
    // the spans are measured in.
    const std::size_t base = static_cast<std::size_t>(line.data() - text.data());
    // No step in the loop header: DecodeUtf8 moves i past what it read, and the other branch moves
    // it by one.
    for (std::size_t i = 0; i < line.size();) {
      // 0 can stand for "a tag byte", since the end of a span that holds a byte is at least 1.
      std::size_t span_end = 0;
      for (const ByteSpan& s : view.DesktopSpans()) {
        if (base + i >= s.begin && base + i < s.end) span_end = s.end;
      }
      if (span_end != 0) {
        // Cutting at the span's end keeps an unfinished sequence there, such as E2 82, from taking
        // in the tag bytes that follow.
        const std::string_view name = line.substr(0, std::min(line.size(), span_end - base));
        AppendUtf8(out, VisibleChar(DecodeUtf8(name, i), tabs));
      } else {
        AppendUtf8(out, VisibleChar(Cp1250ToUnicode(static_cast<std::uint8_t>(line[i++])), tabs));
      }
    }
    out += '\n';
  }
  return out;
}

// Every tag byte, the ones written from a table included, shows as the
// reading byte by byte says.
TEST(AppendDisplayTextTest, EveryTagByteShowsAsTheByteByByteReading) {
  std::string every;
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
  TextView view;
  view.Put(every);
  for (const TabDisplay tabs : {TabDisplay::Keep, TabDisplay::Visible}) {
    std::string got;
    AppendDisplayText(got, view, tabs);
    EXPECT_EQ(got, ReferenceDisplayText(view, tabs));
  }
}

TEST(AppendDisplayTextTest, AgreesWithAByteByByteReadingOnRandomReports) {
  // The fixed seed repeats the same reports on each run, so a failing round can be found again by
  // its number.
  std::mt19937 random(10);
  const std::string_view pieces[] = {"a", "Title: ", "\r\n", "\r", "\n", "\t", "\x1B", "\x7F", "\x80", "\x9A",
                                     "\xC5\xBD", "\xE2\x82", "\xFF", "\"", "\\", " ", "\x00",
                                     "0123456789abcdefghij"};
  const auto some_text = [&] {
    std::string t;
    for (std::size_t n = random() % 12; n > 0; --n) t += pieces[random() % std::size(pieces)];
    return t;
  };
  for (int round = 0; round < 2000; ++round) {
    SCOPED_TRACE(round);
    TextView view;
    for (std::size_t n = random() % 6; n > 0; --n) {
      view.Append(some_text(), random() % 3 == 0 ? TextSource::Desktop : TextSource::Tag);
    }
    // Trimming changes the text after the spans were recorded, so the rounds cover views both with
    // and without it.
    if (random() % 2 == 0) view.TrimText();
    for (const TabDisplay tabs : {TabDisplay::Keep, TabDisplay::Visible}) {
      const std::string want = ReferenceDisplayText(view, tabs);
      // The text already in got shows that AppendDisplayText adds to its output and does not
      // replace it.
      std::string got = "kept";
      AppendDisplayText(got, view, tabs);
      ASSERT_EQ(got, "kept" + want);
      std::string joined;
      // DisplayLines has to agree too, once each line is given its newline, the last one included.
      for (const std::string& line : DisplayLines(view, tabs)) joined += line + '\n';
      ASSERT_EQ(joined, want);
    }
  }
}

}  // namespace
}  // namespace vorlane

// SPDX-License-Identifier: MIT
#include "scan/byte_text.h"

#include <gtest/gtest.h>

#include <array>

namespace vorlane {
namespace {

using namespace std::string_literals;

TEST(TrimTest, DropsEveryByteOf32OrLessAtBothEndsOnly) {
  struct Case { std::string in, out; };
  const Case cases[] = {
      {"", ""},
      {" \t\r\n\x01\x00"s, ""},
      {"\x00 a b \x1f"s, "a b"},
      {"a\x00z"s, "a\x00z"s},  // inner zero bytes stay
      {"\x20\x21\x20"s, "!"},
      {"\xA0x\xA0", "\xA0x\xA0"},  // bytes above 127 are text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Trim(c.in), c.out) << testing::PrintToString(c.in);
    std::string in_place = c.in;
    const std::size_t dropped = TrimInPlace(in_place);
    EXPECT_EQ(in_place, c.out) << testing::PrintToString(c.in);
    EXPECT_EQ(dropped, c.out.empty() ? c.in.size() : c.in.find(c.out)) << testing::PrintToString(c.in);
  }
}

TEST(FixedTextTest, EndsAtFirstZeroOrTakesTheWholeArea) {
  const std::array<std::uint8_t, 4> full{'a', 'b', 'c', 'd'};
  const std::array<std::uint8_t, 4> cut{'a', 0, 'c', 'd'};
  const std::array<std::uint8_t, 4> none{0, 'b', 'c', 'd'};
  EXPECT_EQ(FixedText(full), "abcd");
  EXPECT_EQ(FixedText(cut), "a");
  EXPECT_EQ(FixedText(none), "");
}

// The first zero byte at every position and length, with bytes around it
// that a search of several bytes at a time could take for a zero (1, 0x80,
// 0xFF).
TEST(CutAtZeroTest, FindsTheFirstZeroAtEveryPositionAndLength) {
  for (const char filler : {'a', '\x01', '\x80', '\xFF'}) {
    for (std::size_t size = 0; size <= 80; ++size) {
      for (std::size_t zero = 0; zero <= size; ++zero) {
        std::string s(size, filler);
        if (zero < size) s[zero] = '\0';
        if (zero + 1 < size) s[zero + 1] = '\0';  // a second zero does not count
        ASSERT_EQ(FirstZeroByte(s), zero) << int{filler} << " " << size;
        ASSERT_EQ(CutAtZero(s), s.substr(0, zero));
      }
    }
  }
}

TEST(TrimEndTest, DropsOnlyTrailingBytesOf32OrLess) {
  EXPECT_EQ(TrimEnd(" a b \x00\x1f"s), " a b");
  EXPECT_EQ(TrimEnd("  \x00"s), "");
  EXPECT_EQ(TrimEnd("\xA0"), "\xA0");
}

TEST(UppercaseTest, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(Uppercase("tit2 \xE1\xFFz{"), "TIT2 \xE1\xFFZ{");
}

}  // namespace
}  // namespace vorlane

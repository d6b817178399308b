// SPDX-License-Identifier: MIT
#include "report/genre_names.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

TEST(GenreNamesTest, NamesByNumberIncludingTheTableOwnSpellings) {
  const std::pair<int, const char*> cases[] = {
      {0, "Blues"},        {1, "Classic rock"},      {17, "Rock"},
      {40, "Alternative Rock"}, {78, "Rock & Roll"}, {136, "Christian Gangs"},
      {140, "Contemporary C???"}, {144, "Trash Metal"}, {147, "Synthpop"},
  };
  for (const auto& [number, name] : cases) {
    EXPECT_EQ(GenreNames(static_cast<std::uint8_t>(number)), name) << number;
  }
}

TEST(GenreNamesTest, EveryNumberUpTo147HasAShortNameAndTheRestNone) {
  for (int g = 0; g < 256; ++g) {
    const std::string_view name = GenreNames(static_cast<std::uint8_t>(g));
    if (g < 148) {
      EXPECT_FALSE(name.empty()) << g;
      EXPECT_LE(name.size(), 17u) << g;
    } else {
      EXPECT_TRUE(name.empty()) << g;
    }
  }
}

}  // namespace
}  // namespace vorlane

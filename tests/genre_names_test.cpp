// SPDX-License-Identifier: MIT
#include "report/genre_names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

namespace vorlane {
namespace {

// Number to name, from the list the independent reading of the corpus uses.
std::map<int, std::string> ReferenceNames() {
  std::map<int, std::string> names;
  std::ifstream in(VORLANE_GENRE_NAMES);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.front() == '#') continue;
    const std::size_t tab = line.find('\t');
    names[std::stoi(line.substr(0, tab))] = line.substr(tab + 1);
  }
  return names;
}

// Every number has its name letter for letter ("Classic rock", "Contemporary
// C???" as the table has always spelled them); numbers past the table none.
TEST(GenreNamesTest, EveryNumberByTheReferenceList) {
  const std::map<int, std::string> names = ReferenceNames();
  ASSERT_EQ(names.size(), kGenreCount);
  for (int g = 0; g < 256; ++g) {
    const auto it = names.find(g);
    EXPECT_EQ(GenreNames(static_cast<std::uint8_t>(g)), it == names.end() ? "" : it->second) << g;
  }
}

}  // namespace
}  // namespace vorlane

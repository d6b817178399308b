// SPDX-License-Identifier: MIT
#include "report/genre_names.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string_view>

namespace vorlane {
namespace {

// Every name, by number, letter for letter; numbers past the table have none.
constexpr std::string_view kAllNames[] = {
    "Blues", "Classic rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz",
    "Metal", "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno",
    "Industrial", "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno",
    "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental",
    "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise", "Alternative Rock", "Bass", "Soul",
    "Punk", "Space", "Meditative", "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic",
    "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream",
    "Southern Rock", "Comedy", "Cult", "Gangsta Rap", "Top 40", "Christian Rap", "Pop/Funk",
    "Jungle", "Native American", "Cabaret", "New Wave", "Psychedelic", "Rave", "Showtunes",
    "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical",
    "Rock & Roll", "Hard Rock", "Folk", "Folk/Rock", "National Folk", "Swing", "Fast-Fusion",
    "Bebob", "Latin", "Revival", "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock",
    "Progressive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock", "Big Band", "Chorus",
    "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera", "Chamber Music",
    "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam", "Club",
    "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet",
    "Punk Rock", "Drum Solo", "A Cappella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass",
    "Club-House", "Hardcore", "Terror", "Indie", "BritPop", "Negerpunk", "Polsk Punk", "Beat",
    "Christian Gangs", "Heavy Metal", "Black Metal", "Crossover", "Contemporary C???",
    "Christian Rock", "Merengue", "Salsa", "Trash Metal", "Anime", "JPop", "Synthpop",
};
static_assert(std::size(kAllNames) == kGenreCount);

TEST(GenreNamesTest, TheWholeTableByNumber) {
  for (int g = 0; g < 256; ++g) {
    const std::string_view expected = g < std::ssize(kAllNames) ? kAllNames[g] : std::string_view{};
    EXPECT_EQ(GenreNames(static_cast<std::uint8_t>(g)), expected) << g;
  }
}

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

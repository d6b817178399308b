// SPDX-License-Identifier: MIT
#include "report/genre_names.h"

#include <array>

namespace vorlane {
namespace {

// The names by number, spelled as the program has always shown them.
constexpr std::array<std::string_view, kGenreCount> kGenreTable{{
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
}};
// An array initialised with too few strings fills its tail with empty views and still compiles, so
// a name dropped anywhere in the list would move the later ones down a number and leave the last
// entry empty, which this catches. One name too many already fails to compile. Two names swapped
// pass unnoticed.
static_assert(!kGenreTable.back().empty(), "every genre number up to the count has a name");

}  // namespace

// The view points at a string literal, so it outlives the TagState and can be kept in a
// ShownField. For an empty result, Show also drops the last space of the genre label.
std::string_view GenreNames(std::uint8_t genre) {
  // A name's position is its number: 0 gives "Blues", 17 "Rock", 147 "Synthpop". The byte can
  // reach 255 and operator[] does not check its index, so the comparison has to come first.
  return genre < kGenreTable.size() ? kGenreTable[genre] : std::string_view{};
}

}  // namespace vorlane

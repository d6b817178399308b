// SPDX-License-Identifier: MIT
#include "report/genre_names.h"

#include <array>

namespace vorlane {
namespace {

constexpr std::array<std::string_view, kGenreCount> kGenreTable{{
#include "genre_table.inc"
}};
static_assert(!kGenreTable.back().empty(), "genre_names.txt must name every identifier");

}  // namespace

std::string_view GenreNames(std::uint8_t genre) {
  return genre < kGenreTable.size() ? kGenreTable[genre] : std::string_view{};
}

}  // namespace vorlane

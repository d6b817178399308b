// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorlane {

inline constexpr std::size_t kGenreCount = 148;

// The name of ID3v1 genre number `genre`; empty for numbers without a name
// (148 to 255; 255 is what taggers write for "no genre").
std::string_view GenreNames(std::uint8_t genre);

}  // namespace vorlane

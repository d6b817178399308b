// SPDX-License-Identifier: MIT
// The 128-byte ID3v1 record at the end of the file: where each of its fields
// lies in the state's V1Tag, and whether it is a record at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "scan/byte_text.h"
#include "scan/zajed.h"

namespace vorlane {

// A fixed-width text field of the record.
struct V1Field {
  std::size_t offset;
  std::size_t width;
};

inline constexpr V1Field kV1Marker{0, 3};
inline constexpr V1Field kV1Title{3, 30};
inline constexpr V1Field kV1Artist{33, 30};
inline constexpr V1Field kV1Album{63, 30};
inline constexpr V1Field kV1Year{93, 4};
inline constexpr V1Field kV1Comment{97, 30};
inline constexpr std::size_t kV1GenreOffset = 127;

// The field's bytes up to its first zero byte.
inline std::string_view V1Text(const TagState& state, V1Field field) {
  return FixedText(std::span(state.V1Tag).subspan(field.offset, field.width));
}

// The genre number, the record's last byte.
inline std::uint8_t V1GenreNumber(const TagState& state) { return state.V1Tag[kV1GenreOffset]; }

// The scan sets HasV1 by this, and the report shows the ID3v1 block by it:
// the record begins with "TAG".
inline bool HasV1Marker(const TagState& state) { return V1Text(state, kV1Marker) == "TAG"; }

}  // namespace vorlane

// SPDX-License-Identifier: MIT
// Whether the state's ID3v1 record is one: the scan sets HasV1 by it, and
// the report shows the ID3v1 block by it.
#pragma once

#include <span>

#include "scan/byte_text.h"
#include "scan/zajed.h"

namespace vorlane {

// The last 128 bytes of the file begin with "TAG".
inline bool HasV1Marker(const TagState& state) {
  return FixedText(std::span(state.V1Tag).first(3)) == "TAG";
}

}  // namespace vorlane

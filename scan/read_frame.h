// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "scan/tag_file.h"
#include "scan/zajed.h"

namespace vorlane {

// Reads one frame at the file's current position and keeps its text when the
// identifier is one we show. Returns false when the 11-byte header came up
// short at the end of the file: there is no further frame to read.
bool ReadFrame(TagFile& file, TagState& state);

}  // namespace vorlane

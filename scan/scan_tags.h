// SPDX-License-Identifier: MIT
// The file scan: the ID3v2 header, up to twelve frames and the ID3v1 record.
#pragma once

#include "scan/tag_file.h"
#include "scan/zajed.h"

namespace vorlane {

// Reads the ID3v2 header, up to twelve frames and the ID3v1 record into
// `state`, then closes the file. Throws FileTooShort when the file is too
// short, ScanFailure when it cannot be read.
void ScanTags(TagFile& file, TagState& state);

// Gives `state` its initial values again for the next file's scan. The text
// fields keep their storage, so a scan of many files allocates only while
// its fields are still growing.
void ResetTagState(TagState& state);

}  // namespace vorlane

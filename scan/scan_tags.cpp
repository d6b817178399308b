// SPDX-License-Identifier: MIT
#include "scan/scan_tags.h"

#include "scan/frame_ids.h"
#include "scan/read_frame.h"
#include "scan/v1_record.h"

namespace vorlane {

void ScanTags(TagFile& file, TagState& state) {
  file.Read(state.V2Header.data(), state.V2Header.size());
  if (state.V2Header[0] == 'I' && state.V2Header[1] == 'D' && state.V2Header[2] == '3') {
    // The tag size in the header is not trusted to bound the frames.
    for (std::size_t i = 0; i < kFramesRead; ++i) {
      if (!ReadFrame(file, state)) break;
    }
  }
  file.Seek(file.Size() - static_cast<std::int64_t>(kV1TagSize));
  file.Read(state.V1Tag.data(), state.V1Tag.size());
  file.Close();
  state.HasV1 = HasV1Marker(state);
}

void ResetTagState(TagState& state) {
  // A copy, not a move: a string given an empty one keeps its storage.
  const TagState initial;
  state = initial;
}

}  // namespace vorlane

// SPDX-License-Identifier: MIT
#include "scan/scan_tag_file.h"

#include <exception>

#include "scan/byte_text.h"
#include "scan/frame_ids.h"
#include "scan/read_frame.h"

namespace vorlane {

std::string OpenErrorMessage(std::string_view path) {
  std::string text(kOpenErrorText);
  text += kLineBreak;
  text += path;
  return text;
}

bool HasV1Marker(const TagState& state) {
  return FixedText(std::span(state.V1Tag).first(3)) == "TAG";
}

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

int ScanTagFile(std::span<const std::string> args, Desktop& desktop, TagState& state,
                const FileOpener& open) {
  if (args.empty()) {
    desktop.ShowMessage(kNoArgumentText, kAppTitle, kMbOk | kMbIconWarning);
    return kExitNoArgument;
  }
  const std::string& path = args.front();
  OpenResult opened = open(path);
  if (!opened.file) {
    desktop.ShowMessage(OpenErrorMessage(path), kAppTitle,
                        kMbOk | kMbIconError | kMbSystemModal);
    return kExitDone;
  }
  // Anything else that goes wrong ends the program quietly.
  try {
    ScanTags(*opened.file, state);
    if (state.HasV1 || state.HasV2) desktop.RunViewer(state, path);
  } catch (...) {
  }
  return kExitDone;
}

}  // namespace vorlane

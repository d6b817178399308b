// SPDX-License-Identifier: MIT
#include "start/scan_tag_file.h"

#include "scan/byte_text.h"
#include "scan/scan_tags.h"

namespace vorlane {

std::string OpenErrorMessage(std::string_view path) {
  std::string text(kOpenErrorText);
  text += kLineBreak;
  text += path;
  return text;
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

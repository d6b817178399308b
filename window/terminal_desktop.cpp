// SPDX-License-Identifier: MIT
#include "window/terminal_desktop.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "report/display_text.h"
#include "start/scan_tag_file.h"

namespace vorlane {
namespace {

// Turns what the desktop is asked to show into single lines on standard error, each starting with
// the viewer's name. Nothing here opens a window or waits for the user.
void SayLine(const std::string& text) {
  std::string line = std::string(kViewerName) + ": " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

void TerminalDesktop::ShowMessage(std::string_view text, std::string_view /*caption*/,
                                  unsigned /*style*/) {
  std::string line;
  for (const std::string& piece : DisplayMessageLines(text)) {
    // Empty pieces at the start add no space, but one between "a" and "b" leaves two.
    if (!line.empty()) line += ' ';
    line += piece;
  }
  SayLine(line);
}

void TerminalDesktop::RunViewer(const TagState& /*state*/, std::string_view path) {
  SayLine(std::string(kNeedsDisplayText) + " " + DisplayFileName(path));
}

}  // namespace vorlane

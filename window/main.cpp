// SPDX-License-Identifier: MIT
// vorlane: shows the ID3 tags of the MP3 file named by argument 1 in a small
// always-on-top window.
#include <string>
#include <vector>

#include "start/scan_tag_file.h"
#include "window/qt_desktop.h"

namespace {

vorlane::TagState tag_state;
char fallback_name[] = "vorlane";

}  // namespace

int main(int argc, char** argv) {
  vorlane::QtDesktop desktop(argc > 0 ? argv[0] : fallback_name);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return vorlane::ScanTagFile(args, desktop, tag_state);
}

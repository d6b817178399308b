// SPDX-License-Identifier: MIT
#include "window/terminal_desktop.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "report/display_text.h"

namespace vorlane {
namespace {

void SayLine(const std::string& text) {
  std::string line = std::string(kProgramName) + ": " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Qt platforms that draw without a display server to connect to.
constexpr std::string_view kServerlessPlatforms[] = {"offscreen", "minimal", "minimalegl", "vnc",
                                                     "linuxfb", "eglfs", "vkkhrdisplay"};

std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find(separator, start), text.size());
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

bool XDisplayAnswers() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool ok = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return ok;
}

}  // namespace

void TerminalDesktop::ShowMessage(std::string_view text, std::string_view /*caption*/,
                                  unsigned /*style*/) {
  std::string line;
  for (const std::string& piece : DisplayMessageLines(text)) {
    if (!line.empty()) line += ' ';
    line += piece;
  }
  SayLine(line);
}

void TerminalDesktop::RunViewer(const TagState& /*state*/, std::string_view path) {
  SayLine(std::string(kNeedsDisplayText) + " " + DisplayFileName(path));
}

bool HasDesktopDisplay() {
  const char* named = std::getenv("QT_QPA_PLATFORM");
  const std::string platforms = named != nullptr ? named : "";
  bool x_named = platforms.empty();
  for (std::string_view entry : SplitAt(platforms, ';')) {
    const std::string_view name = entry.substr(0, entry.find(':'));
    if (std::ranges::find(kServerlessPlatforms, name) != std::end(kServerlessPlatforms)) return true;
    x_named = x_named || name == "xcb";
  }
  // A Wayland session sets DISPLAY for Xwayland too; without it, or with no
  // Wayland plugin installed, Qt ends up on X.
  if (!Set("DISPLAY") || !XDisplayAnswers()) return false;
  // Qt tries only the platforms named: X answers, so let it fall back there
  // when the one named cannot come up.
  if (!x_named) setenv("QT_QPA_PLATFORM", (platforms + ";xcb").c_str(), 1);
  return true;
}

}  // namespace vorlane

#include "window/terminal_desktop.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "report/display_text.h"
#include "report/text_view.h"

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

// Qt aborts when it cannot reach the display it is pointed at; ask first.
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
  for (std::string_view piece : SplitLines(text)) {
    if (!line.empty()) line += ' ';
    line += DisplayFileName(piece);
  }
  SayLine(line);
}

void TerminalDesktop::RunViewer(const TagState& /*state*/, std::string_view path) {
  SayLine(std::string(kNeedsDisplayText) + " " + DisplayFileName(path));
}

bool HasDesktopDisplay() {
  if (Set("QT_QPA_PLATFORM") || Set("WAYLAND_DISPLAY")) return true;
  return Set("DISPLAY") && XDisplayAnswers();
}

}  // namespace vorlane

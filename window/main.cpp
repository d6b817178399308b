// SPDX-License-Identifier: MIT
// vorlane: shows the ID3 tags of the MP3 file named by argument 1 in a small
// always-on-top window.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "start/scan_tag_file.h"
#include "window/qt_desktop.h"

namespace {

vorlane::TagState tag_state;
char fallback_name[] = "vorlane";

// A launcher may start the program with stdin, stdout or stderr closed. The
// next file opened, the display connection say, would take that number, and
// what is written to stderr would go into it.
void OpenClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // Opened on the lowest free number, which is fd; nothing else to do.
    if (null > STDERR_FILENO) ::close(null);
  }
}

// Without a session bus of its own, libdbus starts one for the display
// (dbus-launch --autolaunch) as Qt looks for one, and it outlives the viewer:
// one more each time a viewer is started over ssh. The viewer needs none: a
// screen reader's bus is found through the display.
void LaunchNoSessionBus() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return;
  // Where the session has a bus at the usual place, libdbus finds it there.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && ::access((std::string(runtime) + "/bus").c_str(), F_OK) == 0) return;
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace

int main(int argc, char** argv) {
  OpenClosedStandardStreams();
  LaunchNoSessionBus();
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  vorlane::QtDesktop desktop(argc > 0 ? argv[0] : fallback_name);
  return vorlane::ScanTagFile(args, desktop, tag_state);
}

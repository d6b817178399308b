// SPDX-License-Identifier: MIT
#include "window/qt_start.h"

#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "start/scan_tag_file.h"

namespace vorlane {
namespace {

// Qt platforms that draw without a display server to connect to.
constexpr std::string_view kServerlessPlatforms[] = {"offscreen", "minimal", "minimalegl", "vnc",
                                                     "linuxfb", "eglfs", "vkkhrdisplay"};
constexpr std::string_view kX = "xcb";
constexpr std::string_view kWayland = "wayland";
constexpr std::string_view kFallback = "offscreen";

// A display server answers a new connection at once; Qt waits for ever.
constexpr unsigned kDisplayWaitSeconds = 10;

// The entries of a platform list, options included.
std::vector<std::string_view> Entries(std::string_view list) {
  std::vector<std::string_view> entries;
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t end = std::min(list.find(';', start), list.size());
    entries.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

std::string_view Name(std::string_view entry) { return entry.substr(0, entry.find(':')); }

bool Serverless(std::string_view entry) {
  return std::ranges::find(kServerlessPlatforms, Name(entry)) != std::end(kServerlessPlatforms);
}

// "wayland", "wayland-egl" and "wayland-xcomposite-*" all need a compositor.
bool Wayland(std::string_view entry) { return Name(entry).starts_with(kWayland); }

// What Qt says while it starts is held back: on the way to a display that
// works it is passed on, and when none does, its first line is the reason.
struct Said {
  std::string line, message;
};
std::mutex held_mutex;
std::vector<Said> held;

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const std::lock_guard lock(held_mutex);
  held.push_back({qFormatLogMessage(type, context, message).toStdString(), message.trimmed().toStdString()});
}

// Formatted beforehand: only write and _exit are safe in the handler.
char unanswered_line[1024];
std::size_t unanswered_size = 0;
int unanswered_status = 0;

extern "C" void DisplayDidNotAnswer(int) {
  [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, unanswered_line, unanswered_size);
  ::_exit(unanswered_status);
}

std::string Line(std::string_view text) { return std::string(kViewerName) + ": " + std::string(text) + "\n"; }

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Qt takes any text for a scale factor, and at 0, a negative factor or no
// number at all it shows no window, with no word of why.
void DropUnusableScaleFactor() {
  const char* factor = std::getenv("QT_SCALE_FACTOR");
  if (factor == nullptr || *factor == '\0') return;
  char* end = nullptr;
  const double value = std::strtod(factor, &end);
  if (*end == '\0' && std::isfinite(value) && value > 0) return;
  SayOnStderr("QT_SCALE_FACTOR=" + std::string(factor) + " is not a scale factor; the window is shown unscaled");
  unsetenv("QT_SCALE_FACTOR");
}

}  // namespace

std::string PlatformList(std::string_view named, bool x_reachable, bool wayland_reachable) {
  const std::string wanted = named.empty() ? std::string(kX) + ";" + std::string(kWayland) : std::string(named);
  const std::vector<std::string_view> entries = Entries(wanted);
  if (std::ranges::any_of(entries, Serverless)) return wanted;
  std::string list;
  bool x = false;
  for (std::string_view entry : entries) {
    if ((Wayland(entry) && !wayland_reachable) || (Name(entry) == kX && !x_reachable)) continue;
    x = x || Name(entry) == kX;
    list.append(entry).append(";");
  }
  if (!x && x_reachable) list.append(kX).append(";");
  return list.append(kFallback);
}

std::unique_ptr<QApplication> StartQt(int& argc, char** argv, std::string_view unshown, int exit_status) {
  const char* named = std::getenv("QT_QPA_PLATFORM");
  const char* x_display = std::getenv("DISPLAY");
  const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
  const bool wayland_reachable =
      std::getenv("XDG_RUNTIME_DIR") != nullptr || (wayland_display != nullptr && *wayland_display == '/');
  const std::string list =
      PlatformList(named != nullptr ? named : "", x_display != nullptr && *x_display != '\0', wayland_reachable);
  const bool fallback_is_ours = named == nullptr || !std::ranges::any_of(Entries(named), Serverless);
  setenv("QT_QPA_PLATFORM", list.c_str(), 1);
  DropUnusableScaleFactor();

  const std::string line = Line(std::string(unshown) + ": the display did not answer within " +
                                std::to_string(kDisplayWaitSeconds) + " s");
  unanswered_size = std::min(line.size(), sizeof unanswered_line);
  std::memcpy(unanswered_line, line.data(), unanswered_size);
  unanswered_status = exit_status;
  struct sigaction deadline {};
  struct sigaction before {};
  deadline.sa_handler = DisplayDidNotAnswer;
  sigemptyset(&deadline.sa_mask);
  sigaction(SIGALRM, &deadline, &before);
  const unsigned earlier_alarm = ::alarm(kDisplayWaitSeconds);

  const QtMessageHandler passed_on = qInstallMessageHandler(Hold);
  auto app = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(passed_on);

  ::alarm(earlier_alarm);
  sigaction(SIGALRM, &before, nullptr);

  const std::lock_guard lock(held_mutex);
  if (fallback_is_ours && QGuiApplication::platformName() == QLatin1String(kFallback.data())) {
    const std::string reason = held.empty() ? std::string("no display is set") : FirstLine(held.front().message);
    held.clear();
    app.reset();
    SayOnStderr(std::string(unshown) + ": " + reason);
    return nullptr;
  }
  for (const Said& said : held) std::fprintf(stderr, "%s\n", said.line.c_str());
  held.clear();
  return app;
}

}  // namespace vorlane

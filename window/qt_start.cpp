// SPDX-License-Identifier: MIT
#include "window/qt_start.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <ranges>
#include <vector>

#include "report/display_text.h"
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
// Once the display has answered, the window or box is built in well under a
// second, a few under a sanitizer. Qt waits for ever for a thread of its own
// that could not start (under a limit on memory, say).
constexpr unsigned kBuildWaitSeconds = 30;

// The scales at which Qt draws a window that can be read. Below 1 it
// shrinks the window more than the text, whose pixel sizes it rounds up,
// and the last lines are cut (0.9 cuts the footer); above 16 its sizes come
// near where they overflow, and the window stays held to the screen.
constexpr double kLeastScale = 1;
constexpr double kMostScale = 16;

// Under a limit on address space below this, a start runs out of memory at
// one place or another: a thread Qt cannot start (and then waits for), a
// platform plugin it cannot map, a crash inside Qt, GLib or fontconfig.
// That begins at about 102 MB with the fonts a bare system has and at about
// 114 MB with a desktop's full Noto set. Run by root, fontconfig short of
// memory even rewrote the system's font caches empty, for every program.
constexpr rlim_t kLeastAddressSpace = rlim_t{128} << 20;
// Descriptors a start takes besides stdin, stdout and stderr: the display
// connection, the event loop's wakeup, fontconfig's configuration. With
// fewer, GLib, Qt and fontconfig each fail in a line of their own.
constexpr int kLeastFreeDescriptors = 4;
// Above this limit on descriptors, the check is not worth its calls.
constexpr rlim_t kManyDescriptors = 64;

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

std::string Line(std::string_view text) { return std::string(kViewerName) + ": " + std::string(text) + "\n"; }

// The first line of what a library said, its bytes made visible.
std::string Reason(const std::string& text) { return DisplayFileName(text.substr(0, text.find('\n'))); }

// How a start that is cut short ends: formatted beforehand, as only write
// and _exit are safe in the signal handler.
struct Ending {
  std::string line;
  int status = 0;
};
Ending display_silent;  // the display never answered
Ending stuck;           // it did, and the window was never built
Ending stuck_said[2];   // the same, with what Qt said as the reason
std::atomic<const Ending*> ending = nullptr;

extern "C" void StartTookTooLong(int) {
  const Ending* cut = ending.load();
  [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, cut->line.data(), cut->line.size());
  ::_exit(cut->status);
}

// What Qt says while it starts is held back: on the way to a display that
// works it is passed on, and when none does, its first line is the reason.
struct Said {
  QtMsgType type;
  std::string line, message;
};
std::mutex held_mutex;
std::vector<Said> held;
std::string unshown_text;

// Qt aborts, GLib traps, once it finds that a start cannot go on: its
// reason, which would be lost with the held lines, is said instead, and no
// core is dumped.
[[noreturn]] void GiveUp(const std::string& reason) {
  SayOnStderr(unshown_text + ": " + Reason(reason));
  ::_exit(kExitUnshown);
}

// Once the display has answered, a stuck start gives the last warning Qt
// held back as its reason: what it said nearest to where it got stuck. The
// line is made in the one of two the handler is not given. held_mutex is
// held.
void SayWhyStuck() {
  const Ending* now = ending.load();
  if (now != &stuck && now != &stuck_said[0] && now != &stuck_said[1]) return;
  const auto warning = std::ranges::find_if(held | std::views::reverse, [](const Said& said) {
    return said.type != QtDebugMsg && said.type != QtInfoMsg;
  });
  if (warning == (held | std::views::reverse).end()) return;
  Ending& next = stuck_said[now == &stuck_said[0] ? 1 : 0];
  next = {Line(unshown_text + ": " + Reason(warning->message)), kExitUnshown};
  ending.store(&next);
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const std::lock_guard lock(held_mutex);
  held.push_back({type, qFormatLogMessage(type, context, message).toStdString(), message.trimmed().toStdString()});
  if (type == QtFatalMsg) GiveUp(held.back().message);
  SayWhyStuck();
}

// Qt's event loop runs on GLib where Qt is built with it, and GLib fails on
// its own too (a wakeup pipe it cannot have under a limit on descriptors).
// It is reached through the process, where Qt brought it, not linked.
using GLogFunc = void (*)(const char* domain, int level, const char* message, void* data);
using GLogSetHandler = unsigned (*)(const char* domain, int levels, GLogFunc handler, void* data);
using GLogRemoveHandler = void (*)(const char* domain, unsigned id);
constexpr char kGLibDomain[] = "GLib";
constexpr int kGLogRecursion = 1 << 0;
constexpr int kGLogFatal = 1 << 1;
constexpr int kGLogError = 1 << 2;
unsigned glib_handler = 0;

extern "C" void GLibFailed(const char*, int, const char* message, void*) {
  const std::lock_guard lock(held_mutex);
  GiveUp(message != nullptr ? message : "");
}

void CatchGLibFailures() {
  if (auto* set = reinterpret_cast<GLogSetHandler>(::dlsym(RTLD_DEFAULT, "g_log_set_handler"))) {
    glib_handler = set(kGLibDomain, kGLogError | kGLogFatal | kGLogRecursion, GLibFailed, nullptr);
  }
}

void LeaveGLibFailures() {
  if (glib_handler == 0) return;
  if (auto* remove = reinterpret_cast<GLogRemoveHandler>(::dlsym(RTLD_DEFAULT, "g_log_remove_handler"))) {
    remove(kGLibDomain, glib_handler);
  }
  glib_handler = 0;
}

// What the start changed, to be put back when it is over.
struct Before {
  bool under_way = false;
  struct sigaction alarm_action {};
  sigset_t mask{};
  unsigned alarm = 0;
  QtMessageHandler messages = nullptr;
} before;

// The bound holds whatever the launcher left: SIGALRM blocked (a mask
// survives exec) or ignored.
void StartBound(const Ending& first, unsigned seconds) {
  ending.store(&first);
  before.under_way = true;
  struct sigaction deadline {};
  deadline.sa_handler = StartTookTooLong;
  sigemptyset(&deadline.sa_mask);
  sigaction(SIGALRM, &deadline, &before.alarm_action);
  sigset_t alarm_only;
  sigemptyset(&alarm_only);
  sigaddset(&alarm_only, SIGALRM);
  pthread_sigmask(SIG_UNBLOCK, &alarm_only, &before.mask);
  before.alarm = ::alarm(seconds);
  CatchGLibFailures();
  before.messages = qInstallMessageHandler(Hold);
}

void EndBound() {
  qInstallMessageHandler(before.messages);
  LeaveGLibFailures();
  ::alarm(before.alarm);
  sigaction(SIGALRM, &before.alarm_action, nullptr);
  pthread_sigmask(SIG_SETMASK, &before.mask, nullptr);
  before.under_way = false;
}

// Qt takes any text for a scale factor, and at 0, a negative factor or no
// number at all it shows no window, with no word of why.
void DropUnusableScaleFactor() {
  const char* factor = std::getenv("QT_SCALE_FACTOR");
  if (factor == nullptr) return;
  if (const std::optional<std::string> said = UnusableScaleFactor(factor)) {
    SayOnStderr(*said);
    unsetenv("QT_SCALE_FACTOR");
  }
}

// Why a start would fail for the limits it is given, or nothing.
std::optional<std::string> LimitTooTight() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < kLeastAddressSpace) {
    return "a limit of " + std::to_string(limit.rlim_cur >> 10) + " KB on address space is below the " +
           std::to_string(kLeastAddressSpace >> 10) + " KB a window needs";
  }
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur <= kManyDescriptors) {
    int free = 0;
    for (int fd = 0; fd < static_cast<int>(limit.rlim_cur); ++fd) {
      if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) ++free;
    }
    if (free < kLeastFreeDescriptors) {
      return "only " + std::to_string(free) + (free == 1 ? " file descriptor is" : " file descriptors are") +
             " free, and a window needs " + std::to_string(kLeastFreeDescriptors);
    }
  }
  return std::nullopt;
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

std::optional<std::string> UnusableScaleFactor(std::string_view value) {
  // Empty, it is as if unset.
  if (value.empty()) return std::nullopt;
  const std::string text(value);
  char* end = nullptr;
  const double factor = std::strtod(text.c_str(), &end);
  const std::string named = "QT_SCALE_FACTOR=" + DisplayFileName(value);
  constexpr std::string_view kUnscaled = "; the window is shown unscaled";
  if (*end != '\0' || !std::isfinite(factor) || factor <= 0) {
    return named + " is not a scale factor" + std::string(kUnscaled);
  }
  if (factor >= kLeastScale && factor <= kMostScale) return std::nullopt;
  char range[64];
  std::snprintf(range, sizeof range, " is not a scale factor from %g to %g", kLeastScale, kMostScale);
  return named + range + std::string(kUnscaled);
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

  if (const std::optional<std::string> tight = LimitTooTight()) {
    SayOnStderr(std::string(unshown) + ": " + *tight);
    ::_exit(kExitUnshown);
  }
  unshown_text = unshown;
  const std::string wait = std::to_string(kDisplayWaitSeconds) + " s";
  // A display that never answers is a start that failed, not one with no
  // display to go to: a failure status, the box's own where it has one.
  display_silent = {Line(unshown_text + ": the display did not answer within " + wait),
                    exit_status == kExitDone ? kExitUnshown : exit_status};
  stuck = {Line(unshown_text + ": the start did not end within " + std::to_string(kBuildWaitSeconds) + " s"),
           kExitUnshown};
  StartBound(display_silent, kDisplayWaitSeconds);
  auto app = std::make_unique<QApplication>(argc, argv);

  std::unique_lock lock(held_mutex);
  if (fallback_is_ours && QGuiApplication::platformName() == QLatin1String(kFallback.data())) {
    const std::string reason = held.empty() ? std::string("no display is set") : Reason(held.front().message);
    held.clear();
    lock.unlock();
    EndBound();
    // Said first: Qt may not survive unloading its platforms under a
    // limit on memory.
    SayOnStderr(std::string(unshown) + ": " + reason);
    app.reset();
    return nullptr;
  }
  ::alarm(kBuildWaitSeconds);
  ending.store(&stuck);
  SayWhyStuck();
  return app;
}

void StartDone() {
  if (!before.under_way) return;
  EndBound();
  const std::lock_guard lock(held_mutex);
  for (const Said& said : held) std::fprintf(stderr, "%s\n", said.line.c_str());
  held.clear();
}

}  // namespace vorlane

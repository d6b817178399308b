// SPDX-License-Identifier: MIT
#include "window/qt_start.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ranges>

#include "report/display_text.h"
#include "start/scan_tag_file.h"
#include "start/start_plan.h"

namespace vorlane {
namespace {

// A display server answers a new connection at once; Qt waits for ever.
constexpr unsigned kDisplayWaitSeconds = 10;
// Once the display has answered, the window or box is built in well under a
// second, a few under a sanitizer. Qt waits for ever for a thread of its own
// that could not start (under a limit on processes, say).
constexpr unsigned kBuildWaitSeconds = 30;
// Above this limit on descriptors, counting the free ones is not worth its
// calls.
constexpr rlim_t kManyDescriptors = 64;

std::string Line(std::string_view text) { return std::string(kViewerName) + ": " + std::string(text) + "\n"; }

// The first line of what a library said, its bytes made visible.
std::string Reason(const std::string& text) { return DisplayFileName(text.substr(0, text.find('\n'))); }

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

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

StartEnvironment EnvironmentNow() {
  return {.platform = Variable("QT_QPA_PLATFORM"),
          .x_display = Variable("DISPLAY"),
          .wayland_display = Variable("WAYLAND_DISPLAY"),
          .runtime_dir = std::getenv("XDG_RUNTIME_DIR") != nullptr,
          .scale_factor = Variable("QT_SCALE_FACTOR")};
}

StartLimits LimitsNow() {
  StartLimits limits;
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) limits.address_space = limit.rlim_cur;
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur <= kManyDescriptors) {
    int free = 0;
    for (int fd = 0; fd < static_cast<int>(limit.rlim_cur); ++fd) {
      if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) ++free;
    }
    limits.free_descriptors = free;
  }
  return limits;
}

}  // namespace

std::atomic<QtStart*> QtStart::active_ = nullptr;

QtStart::QtStart(std::string_view unshown, int exit_status) : unshown_(unshown) {
  // Before anything is opened: the descriptors counted are those left.
  OpenClosedStandardStreams();
  LaunchNoSessionBus();
  // Each thread's malloc arena reserves 64 MB of address space: under a
  // limit on it, an arena taken at the wrong moment left a thread Qt starts
  // no room for its stack now and then, and Qt waited for it. The viewer's
  // few threads share one.
  ::mallopt(M_ARENA_MAX, 1);
  const StartPlan plan = PlanStart(EnvironmentNow(), LimitsNow());
  ::setenv("QT_QPA_PLATFORM", plan.platforms.c_str(), 1);
  // Qt takes any text for a scale factor, and at 0, a negative factor or no
  // number at all it shows no window, with no word of why.
  if (plan.scale_dropped) {
    SayOnStderr(*plan.scale_dropped);
    ::unsetenv("QT_SCALE_FACTOR");
  }
  if (plan.refused) {
    SayOnStderr(unshown_ + ": " + *plan.refused);
    ::_exit(kExitUnshown);
  }
  fallback_is_ours_ = plan.fallback_is_ours;
  // A display that never answers is a start that failed, not one with no
  // display to go to: a failure status, the box's own where it has one.
  display_silent_ = {
      Line(unshown_ + ": the display did not answer within " + std::to_string(kDisplayWaitSeconds) + " s"),
      exit_status == kExitDone ? kExitUnshown : exit_status};
  stuck_ = {Line(unshown_ + ": the start did not end within " + std::to_string(kBuildWaitSeconds) + " s"),
            kExitUnshown};

  active_.store(this);
  // The bound holds whatever the launcher left: SIGALRM blocked (a mask
  // survives exec) or ignored.
  struct sigaction deadline {};
  deadline.sa_handler = TookTooLong;
  sigemptyset(&deadline.sa_mask);
  sigaction(SIGALRM, &deadline, &alarm_action_);
  sigset_t alarm_only;
  sigemptyset(&alarm_only);
  sigaddset(&alarm_only, SIGALRM);
  pthread_sigmask(SIG_UNBLOCK, &alarm_only, &mask_);
  alarm_ = ::alarm(kDisplayWaitSeconds);
  messages_ = qInstallMessageHandler(Hold);
}

QtStart::~QtStart() {
  qInstallMessageHandler(messages_);
  ::alarm(alarm_);
  sigaction(SIGALRM, &alarm_action_, nullptr);
  pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
  active_.store(nullptr);
  const std::lock_guard lock(held_mutex_);
  for (const Said& said : held_) std::fprintf(stderr, "%s\n", said.line.c_str());
}

std::optional<std::string> QtStart::NoDisplay() {
  const QLatin1String fallback(kFallbackPlatform.data(), static_cast<qsizetype>(kFallbackPlatform.size()));
  if (!fallback_is_ours_ || QGuiApplication::platformName() != fallback) return std::nullopt;
  // What Qt said on the way is summed up by the first thing it said.
  const std::lock_guard lock(held_mutex_);
  std::string reason = held_.empty() ? std::string("no display is set") : Reason(held_.front().message);
  held_.clear();
  return reason;
}

void QtStart::DisplayAnswered() {
  {
    // A start stuck from here gives as its reason the last failure Qt told
    // of on its way, a thread it could not start say; its warnings (a
    // runtime folder it made up) are no reason. Made before the handler is
    // given the line: it may not take a lock.
    const std::lock_guard lock(held_mutex_);
    const auto said = held_ | std::views::reverse;
    const auto failure = std::ranges::find(said, QtCriticalMsg, &Said::type);
    if (failure != said.end()) stuck_.line = Line(unshown_ + ": " + Reason(failure->message));
  }
  ::alarm(kBuildWaitSeconds);
  ending_.store(&stuck_);
}

void QtStart::TookTooLong(int) {
  const Ending* cut = active_.load()->ending_.load();
  [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, cut->line.data(), cut->line.size());
  ::_exit(cut->status);
}

void QtStart::Hold(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  QtStart* start = active_.load();
  const std::lock_guard lock(start->held_mutex_);
  start->held_.push_back(
      {type, qFormatLogMessage(type, context, message).toStdString(), message.trimmed().toStdString()});
  // Qt aborts once it finds that a start cannot go on: its reason, which
  // would be lost with the held lines, is said instead, and no core is
  // dumped.
  if (type == QtFatalMsg) {
    SayOnStderr(start->unshown_ + ": " + Reason(start->held_.back().message));
    ::_exit(kExitUnshown);
  }
}

}  // namespace vorlane

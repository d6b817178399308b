// SPDX-License-Identifier: MIT
#include "window/qt_start.h"

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSemaphore>
#include <QString>
#include <QThreadPool>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ranges>

#include "report/display_text.h"
#include "start/scan_tag_file.h"
#include "start/start_plan.h"
#include "window/display_lost.h"

namespace vorlane {
namespace {

// A display server answers a new connection at once; Qt waits for ever.
constexpr std::chrono::seconds kDisplayWait{10};
// Once the display has answered, the window or box is built in well under a
// second, a few under a sanitizer. Qt waits for ever for a thread of its own
// that could not start (under a limit on processes, say).
constexpr std::chrono::seconds kBuildWait{30};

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

std::optional<std::uint64_t> Finite(int resource) {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  return limit.rlim_cur;
}

// The numbers below the limit that no descriptor holds, counted up to
// `wanted`: the limit is on the number, and the ones taken may be anywhere.
int FreeDescriptors(int wanted) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return wanted;
  const rlim_t end = std::min<rlim_t>(limit.rlim_cur, INT_MAX);
  int free = 0;
  for (rlim_t fd = 0; fd < end && free < wanted; ++fd) {
    if (::fcntl(static_cast<int>(fd), F_GETFD) == -1 && errno == EBADF) ++free;
  }
  return free;
}

// How many of `wanted` threads can run at once, each with the stack a
// thread is given by default, as Qt's are: a limit on processes (the user's,
// or a control group's) or on memory leaves a thread Qt starts unstarted,
// and Qt waits for it for good.
int StartableThreads(int wanted) {
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
  } gate;
  const auto wait = [](void* gate) -> void* {
    sigset_t all;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
    auto& g = *static_cast<Gate*>(gate);
    std::unique_lock lock(g.mutex);
    g.opened.wait(lock, [&g] { return g.open; });
    return nullptr;
  };
  std::vector<pthread_t> running;
  for (int i = 0; i < wanted; ++i) {
    pthread_t thread;
    if (::pthread_create(&thread, nullptr, wait, &gate) != 0) break;
    running.push_back(thread);
  }
  {
    const std::lock_guard lock(gate.mutex);
    gate.open = true;
  }
  gate.opened.notify_all();
  for (pthread_t thread : running) ::pthread_join(thread, nullptr);
  return static_cast<int>(running.size());
}

StartLimits LimitsNow() {
  return {.address_space = Finite(RLIMIT_AS),
          .data = Finite(RLIMIT_DATA),
          .stack = Finite(RLIMIT_STACK),
          .free_descriptors = FreeDescriptors(kLeastFreeDescriptors),
          .startable_threads = StartableThreads(kStartThreads)};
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
  if (plan.refused) Refuse(*plan.refused);
  fallback_is_ours_ = plan.fallback_is_ours;

  active_.store(this);
  messages_ = qInstallMessageHandler(Hold);
  // A display that never answers is a start that failed, not one with no
  // display to go to: a failure status, the box's own where it has one.
  const StartEnding silent{Line(unshown_ + ": the display did not answer within " +
                                std::to_string(kDisplayWait.count()) + " s"),
                           exit_status == kExitDone ? kExitUnshown : exit_status};
  if (const int failed = watch_.Arm(kDisplayWait, [silent] { return silent; })) {
    Refuse(std::string("no thread can be started: ") + std::strerror(failed));
  }
  ReadyPainter();
}

QtStart::~QtStart() {
  // From here until the program ends, a display that goes away ends it
  // with a line of the start's own.
  qInstallMessageHandler(messages_);
  SayWhenDisplayLost(Line(unshown_ + ": " + std::string(kDisplayLost)));
  active_.store(nullptr);
  const std::lock_guard lock(held_mutex_);
  for (const Said& said : held_) std::fprintf(stderr, "%s\n", said.line.c_str());
}

void QtStart::Refuse(const std::string& reason) {
  SayOnStderr(unshown_ + ": " + reason);
  ::_exit(kExitUnshown);
}

void QtStart::ReadyPainter() {
  // Qt's raster painter shares a large fill out among the threads of the
  // global pool and waits for every share: a thread it cannot start then
  // leaves the window waiting for good. One thread, started here and kept
  // for the whole run, takes every share.
  QThreadPool& pool = *QThreadPool::globalInstance();
  pool.setMaxThreadCount(1);
  pool.setExpiryTimeout(-1);
  std::size_t said = 0;
  {
    const std::lock_guard lock(held_mutex_);
    said = held_.size();
  }
  QSemaphore ran;
  pool.start([&ran] { ran.release(); });
  {
    // Qt tells of a thread it could not start as it tries.
    const std::lock_guard lock(held_mutex_);
    if (held_.size() > said) Refuse(Reason(held_.back().message));
  }
  ran.acquire();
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
  watch_.Arm(kBuildWait, [this] { return Stuck(); });
}

StartEnding QtStart::Stuck() {
  std::string reason = "the start did not end within " + std::to_string(kBuildWait.count()) + " s";
  // A start stuck gives as its reason the last failure Qt told of on its
  // way, a thread it could not start say; its warnings (a runtime folder it
  // made up) are no reason. A thread stuck holding the lock keeps its words.
  std::unique_lock lock(held_mutex_, std::try_to_lock);
  if (lock.owns_lock()) {
    const auto said = held_ | std::views::reverse;
    const auto failure = std::ranges::find(said, QtCriticalMsg, &Said::type);
    if (failure != said.end()) reason = Reason(failure->message);
  }
  return {Line(unshown_ + ": " + reason), kExitUnshown};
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

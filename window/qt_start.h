// SPDX-License-Identifier: MIT
// The viewer's start on Qt, from before Qt runs until the window or box is
// about to be shown. It is made when something is first to be shown, so a
// run that shows nothing connects to no display and wakes no lazy Xwayland.
// A start that cannot go on ends the program with one line on stderr.
#pragma once

#include <QtGlobal>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "start/start_watch.h"

namespace vorlane {

// A start that cannot go on: Qt gives up on its own, or gets stuck. Qt ends
// with this status too when the display goes away.
inline constexpr int kExitUnshown = 1;

class QtStart {
 public:
  // Readies the process for Qt: standard streams and the session bus, the
  // platforms and the scale factor its start plans, the painter's thread.
  // Limits too tight for a window end the program here with a line that
  // says `unshown` and why.
  // From here, what Qt says is held back, and a start that gets stuck or
  // that Qt gives up ends the program with such a line and kExitUnshown. A
  // display that accepts the connection and never answers ends it so after
  // a while, with `exit_status` where that is a failure.
  QtStart(std::string_view unshown, int exit_status);
  // The start is over: what it changed is put back, and what Qt said
  // meanwhile is passed on.
  ~QtStart();
  QtStart(const QtStart&) = delete;
  QtStart& operator=(const QtStart&) = delete;

  // Qt is made: why it came up on no display, what it said dropped, or
  // nothing once it has.
  std::optional<std::string> NoDisplay();
  // The display answered: from here on the start is bound by the wait for
  // the window or box.
  void DisplayAnswered();

 private:
  struct Said {
    QtMsgType type;
    std::string line, message;
  };

  static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& message);
  [[noreturn]] void Refuse(const std::string& reason);
  void ReadyPainter();
  // How a start stuck after the display answered ends: with the last
  // failure Qt told of on its way, a thread it could not start say.
  StartEnding Stuck();

  // The start under way, for the handler.
  static std::atomic<QtStart*> active_;

  std::string unshown_;
  bool fallback_is_ours_ = true;

  // What Qt says, from any of its threads.
  std::mutex held_mutex_;
  std::vector<Said> held_;

  QtMessageHandler messages_ = nullptr;
  // Declared last, so called off first: its ending reads what is above.
  StartWatch watch_;
};

}  // namespace vorlane

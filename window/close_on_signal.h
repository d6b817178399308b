// SPDX-License-Identifier: MIT
// The session ending (SIGTERM, SIGHUP, SIGINT) closes the windows the way
// their close buttons do, so the program ends as it always does when closed.
#pragma once

#include <csignal>
#include <iterator>

class QSocketNotifier;

namespace vorlane {

// While the object lives. Make it once the application exists and before the
// window does: a signal that comes early closes the window once the event
// loop runs. A signal ignored when the program started (nohup) stays ignored.
class CloseOnSignal {
 public:
  CloseOnSignal();
  ~CloseOnSignal();  // puts the handlers back as they were
  CloseOnSignal(const CloseOnSignal&) = delete;
  CloseOnSignal& operator=(const CloseOnSignal&) = delete;

 private:
  static constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

  int pipe_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
  struct sigaction previous_[std::size(kSignals)] = {};
  bool handled_[std::size(kSignals)] = {};
};

}  // namespace vorlane

// SPDX-License-Identifier: MIT
// A bound on a start that may get stuck inside a library: unless called off
// in time, it writes one line to stderr and ends the process. A start still
// at work (the process spent CPU time in the last period) is given another
// period, up to a bound: on a loaded machine a large start may take many
// times its quiet length, and a stuck one waits without spending any. It
// waits on a thread of its own, which takes no signal: the caller's signal
// mask and alarm stay as they were, for every thread.
#pragma once

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

namespace vorlane {

// How a start that is cut short ends.
struct StartEnding {
  std::string line;  // ended by a line break
  int status = 0;
};

class StartWatch {
 public:
  static constexpr int kMostPeriods = 10;

  StartWatch() = default;
  // Calls the watch off.
  ~StartWatch();
  StartWatch(const StartWatch&) = delete;
  StartWatch& operator=(const StartWatch&) = delete;

  // From now, the process ends `after` from now as `ending` says, asked on
  // the watch's thread when the time is up and the start was idle through
  // the last period, or at the latest kMostPeriods periods from now. 0, or
  // the reason the watch's thread could not be started.
  int Arm(std::chrono::milliseconds after, std::function<StartEnding()> ending);

 private:
  static void* Watch(void* self);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::chrono::steady_clock::time_point deadline_{};
  std::chrono::steady_clock::duration period_{};
  int periods_left_ = 0;
  std::chrono::nanoseconds cpu_at_start_of_period_{};
  std::function<StartEnding()> ending_;
  bool off_ = false;
  bool started_ = false;
  pthread_t thread_{};
};

}  // namespace vorlane

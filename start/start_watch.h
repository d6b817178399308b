// SPDX-License-Identifier: MIT
// A bound on a start that may get stuck inside a library: unless called off
// in time, it writes one line to stderr and ends the process. It waits on a
// thread of its own, which takes no signal: the caller's signal mask and
// alarm stay as they were, for every thread.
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
  StartWatch() = default;
  // Calls the watch off.
  ~StartWatch();
  StartWatch(const StartWatch&) = delete;
  StartWatch& operator=(const StartWatch&) = delete;

  // From now, the process ends `after` from now as `ending` says, asked on
  // the watch's thread when the time is up. 0, or the reason the watch's
  // thread could not be started.
  int Arm(std::chrono::milliseconds after, std::function<StartEnding()> ending);

 private:
  static void* Watch(void* self);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::chrono::steady_clock::time_point deadline_{};
  std::function<StartEnding()> ending_;
  bool off_ = false;
  bool started_ = false;
  pthread_t thread_{};
};

}  // namespace vorlane

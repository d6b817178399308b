// SPDX-License-Identifier: MIT
// The bound on a stuck start: it ends the process with its line and status
// once the time is up, not before, not once called off, not while the start
// is at work unless it works for ever, and leaves the signal mask and a
// pending alarm as they were.
#include "start/start_watch.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace vorlane {
namespace {

using std::chrono_literals::operator""ms;

[[noreturn]] void ArmedTwice() {
  StartWatch watch;
  watch.Arm(60'000ms, [] { return StartEnding{"first\n", 3}; });
  // Armed again: the later deadline and ending hold.
  watch.Arm(50ms, [] { return StartEnding{"stuck\n", 7}; });
  for (;;) ::pause();
}

TEST(StartWatch, EndsTheProcessOnceTheTimeIsUpAsLastArmed) {
  EXPECT_EXIT(ArmedTwice(), testing::ExitedWithCode(7), "^stuck\n$");
}

// Keeps a CPU busy until `until`, or for ever.
void Work(std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max()) {
  volatile unsigned long spun = 0;
  while (std::chrono::steady_clock::now() < until) spun = spun + 1;
}

// Ends 0 when a start that works through four periods is called off. The
// periods are long enough that a loaded machine still gives the start its
// share of each: a 50 ms one may pass without a time slice.
[[noreturn]] void WorkingPastTheFirstPeriod() {
  {
    StartWatch watch;
    watch.Arm(400ms, [] { return StartEnding{"stuck\n", 7}; });
    Work(std::chrono::steady_clock::now() + 1600ms);
  }
  std::_Exit(0);
}

TEST(StartWatch, AStartAtWorkIsGivenMorePeriods) {
  EXPECT_EXIT(WorkingPastTheFirstPeriod(), testing::ExitedWithCode(0), "^$");
}

[[noreturn]] void WorkingForEver() {
  StartWatch watch;
  watch.Arm(20ms, [] { return StartEnding{"stuck\n", 7}; });
  Work();
  std::_Exit(0);
}

TEST(StartWatch, AStartThatWorksForEverStillEnds) {
  EXPECT_EXIT(WorkingForEver(), testing::ExitedWithCode(7), "^stuck\n$");
}

// Ends 0 when SIGALRM, blocked with an alarm due as a launcher may leave it,
// is still blocked and pending after a watch came and went.
[[noreturn]] void CalledOffUnderABlockedAlarm() {
  sigset_t alarm_only, mask, pending;
  sigemptyset(&alarm_only);
  sigaddset(&alarm_only, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &alarm_only, nullptr);
  ::alarm(1);
  {
    StartWatch watch;
    watch.Arm(100ms, [] { return StartEnding{"stuck\n", 7}; });
    std::this_thread::sleep_for(10ms);
  }
  // Past the watch's deadline and the alarm's.
  std::this_thread::sleep_for(1500ms);
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  sigpending(&pending);
  std::_Exit(sigismember(&mask, SIGALRM) == 1 && sigismember(&pending, SIGALRM) == 1 ? 0 : 1);
}

TEST(StartWatch, CalledOffItLeavesTheProcessAsItWas) {
  EXPECT_EXIT(CalledOffUnderABlockedAlarm(), testing::ExitedWithCode(0), "^$");
}

}  // namespace
}  // namespace vorlane

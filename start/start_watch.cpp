// SPDX-License-Identifier: MIT
#include "start/start_watch.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <ctime>

namespace vorlane {
namespace {

// The thread waits and writes a line: a small stack, so that it costs
// little under a limit on memory.
constexpr std::size_t kWatchStack = std::size_t{256} << 10;

// A start at work spends at least this share of a period on a CPU, even
// with eight runnable threads per core; one waiting for ever, next to none.
constexpr int kWorkingShare = 20;

std::chrono::nanoseconds ProcessCpuTime() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

}  // namespace

StartWatch::~StartWatch() {
  if (!started_) return;
  {
    const std::lock_guard lock(mutex_);
    off_ = true;
  }
  changed_.notify_one();
  ::pthread_join(thread_, nullptr);
}

int StartWatch::Arm(std::chrono::milliseconds after, std::function<StartEnding()> ending) {
  {
    const std::lock_guard lock(mutex_);
    period_ = after;
    deadline_ = std::chrono::steady_clock::now() + after;
    periods_left_ = kMostPeriods - 1;
    cpu_at_start_of_period_ = ProcessCpuTime();
    ending_ = std::move(ending);
  }
  changed_.notify_one();
  if (started_) return 0;
  pthread_attr_t attributes;
  ::pthread_attr_init(&attributes);
  ::pthread_attr_setstacksize(&attributes, std::max<std::size_t>(kWatchStack, PTHREAD_STACK_MIN));
  const int failed = ::pthread_create(&thread_, &attributes, Watch, this);
  ::pthread_attr_destroy(&attributes);
  started_ = failed == 0;
  return failed;
}

void* StartWatch::Watch(void* self) {
  // Signals sent to the process go to the threads that were there before.
  sigset_t all;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
  auto& watch = *static_cast<StartWatch*>(self);
  std::unique_lock lock(watch.mutex_);
  while (!watch.off_) {
    if (watch.changed_.wait_until(lock, watch.deadline_) != std::cv_status::timeout) continue;
    if (std::chrono::steady_clock::now() < watch.deadline_) continue;
    const auto cpu = ProcessCpuTime();
    if (watch.periods_left_ > 0 && (cpu - watch.cpu_at_start_of_period_) * kWorkingShare >= watch.period_) {
      --watch.periods_left_;
      watch.deadline_ += watch.period_;
      watch.cpu_at_start_of_period_ = cpu;
      continue;
    }
    const StartEnding ending = watch.ending_();
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, ending.line.data(), ending.line.size());
    ::_exit(ending.status);
  }
  return nullptr;
}

}  // namespace vorlane

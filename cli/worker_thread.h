// SPDX-License-Identifier: MIT
// A thread whose stack is gone once it is joined.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace vorlane {

// Runs work() on a thread of its own, on a stack it maps itself, and joins
// the thread and unmaps the stack when destroyed. The C library keeps the
// stacks it maps for later threads: under a limit on address space, the one
// kept is room that the calling thread, carrying on alone, may lack
// (std::jthread's do: tests/cli/limits_test.py, the bands by thread).
// Throws std::system_error or std::bad_alloc where std::thread would.
class WorkerThread {
 public:
  explicit WorkerThread(std::function<void()> work);
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

 private:
  static void* Run(void* self);

  std::function<void()> work_;
  void* mapping_ = nullptr;
  std::size_t mapped_ = 0;
  pthread_t thread_{};
};

}  // namespace vorlane

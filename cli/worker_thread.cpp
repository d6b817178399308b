// SPDX-License-Identifier: MIT
#include "cli/worker_thread.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace vorlane {
namespace {

// Where the C library names no size of its own.
constexpr std::size_t kFallbackStack = std::size_t{8} << 20;

[[noreturn]] void Fail(int error) { throw std::system_error(error, std::generic_category(), "thread"); }

}  // namespace

WorkerThread::WorkerThread(std::function<void()> work) : work_(std::move(work)) {
  pthread_attr_t attributes;
  if (const int error = pthread_getattr_default_np(&attributes)) Fail(error);
  std::size_t stack = 0;
  pthread_attr_getstacksize(&attributes, &stack);
  if (stack == 0) stack = kFallbackStack;
  // A page below the stack, left unusable, as the C library's own: a stack
  // that overflows faults instead of writing over what lies below.
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  mapped_ = stack + page;
  mapping_ = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  int error = mapping_ == MAP_FAILED ? errno : 0;
  if (error == 0 && ::mprotect(mapping_, page, PROT_NONE) != 0) error = errno;
  if (error == 0) error = pthread_attr_setstack(&attributes, static_cast<char*>(mapping_) + page, stack);
  if (error == 0) error = pthread_create(&thread_, &attributes, Run, this);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    if (mapping_ != MAP_FAILED) ::munmap(mapping_, mapped_);
    Fail(error);
  }
}

WorkerThread::~WorkerThread() {
  pthread_join(thread_, nullptr);
  ::munmap(mapping_, mapped_);
}

void* WorkerThread::Run(void* self) {
  static_cast<WorkerThread*>(self)->work_();
  return nullptr;
}

}  // namespace vorlane

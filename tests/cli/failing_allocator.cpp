// SPDX-License-Identifier: MIT
// Linked into a copy of vorlane-report: the allocation numbered by
// VORLANE_FAILING_ALLOCATION (from 1, counted over every thread) fails with
// std::bad_alloc, and every other one is malloc's. Unset, none fails.
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};

long FailingAllocation() {
  static const long failing = [] {
    const char* number = std::getenv("VORLANE_FAILING_ALLOCATION");
    return number ? std::atol(number) : 0;
  }();
  return failing;
}

}  // namespace

void* operator new(std::size_t size) {
  // Read first: the static's guard must not count its own allocation.
  const long failing = FailingAllocation();
  if (++allocations == failing) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

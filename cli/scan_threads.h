// SPDX-License-Identifier: MIT
// How many threads scan a run's files beside the one that writes: decided
// once, from what the run's limits leave and from the work, so that a run
// under any limit reports as the same run without it would.
#pragma once

#include <cstddef>
#include <limits>

namespace vorlane {

inline constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

// What the limits the run was given leave, at its start.
struct ScanRoom {
  std::size_t address_space = kUnlimited;  // bytes not yet mapped, under ulimit -v and -d
  std::size_t descriptors = kUnlimited;    // file descriptors not yet open, under ulimit -n
  std::size_t processes = kUnlimited;      // threads that may start, under ulimit -u
  std::size_t thread_stack = 8 << 20;      // the address space a thread's stack takes
};

struct ScanWork {
  std::size_t files = kUnlimited;  // kUnlimited: not known ahead (a list)
  std::size_t batch = 64;          // files a thread takes at once
  unsigned cores = 1;              // processors the run may use
  // The threads wait on reads: the files are not in the page cache, and
  // threads beyond the cores keep the disk busy.
  bool reads_wait = false;
};

// The threads to scan `work` on, none where the writing thread does best
// alone. Each takes its full room (its stack, its allocator's arena and the
// largest file's report in flight) from what the limits leave beside the
// writing thread's own, so that no file fails on a thread for want of what
// another holds.
unsigned ScanThreads(const ScanRoom& room, const ScanWork& work);

// The room the limits leave now. Descriptors are counted up to `descriptors`
// free ones: no more are needed.
ScanRoom MeasureScanRoom(std::size_t descriptors);

// The processors this process may run on.
unsigned UsableCores();

}  // namespace vorlane

// SPDX-License-Identifier: MIT
#include "cli/scan_threads.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace vorlane {
namespace {

// Scanning files the page cache holds is mostly the kernel's file system
// code: more threads than this only contend for it.
constexpr unsigned kMostCoreThreads = 4;
// Reads kept in flight beyond the cores' threads while the files come from
// the disk: on a 2-core machine, 8 threads read a cold library of 10,000
// files in half the time 2 take, and 16 no faster than 8.
constexpr unsigned kReadDepth = 6;

constexpr std::size_t kMiB = std::size_t{1} << 20;
// A thread's allocator arena: the C library maps twice its 64 MiB to align it.
constexpr std::size_t kArenaRoom = 128 * kMiB;
// A file in flight on a thread: its fields (at most twelve frames of
// 64 KiB) and its report, which a growing string may hold twice; and the
// thread's batches of reports waiting to be written.
constexpr std::size_t kFileRoom = 48 * kMiB;
// The writing thread's own: its output, a batch it finishes itself.
constexpr std::size_t kWriterRoom = 32 * kMiB;

std::size_t Limit(int resource) {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kUnlimited;
  return static_cast<std::size_t>(limit.rlim_cur);
}

std::size_t Left(std::size_t limit, std::size_t used) { return limit > used ? limit - used : 0; }

// What ulimit -v and -d leave, from the sizes the kernel counts them by.
std::size_t AddressSpaceLeft() {
  const std::size_t as = Limit(RLIMIT_AS);
  const std::size_t data = Limit(RLIMIT_DATA);
  if (as == kUnlimited && data == kUnlimited) return kUnlimited;
  std::FILE* statm = std::fopen("/proc/self/statm", "re");
  if (statm == nullptr) return 0;  // unknown: as if there were no room
  unsigned long size = 0, resident = 0, shared = 0, text = 0, lib = 0, data_pages = 0;
  const bool read = std::fscanf(statm, "%lu %lu %lu %lu %lu %lu", &size, &resident, &shared, &text, &lib,
                                &data_pages) == 6;
  std::fclose(statm);
  if (!read) return 0;
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return std::min(as == kUnlimited ? kUnlimited : Left(as, size * page),
                  data == kUnlimited ? kUnlimited : Left(data, data_pages * page));
}

std::size_t DescriptorsLeft(std::size_t wanted) {
  const std::size_t limit = Limit(RLIMIT_NOFILE);
  std::size_t free = 0;
  for (std::size_t fd = 0; fd < limit && free < wanted; ++fd) {
    if (::fcntl(static_cast<int>(fd), F_GETFD) == -1 && errno == EBADF) ++free;
  }
  return free;
}

}  // namespace

unsigned ScanThreads(const ScanRoom& room, const ScanWork& work) {
  // One batch is made by one thread: a thread would only cost its start.
  if (work.files <= work.batch) return 0;
  std::size_t threads = std::clamp(work.cores, 1u, kMostCoreThreads);
  if (work.reads_wait) threads += kReadDepth;
  // A file open on each thread, and one on the writing thread, which
  // finishes what a thread leaves of its batch.
  threads = std::min(threads, room.descriptors == 0 ? 0 : room.descriptors - 1);
  threads = std::min(threads, room.processes);
  if (room.address_space != kUnlimited) {
    const std::size_t each = room.thread_stack + kArenaRoom + kFileRoom;
    threads = std::min(threads, Left(room.address_space, kWriterRoom) / each);
  }
  return static_cast<unsigned>(threads);
}

ScanRoom MeasureScanRoom(std::size_t descriptors) {
  ScanRoom room;
  room.address_space = AddressSpaceLeft();
  room.descriptors = DescriptorsLeft(descriptors);
  const std::size_t processes = Limit(RLIMIT_NPROC);
  // This process is one of the user's.
  if (processes != kUnlimited) room.processes = Left(processes, 1);
  pthread_attr_t attributes;
  if (pthread_getattr_default_np(&attributes) == 0) {
    std::size_t stack = 0;
    if (pthread_attr_getstacksize(&attributes, &stack) == 0 && stack != 0) room.thread_stack = stack;
    pthread_attr_destroy(&attributes);
  }
  // Its guard page.
  room.thread_stack += static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return room;
}

unsigned UsableCores() {
  cpu_set_t cpus;
  if (::sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 1;
  return static_cast<unsigned>(std::max(CPU_COUNT(&cpus), 1));
}

}  // namespace vorlane

// SPDX-License-Identifier: MIT
#include "cli/scan_threads.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

// Runs ScanThreads over a table that pairs the room a process has left with the work it wants
// done, and compares the number of scanning threads with a count worked out beforehand. A result
// of 0 is an ordinary answer here, expected for a small job and for too little room alike.
constexpr std::size_t kMiB = std::size_t{1} << 20;

// The cores for files in the page cache, more for files on the disk, and
// each limit taking its share: a thread's file, its room in memory, itself.
TEST(ScanThreadsTest, TheWorkWantsAndTheLimitsAllow) {
  struct Case {
    const char* what;
    // Fields a row leaves out keep their defaults, so {} must not hold the count below the 8 that
    // two cold cores want.
    ScanRoom room;
    ScanWork work;
    // One descriptor is held back, so 3 give 2 threads, while 1 and 0 both give 0. In memory 32
    // MiB comes off first and each thread takes 184: 584 MiB gives 3, 216 gives 1, a byte less
    // gives 0.
    unsigned threads;
  } const cases[] = {
      {"one batch of files", {}, {.files = 64, .cores = 8, .reads_wait = true}, 0},
      {"two cores, warm", {}, {.files = 65, .cores = 2}, 2},
      {"one core, warm: the writer does not scan", {}, {.files = 1000, .cores = 1}, 1},
      {"many cores, warm", {}, {.files = kUnlimited, .cores = 64}, 4},
      {"two cores, cold", {}, {.files = kUnlimited, .cores = 2, .reads_wait = true}, 8},
      {"one core, cold", {}, {.files = 1000, .cores = 1, .reads_wait = true}, 7},
      {"one descriptor left: the writer's", {.descriptors = 1}, {.cores = 2}, 0},
      {"no descriptor left", {.descriptors = 0}, {.cores = 2}, 0},
      {"three descriptors left", {.descriptors = 3}, {.cores = 4, .reads_wait = true}, 2},
      {"no process may start", {.processes = 0}, {.cores = 2}, 0},
      {"two processes may start", {.processes = 2}, {.cores = 2, .reads_wait = true}, 2},
      {"a thread's room short by a byte", {.address_space = 32 * kMiB + 8 * kMiB + 176 * kMiB - 1},
       {.cores = 2}, 0},
      {"a thread's room", {.address_space = 32 * kMiB + 8 * kMiB + 176 * kMiB}, {.cores = 2}, 1},
      {"less than the writer's", {.address_space = 16 * kMiB}, {.cores = 2}, 0},
      {"room for three, cold", {.address_space = 32 * kMiB + 3 * (8 * kMiB + 176 * kMiB)},
       {.cores = 2, .reads_wait = true}, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(ScanThreads(c.room, c.work), c.threads) << c.what;
}

}  // namespace
}  // namespace vorlane

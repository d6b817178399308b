// SPDX-License-Identifier: MIT
#include "cli/in_order.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <vector>

namespace vorlane {
namespace {

struct Context {};

// Every item is made once and emitted in the order taken, whether made on
// the threads or, past a batch's limit, on the calling thread; and no more
// items are out than the limits allow.
TEST(RunInOrderTest, EmitsEachItemOnceInOrder) {
  struct Case {
    const char* what;
    InOrderLimits limits;
  } const cases[] = {
      {"on the calling thread", {.threads = 0}},
      {"one thread", {.threads = 1, .batch = 5, .batches = 2, .batch_size = 1000}},
      {"three threads, odd batches", {.threads = 3, .batch = 7, .batches = 4, .batch_size = 1000}},
      // Items weigh their number: later batches pass the limit early and
      // are finished as they are emitted.
      {"batches finished by the caller", {.threads = 2, .batch = 16, .batches = 3, .batch_size = 2000}},
  };
  constexpr int kItems = 5000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int next = 0;
    std::atomic<int> out{0};  // taken and not yet emitted
    int most_out = 0;
    std::vector<std::atomic<int>> made(kItems);
    std::vector<int> emitted;
    RunInOrder<int, int, Context>(
        c.limits,
        [&](int& item) {
          if (next == kItems) return false;
          item = next++;
          most_out = std::max(most_out, ++out);
          return true;
        },
        [&](Context&, int item, int& slot) {
          ++made[static_cast<std::size_t>(item)];
          slot = item * 3;
          return static_cast<std::size_t>(item);
        },
        [&](int item, int& slot) {
          EXPECT_EQ(slot, item * 3);
          emitted.push_back(item);
          --out;
        });
    ASSERT_EQ(emitted.size(), static_cast<std::size_t>(kItems));
    for (int i = 0; i < kItems; ++i) {
      EXPECT_EQ(emitted[static_cast<std::size_t>(i)], i);
      EXPECT_EQ(made[static_cast<std::size_t>(i)], 1) << "item " << i;
    }
    const std::size_t most = c.limits.threads == 0 ? 1 : c.limits.batch * c.limits.batches;
    EXPECT_LE(static_cast<std::size_t>(most_out), most);
  }
}

TEST(RunInOrderTest, NoItemsNoCalls) {
  for (unsigned threads : {0u, 2u}) {
    int calls = 0;
    RunInOrder<int, int, Context>(
        {.threads = threads}, [](int&) { return false; },
        [&](Context&, int, int&) {
          ++calls;
          return std::size_t{0};
        },
        [&](int, int&) { ++calls; });
    EXPECT_EQ(calls, 0);
  }
}

}  // namespace
}  // namespace vorlane

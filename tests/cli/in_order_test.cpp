// SPDX-License-Identifier: MIT
#include "cli/in_order.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <future>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <new>
#include <vector>

namespace vorlane {
namespace {

struct Context {};

// A take() that gives the items 0 to count - 1, then ends.
auto ItemsUpTo(int count) {
  return [count, next = 0](int& item) mutable {
    if (next == count) return false;
    item = next++;
    return true;
  };
}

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
    auto items = ItemsUpTo(kItems);
    std::atomic<int> out{0};  // taken and not yet emitted
    int most_out = 0;
    std::vector<std::atomic<int>> made(kItems);
    std::vector<int> emitted;
    RunInOrder<int, int, Context>(
        c.limits,
        [&](int& item) {
          if (!items(item)) return false;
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
    const std::size_t most = c.limits.threads == 0 ? 1 : c.limits.batch * c.limits.batches * c.limits.threads;
    EXPECT_LE(static_cast<std::size_t>(most_out), most);
  }
}

// Threads are added while making items waits (on a disk, say), up to
// most_threads, and only then.
TEST(RunInOrderTest, ThreadsAreAddedWhileMakingWaits) {
  struct Case {
    const char* what;
    bool waits;
    InOrderLimits limits;
    std::size_t least, most;  // threads that made items
  } const cases[] = {
      {"waiting", true, {.threads = 1, .most_threads = 4, .batch = 4, .batches = 2}, 2, 4},
      {"not waiting", false, {.threads = 2, .most_threads = 6, .batch = 4, .batches = 2}, 1, 2},
  };
  constexpr int kItems = 400;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each item is made once, by one thread: no lock, which would wait.
    std::vector<std::thread::id> maker(kItems);
    int emitted = 0;
    RunInOrder<int, int, Context>(
        c.limits, ItemsUpTo(kItems),
        [&](Context&, int item, int& slot) {
          if (c.waits) std::this_thread::sleep_for(std::chrono::microseconds(200));
          maker[static_cast<std::size_t>(item)] = std::this_thread::get_id();
          slot = item;
          return std::size_t{1};
        },
        [&](int item, int& slot) {
          EXPECT_EQ(slot, item);
          EXPECT_EQ(item, emitted++);
        });
    EXPECT_EQ(emitted, kItems);
    const std::set<std::thread::id> makers(maker.begin(), maker.end());
    EXPECT_GE(makers.size(), c.least);
    EXPECT_LE(makers.size(), c.most);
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

// A callback that throws, on whichever thread, ends the call with its
// exception once every thread has stopped: the items are endless, so threads
// that went on would never be joined. What was emitted is the items before
// the one that threw, in order.
TEST(RunInOrderTest, AThrowReachesTheCallerAndStopsTheThreads) {
  enum class Where { Take, MakeOnAThread, MakeOnTheCaller, Emit };
  struct Case {
    const char* what;
    Where where;
    int at;  // the item it throws at (or after, where the thread has to fit)
    InOrderLimits limits;
  } const cases[] = {
      {"take, on the calling thread", Where::Take, 3, {.threads = 0}},
      {"take, on a thread", Where::Take, 300, {.threads = 2, .batch = 16, .batches = 4}},
      {"make, on the calling thread alone", Where::MakeOnTheCaller, 3, {.threads = 0}},
      {"make, on a thread", Where::MakeOnAThread, 300, {.threads = 3, .batch = 16, .batches = 6}},
      // Each thread makes one item of a batch and leaves the rest.
      {"make, on the calling thread finishing a batch", Where::MakeOnTheCaller, 300,
       {.threads = 2, .batch = 16, .batches = 4, .batch_size = 0}},
      {"emit, early", Where::Emit, 3, {.threads = 2, .batch = 1, .batches = 4}},
      {"emit, with every batch taken", Where::Emit, 300, {.threads = 3, .batch = 16, .batches = 6}},
      {"emit, on the calling thread alone", Where::Emit, 3, {.threads = 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::thread::id caller_id;  // set before the call starts any thread
    std::atomic<bool> returned{false};
    std::atomic<int> next{0};
    std::vector<int> emitted;
    const auto thrown_here = [&](Where where, int item) {
      if (where != c.where || item < c.at) return false;
      if (where == Where::MakeOnAThread || where == Where::MakeOnTheCaller) {
        const bool on_caller = std::this_thread::get_id() == caller_id;
        if (on_caller != (where == Where::MakeOnTheCaller)) return false;
      }
      return true;
    };
    std::promise<std::string> outcome;
    std::thread run([&] {
      caller_id = std::this_thread::get_id();
      try {
        RunInOrder<int, int, Context>(
            c.limits,
            [&](int& item) {
              EXPECT_FALSE(returned);
              item = next++;
              if (thrown_here(Where::Take, item)) throw std::runtime_error("thrown by take");
              return true;
            },
            [&](Context&, int item, int& slot) {
              EXPECT_FALSE(returned);
              if (thrown_here(Where::MakeOnAThread, item) || thrown_here(Where::MakeOnTheCaller, item)) {
                throw std::runtime_error("thrown by make");
              }
              slot = item;
              return std::size_t{1};
            },
            [&](int item, int& slot) {
              EXPECT_FALSE(returned);
              EXPECT_EQ(slot, item);
              if (thrown_here(Where::Emit, item)) throw std::runtime_error("thrown by emit");
              emitted.push_back(item);
            });
        returned = true;
        outcome.set_value("returned");
      } catch (const std::runtime_error& e) {
        returned = true;
        outcome.set_value(e.what());
      }
    });
    // Generous for sanitizer builds: only a hang runs into it.
    std::future<std::string> ended = outcome.get_future();
    if (ended.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      ADD_FAILURE() << "no return within 60 s";
      std::abort();  // the hung threads hold this test's variables
    }
    run.join();
    const char* const want = c.where == Where::Take   ? "thrown by take"
                             : c.where == Where::Emit ? "thrown by emit"
                                                      : "thrown by make";
    EXPECT_EQ(ended.get(), want);
    for (std::size_t i = 0; i < emitted.size(); ++i) ASSERT_EQ(emitted[i], static_cast<int>(i));
    if (c.where == Where::Emit) {
      EXPECT_EQ(emitted.size(), static_cast<std::size_t>(c.at));
    } else {
      EXPECT_LE(emitted.size(), static_cast<std::size_t>(c.at));
    }
  }
}

}  // namespace
}  // namespace vorlane

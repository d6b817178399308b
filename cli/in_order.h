// SPDX-License-Identifier: MIT
// Work done on several threads and handed over in the order it was taken:
// a whole library is scanned by every core the process may use, and still
// reported file by file in the order given.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace vorlane {

struct InOrderLimits {
  unsigned threads = 0;     // besides the calling one; none: all on it
  std::size_t batch = 64;   // items a thread takes at once
  std::size_t batches = 4;  // taken and not yet emitted, at most
  // What make() says a thread's batch may hold before it leaves the rest.
  std::size_t batch_size = std::numeric_limits<std::size_t>::max();
};

// Takes items with take(item) until it returns false, makes each into a slot
// with make(context, item, slot), and gives the slots to emit(item, slot) on
// the calling thread in the order the items were taken. make() runs on the
// threads, each with a Context of its own, and returns what the slot now
// holds (in bytes, say). Items are taken a batch at a time, so the threads
// meet seldom; a batch whose slots pass limits.batch_size is finished by the
// calling thread as it emits them, so what waits to be emitted stays under
// limits.batches * (limits.batch_size + the largest slot), however many
// items there are.
template <class Item, class Slot, class Context, class Take, class Make, class Emit>
void RunInOrder(const InOrderLimits& limits, Take take, Make make, Emit emit) {
  Context own;
  if (limits.threads == 0 || limits.batch == 0 || limits.batches == 0) {
    Item item{};
    Slot slot{};
    while (take(item)) {
      make(own, item, slot);
      emit(item, slot);
    }
    return;
  }

  struct Batch {
    std::vector<Item> items;
    std::vector<Slot> slots;
    std::size_t made = 0;  // slots made by the thread that took the batch
    bool done = false;     // that thread is through with it
  };
  std::vector<Batch> ring(limits.batches);
  for (Batch& b : ring) {
    b.items.reserve(limits.batch);
    b.slots.resize(limits.batch);
  }
  std::mutex lock;
  std::condition_variable done;   // the next batch to emit may be done
  std::condition_variable freed;  // a batch may be free to take into
  std::size_t taken = 0;
  std::size_t emitted = 0;
  bool all_taken = false;

  const auto work = [&] {
    Context context;
    for (;;) {
      Batch* batch = nullptr;
      {
        std::unique_lock guard(lock);
        freed.wait(guard, [&] { return all_taken || taken < emitted + ring.size(); });
        if (all_taken) return;
        batch = &ring[taken % ring.size()];
        // Taken under the lock, so the order taken is the order emitted.
        batch->items.clear();
        Item next{};
        while (batch->items.size() < limits.batch && take(next)) batch->items.push_back(next);
        all_taken = batch->items.size() < limits.batch;
        if (batch->items.empty()) {
          done.notify_one();
          freed.notify_all();
          return;
        }
        ++taken;
      }
      // The batch is this thread's alone until it is marked done.
      std::size_t held = 0;
      batch->made = 0;
      while (batch->made < batch->items.size() && held <= limits.batch_size) {
        held += make(context, batch->items[batch->made], batch->slots[batch->made]);
        ++batch->made;
      }
      {
        const std::lock_guard guard(lock);
        batch->done = true;
      }
      done.notify_one();
    }
  };
  std::vector<std::jthread> pool;
  pool.reserve(limits.threads);
  for (unsigned t = 0; t < limits.threads; ++t) pool.emplace_back(work);

  for (;;) {
    Batch* batch = nullptr;
    {
      std::unique_lock guard(lock);
      Batch& next = ring[emitted % ring.size()];
      done.wait(guard, [&] { return next.done || (all_taken && emitted == taken); });
      if (!next.done) break;
      batch = &next;
    }
    // No thread touches a done batch until it is emitted.
    for (std::size_t i = 0; i < batch->items.size(); ++i) {
      if (i >= batch->made) make(own, batch->items[i], batch->slots[i]);
      emit(batch->items[i], batch->slots[i]);
    }
    {
      const std::lock_guard guard(lock);
      batch->done = false;
      ++emitted;
    }
    freed.notify_one();
  }
}

}  // namespace vorlane

// SPDX-License-Identifier: MIT
// Work done on several threads and handed over in the order it was taken:
// a whole library is scanned by every core the process may use, and still
// reported file by file in the order given.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <stop_token>
#include <system_error>
#include <vector>

#include "cli/worker_thread.h"

namespace vorlane {

struct InOrderLimits {
  unsigned threads = 0;     // besides the calling one; none: all on it
  std::size_t batch = 64;   // items a thread takes at once
  std::size_t batches = 4;  // taken and not yet emitted, at most
  // What make() says a thread's batch may hold before it leaves the rest.
  std::size_t batch_size = std::numeric_limits<std::size_t>::max();
};

// Thrown by make() when it is not alone and an item failed for want of what
// the other threads hold meanwhile (file descriptors, say): the threads stop,
// and the calling thread makes that item and every one after it alone. A
// std::bad_alloc from make() when not alone is taken the same way: under a
// limit on memory a thread may start and then have none of its own (no
// allocator arena), and the item may well fit on the calling thread.
struct Crowded {};

// Takes items with take(item) until it returns false, makes each into a slot
// with make(context, item, slot, alone), and gives the slots to
// emit(item, slot) on the calling thread in the order the items were taken.
// make() runs on the threads, each with a Context of its own, and returns
// what the slot now holds (in bytes, say); `alone` tells it that no other
// thread makes an item meanwhile. Items are taken a batch at a time, so the
// threads meet seldom; a batch whose slots pass limits.batch_size is
// finished by the calling thread as it emits them, so what waits to be
// emitted stays under limits.batches * (limits.batch_size + the largest
// slot), however many items there are.
//
// Threads that cannot be started are done without: with none, the calling
// thread does all. An exception from any of the three, on any thread, but
// Crowded, stops every thread and leaves the call once they are joined; what
// was emitted before it stays emitted.
template <class Item, class Slot, class Context, class Take, class Make, class Emit>
void RunInOrder(const InOrderLimits& limits, Take take, Make make, Emit emit) {
  Context own;
  // The calling thread alone, from wherever the taking stands.
  const auto alone = [&] {
    Item item{};
    Slot slot{};
    while (take(item)) {
      make(own, item, slot, true);
      emit(item, slot);
    }
  };
  if (limits.threads == 0 || limits.batch == 0 || limits.batches == 0) return alone();

  // Items are taken into the ones a batch already holds, so that what they
  // own (a name's storage, say) is kept from batch to batch.
  struct Batch {
    std::vector<Item> items;
    std::vector<Slot> slots;
    std::size_t count = 0;  // items taken into it
    std::size_t made = 0;   // slots made by the thread that took the batch
    bool done = false;      // that thread is through with it
  };
  std::vector<Batch> ring(limits.batches);
  for (Batch& b : ring) {
    b.items.resize(limits.batch);
    b.slots.resize(limits.batch);
  }
  std::mutex lock;
  std::condition_variable_any done;   // the next batch to emit may be done
  std::condition_variable_any freed;  // a batch may be free to take into
  std::size_t taken = 0;
  std::size_t emitted = 0;
  bool all_taken = false;
  std::atomic<bool> crowded = false;  // the threads are to end: see Crowded
  std::exception_ptr failure;         // the first a thread caught
  std::stop_source stop;              // ends every wait and every batch being made
  const auto crowd_out = [&] {
    {
      const std::lock_guard guard(lock);
      crowded = true;
    }
    freed.notify_all();
    done.notify_one();
  };

  const auto work = [&] {
    try {
      Context context;
      const std::stop_token stopping = stop.get_token();
      for (;;) {
        Batch* batch = nullptr;
        {
          std::unique_lock guard(lock);
          const bool free =
              freed.wait(guard, stopping, [&] { return all_taken || crowded || taken < emitted + ring.size(); });
          if (!free || all_taken || crowded) return;
          batch = &ring[taken % ring.size()];
          // Taken under the lock, so the order taken is the order emitted.
          batch->count = 0;
          while (batch->count < limits.batch && take(batch->items[batch->count])) ++batch->count;
          all_taken = batch->count < limits.batch;
          if (batch->count == 0) {
            done.notify_one();
            return;
          }
          ++taken;
        }
        // The batch is this thread's alone until it is marked done; what is
        // left of it when the threads are crowded out the caller makes.
        std::size_t held = 0;
        batch->made = 0;
        try {
          while (batch->made < batch->count && held <= limits.batch_size && !crowded &&
                 !stopping.stop_requested()) {
            held += make(context, batch->items[batch->made], batch->slots[batch->made], false);
            ++batch->made;
          }
        } catch (const Crowded&) {
          crowd_out();
        } catch (const std::bad_alloc&) {
          crowd_out();
        }
        {
          const std::lock_guard guard(lock);
          batch->done = true;
        }
        done.notify_one();
      }
    } catch (...) {
      {
        const std::lock_guard guard(lock);
        if (!failure) failure = std::current_exception();
      }
      stop.request_stop();
    }
  };
  // Declared before the exception is caught below, so the threads are
  // joined after they are told to stop.
  std::vector<std::unique_ptr<WorkerThread>> pool;
  try {
    pool.reserve(limits.threads);
    for (unsigned t = 0; t < limits.threads; ++t) {
      try {
        pool.push_back(std::make_unique<WorkerThread>(work));
      } catch (const std::system_error&) {
        break;  // the threads or the memory a process may have
      } catch (const std::bad_alloc&) {
        break;
      }
    }
    if (pool.empty()) return alone();
    const std::stop_token stopping = stop.get_token();
    // Once crowded, the threads are joined: each marks done the batch it
    // took, and the calling thread emits the batches and makes the rest
    // alone.
    const auto join = [&] {
      pool.clear();
      if (failure) std::rethrow_exception(failure);
    };
    for (;;) {
      Batch* batch = nullptr;
      {
        std::unique_lock guard(lock);
        Batch& next = ring[emitted % ring.size()];
        done.wait(guard, stopping, [&] { return next.done || (all_taken && emitted == taken) || crowded; });
        if (failure) std::rethrow_exception(failure);
        if (next.done) {
          batch = &next;
        } else if (!crowded) {
          break;
        }
      }
      if (!batch) {
        join();
        if (emitted < taken) continue;
        if (!all_taken) alone();
        break;
      }
      // No thread touches a done batch until it is emitted.
      for (std::size_t i = 0; i < batch->count; ++i) {
        if (i >= batch->made) {
          const auto alone_from_here = [&] {
            crowd_out();
            join();
            make(own, batch->items[i], batch->slots[i], true);
          };
          try {
            make(own, batch->items[i], batch->slots[i], pool.empty());
          } catch (const Crowded&) {
            alone_from_here();
          } catch (const std::bad_alloc&) {
            if (pool.empty()) throw;
            alone_from_here();
          }
        }
        emit(batch->items[i], batch->slots[i]);
      }
      {
        const std::lock_guard guard(lock);
        batch->done = false;
        ++emitted;
      }
      freed.notify_one();
    }
  } catch (...) {
    stop.request_stop();
    throw;
  }
  // All is emitted: a thread may still wait for a batch to take into.
  stop.request_stop();
}

}  // namespace vorlane

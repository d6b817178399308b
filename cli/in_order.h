// SPDX-License-Identifier: MIT
// Work done on several threads and handed over in the order it was taken:
// a whole library is scanned by every core the process may use, and still
// reported file by file in the order given.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

namespace vorlane {

struct InOrderLimits {
  unsigned threads = 0;  // besides the calling one; none: all on it
  // Threads there may come to be while making items waits (on reads, say).
  unsigned most_threads = 0;
  std::size_t batch = 64;   // items a thread takes at once
  std::size_t batches = 4;  // taken and not yet emitted, per thread, at most
  // What make() says a thread's batch may hold before it leaves the rest.
  std::size_t batch_size = std::numeric_limits<std::size_t>::max();
};

namespace in_order {

// The times the calling thread has waited for something (a read, a lock)
// rather than been sent off its processor.
inline long Waits() {
  rusage usage{};
  return ::getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_nvcsw : 0;
}

}  // namespace in_order

// Takes items with take(item) until it returns false, makes each into a slot
// with make(context, item, slot), and gives the slots to emit(item, slot) on
// the calling thread in the order the items were taken. make() runs on the
// threads, each with a Context of its own, and returns what the slot now
// holds (in bytes, say). Items are taken a batch at a time, so the threads
// meet seldom; a batch whose slots pass limits.batch_size is finished by the
// calling thread as it emits them, so what waits to be emitted stays under
// batches per thread * (limits.batch_size + the largest slot), however many
// items there are.
//
// The run starts limits.threads threads and adds one, up to
// limits.most_threads, each time a batch is emitted whose thread waited for
// a quarter of its items or more: work that waits on a disk wants more
// threads than there are cores. Threads that cannot be started are done
// without: with none, the calling thread does all. An exception from any of
// the three, on any thread, stops every thread and leaves the call once they
// are joined; what was emitted before it stays emitted.
template <class Item, class Slot, class Context, class Take, class Make, class Emit>
void RunInOrder(const InOrderLimits& limits, Take take, Make make, Emit emit) {
  Context own;
  // The calling thread alone.
  const auto alone = [&] {
    Item item{};
    Slot slot{};
    while (take(item)) {
      make(own, item, slot);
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
    bool waited = false;    // that thread waited for a quarter of them or more
    bool done = false;      // that thread is through with it
  };
  const unsigned most_threads = std::max(limits.threads, limits.most_threads);
  std::vector<Batch> ring(most_threads * limits.batches);
  // The batches free to take into, the one freed last on top: a run on
  // few threads keeps using the few batches it has filled. And the batches
  // taken, in the order taken.
  std::vector<Batch*> free_batches;
  std::vector<Batch*> order(ring.size());
  free_batches.reserve(ring.size());
  for (Batch& b : ring) {
    b.items.resize(limits.batch);
    b.slots.resize(limits.batch);
    free_batches.push_back(&b);
  }
  std::mutex lock;
  std::condition_variable_any done;   // the next batch to emit may be done
  std::condition_variable_any freed;  // a batch may be free to take into
  std::size_t taken = 0;
  std::size_t emitted = 0;
  std::size_t ahead = 0;  // batches the threads running may take ahead of the one emitted
  bool all_taken = false;
  std::exception_ptr failure;  // the first a thread caught
  std::stop_source stop;       // ends every wait and every batch being made

  const auto work = [&] {
    try {
      Context context;
      const std::stop_token stopping = stop.get_token();
      for (;;) {
        Batch* batch = nullptr;
        {
          std::unique_lock guard(lock);
          const bool free = freed.wait(guard, stopping, [&] { return all_taken || taken < emitted + ahead; });
          if (!free || all_taken) return;
          // Taken under the lock, so the order taken is the order emitted;
          // the batch stays free until items are taken into it.
          batch = free_batches.back();
          batch->count = 0;
          while (batch->count < limits.batch && take(batch->items[batch->count])) ++batch->count;
          all_taken = batch->count < limits.batch;
          if (batch->count == 0) {
            done.notify_one();
            return;
          }
          free_batches.pop_back();
          order[taken % order.size()] = batch;
          ++taken;
        }
        // The batch is this thread's alone until it is marked done; what is
        // left of it the caller makes.
        std::size_t held = 0;
        batch->made = 0;
        const long waits = in_order::Waits();
        while (batch->made < batch->count && held <= limits.batch_size && !stopping.stop_requested()) {
          held += make(context, batch->items[batch->made], batch->slots[batch->made]);
          ++batch->made;
        }
        batch->waited = (in_order::Waits() - waits) * 4 >= static_cast<long>(std::max<std::size_t>(batch->made, 1));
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
  std::vector<std::jthread> pool;
  const auto start_thread = [&] {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      return false;  // the threads or the memory a process may have
    } catch (const std::bad_alloc&) {
      return false;
    }
    {
      const std::lock_guard guard(lock);
      ahead += limits.batches;
    }
    freed.notify_one();
    return true;
  };
  try {
    pool.reserve(most_threads);
    while (pool.size() < limits.threads && start_thread()) {
    }
    if (pool.empty()) return alone();
    bool may_add = true;
    const std::stop_token stopping = stop.get_token();
    for (;;) {
      Batch* batch = nullptr;
      bool more = false;  // items are left to take
      {
        std::unique_lock guard(lock);
        const auto next_done = [&] { return emitted < taken && order[emitted % order.size()]->done; };
        done.wait(guard, stopping, [&] { return next_done() || (all_taken && emitted == taken); });
        if (failure) std::rethrow_exception(failure);
        if (!next_done()) break;
        batch = order[emitted % order.size()];
        more = !all_taken;
      }
      // No thread touches a done batch until it is emitted.
      if (batch->waited && more && may_add && pool.size() < most_threads) may_add = start_thread();
      for (std::size_t i = 0; i < batch->count; ++i) {
        if (i >= batch->made) make(own, batch->items[i], batch->slots[i]);
        emit(batch->items[i], batch->slots[i]);
      }
      {
        const std::lock_guard guard(lock);
        batch->done = false;
        free_batches.push_back(batch);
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

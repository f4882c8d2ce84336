// Jobs run on worker threads ahead of a caller that takes their results in
// job order, a fixed ring of results at a time: job i's result lives in slot
// i % slots until the caller asks for a later job. A job's exception travels in
// its slot and is thrown to the caller when it asks for that job. With no
// worker, the caller runs each job itself when it asks for it.
#ifndef VORLIX_SRC_GRAPHML_ORDERED_POOL_HPP
#define VORLIX_SRC_GRAPHML_ORDERED_POOL_HPP

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vorlix::graphml_detail {

template <class Result>
class ordered_pool {
public:
  using job_function = std::function<void(std::size_t job, Result& result)>;

  ordered_pool(std::size_t jobs, unsigned workers, std::size_t slots_per_worker, job_function run)
      : job_count(jobs), run(std::move(run)), slots(std::max<std::size_t>(1, workers * slots_per_worker)) {
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i].turn = i;
    for (unsigned i = 0; i < workers && jobs > 0; ++i) threads.emplace_back([this] { work(); });
  }
  ordered_pool(const ordered_pool&) = delete;
  ordered_pool& operator=(const ordered_pool&) = delete;
  ~ordered_pool() {
    {
      const std::lock_guard<std::mutex> held(lock);
      stopping = true;
    }
    for (slot& each : slots) each.changed.notify_all();
    for (std::thread& thread : threads) thread.join();
  }

  // Job `job`'s result, valid until a later job is asked for; jobs are asked
  // for in increasing order, those skipped are let go.
  Result& get(std::size_t job) {
    if (threads.empty()) {
      Result& result = slots[0].result;
      run(job, result);
      return result;
    }
    std::unique_lock<std::mutex> held(lock);
    for (; released < job; ++released) {
      slot& done = slots[released % slots.size()];
      done.changed.wait(held, [&] { return done.ready && done.turn == released; });
      done.ready = false;
      done.failure = nullptr;
      done.turn += slots.size();
      // The worker of a later job may wait for this very slot.
      done.changed.notify_all();
    }
    slot& wanted = slots[job % slots.size()];
    wanted.changed.wait(held, [&] { return wanted.ready && wanted.turn == job; });
    if (wanted.failure) std::rethrow_exception(wanted.failure);
    return wanted.result;
  }

private:
  struct slot {
    std::size_t turn = 0;
    bool ready = false;
    Result result;
    std::exception_ptr failure;
    // Its worker and the caller wait here: one slot's change wakes no other.
    std::condition_variable changed;
  };

  void work() {
    for (;;) {
      std::unique_lock<std::mutex> held(lock);
      if (stopping || claimed == job_count) return;
      const std::size_t job = claimed++;
      slot& into = slots[job % slots.size()];
      into.changed.wait(held, [&] { return stopping || (into.turn == job && !into.ready); });
      if (stopping) return;
      held.unlock();
      std::exception_ptr failure;
      try {
        run(job, into.result);
      } catch (...) {
        failure = std::current_exception();
      }
      held.lock();
      into.failure = failure;
      into.ready = true;
      held.unlock();
      into.changed.notify_all();
    }
  }

  const std::size_t job_count;
  const job_function run;
  std::vector<slot> slots;  // made once: slots hold condition variables
  std::vector<std::thread> threads;
  std::size_t claimed = 0;
  std::size_t released = 0;
  bool stopping = false;
  std::mutex lock;
};

}  // namespace vorlix::graphml_detail

#endif

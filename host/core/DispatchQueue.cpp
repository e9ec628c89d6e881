#include "host/core/DispatchQueue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "host/core/Clock.h"

namespace host::core {
namespace {

// The thread that loaded the program is the main thread: static initialisation runs on it.
const std::thread::id mainThread = std::this_thread::get_id();
thread_local bool onWorker = false;

// One pool serves every global queue; quality of service only names the intent here. It also keeps
// the books of background work: work running on a worker and not blocked in a host wait, and the
// program's child processes in flight.
class WorkerPool {
 public:
  static WorkerPool& shared() {
    static WorkerPool pool;
    return pool;
  }

  void submit(std::function<void()> block) {
    {
      std::lock_guard lock(mutex_);
      if (workers_.empty()) start();
      queue_.push_back(std::move(block));
    }
    wake_.notify_one();
  }

  // A worker blocks in a host wait, or goes on after one.
  void park() { change(running_, -1); }
  void unpark() { change(running_, +1); }
  void childStarted() { change(children_, +1); }
  void childSettled() { change(children_, -1); }

  void setChildHooks(ChildProcessHooks hooks) {
    std::lock_guard lock(mutex_);
    childHooks_ = hooks;
  }
  ChildProcessHooks childHooks() {
    std::lock_guard lock(mutex_);
    return childHooks_;
  }

  bool settled() {
    void (*lookForDelayedChildren)() = nullptr;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty() && running_ == 0 && children_ == 0) return true;
      if (children_ > 0 && queue_.empty() && running_ == 0) lookForDelayedChildren = childHooks_.lookForDelayed;
    }
    // Only the children keep it from settling: one of them may be waiting for the clock now.
    if (lookForDelayedChildren) lookForDelayedChildren();
    std::lock_guard lock(mutex_);
    return queue_.empty() && running_ == 0 && children_ == 0;
  }

  void waitSettled() {
    for (;;) {
      if (settled()) return;
      std::unique_lock lock(mutex_);
      // Children are watched by looking, so the wait is short while any are in flight.
      settledChanged_.wait_for(lock, std::chrono::milliseconds(children_ > 0 ? 2 : 50));
    }
  }

  ~WorkerPool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_) worker.join();
  }

 private:
  void change(long& counter, long by) {
    {
      std::lock_guard lock(mutex_);
      counter += by;
    }
    settledChanged_.notify_all();
  }

  void start() {
    unsigned count = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { loop(); });
  }

  void loop() {
    onWorker = true;
    for (;;) {
      std::function<void()> block;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        block = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
      }
      block();
      change(running_, -1);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable settledChanged_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> workers_;
  long running_ = 0;
  long children_ = 0;
  ChildProcessHooks childHooks_;
  bool stopping_ = false;
};

}  // namespace

DispatchQueue& DispatchQueue::main() {
  static DispatchQueue queue(true);
  return queue;
}

DispatchQueue& DispatchQueue::global(QualityOfService) {
  static DispatchQueue queue(false);
  return queue;
}

void DispatchQueue::async(std::function<void()> block) { async(WorkItem::make(std::move(block))); }

void DispatchQueue::async(std::shared_ptr<WorkItem> work) {
  if (isMain_) {
    RunLoop::main().post(std::move(work));
  } else {
    WorkerPool::shared().submit([work = std::move(work)] { work->perform(); });
  }
}

void DispatchQueue::asyncAfter(double delay, std::function<void()> block) {
  asyncAfter(delay, WorkItem::make(std::move(block)));
}

void DispatchQueue::asyncAfter(double delay, std::shared_ptr<WorkItem> work) {
  if (isMain_) {
    RunLoop::main().post(std::move(work), delay);
  } else {
    // Delayed background work waits on the main run loop, then goes to the pool.
    RunLoop::main().post(
        WorkItem::make([work = std::move(work)] { WorkerPool::shared().submit([work] { work->perform(); }); }), delay);
  }
}

struct WorkGroup::Block {
  std::function<void()> run;
  bool taken = false;  // by the waiter or a worker; under the state's mutex
};

struct WorkGroup::State {
  std::mutex mutex;
  std::condition_variable finished;
  std::size_t running = 0;  // blocks workers have taken and not yet finished

  // Takes the block for the calling thread unless another has.
  bool take(Block& block) {
    std::lock_guard lock(mutex);
    return !std::exchange(block.taken, true);
  }
};

WorkGroup::WorkGroup() : state_(std::make_shared<State>()) {}

WorkGroup::~WorkGroup() { wait(); }

void WorkGroup::async(std::function<void()> block) {
  auto shared = std::make_shared<Block>();
  shared->run = std::move(block);
  blocks_.push_back(shared);
  // The worker holds the state, not the group: it may begin after the waiter has run its block.
  WorkerPool::shared().submit([state = state_, shared] {
    {
      std::lock_guard lock(state->mutex);
      if (std::exchange(shared->taken, true)) return;
      ++state->running;
    }
    shared->run();
    shared->run = nullptr;
    std::lock_guard lock(state->mutex);
    if (--state->running == 0) state->finished.notify_all();
  });
}

void WorkGroup::wait() {
  for (auto& block : blocks_)
    if (state_->take(*block)) {
      block->run();
      block->run = nullptr;
    }
  blocks_.clear();
  std::unique_lock lock(state_->mutex);
  state_->finished.wait(lock, [this] { return state_->running == 0; });
}

void waitForBackgroundWork() { WorkerPool::shared().waitSettled(); }

void finishBackgroundWork() {
  if (auto endAllChildren = WorkerPool::shared().childHooks().endAll) endAllChildren();
  for (;;) {
    waitForBackgroundWork();
    if (!RunLoop::main().runNextWakeUp(std::numeric_limits<double>::infinity())) return;
  }
}

void backgroundChildStarted() { WorkerPool::shared().childStarted(); }
void backgroundChildSettled() { WorkerPool::shared().childSettled(); }
void setChildProcessHooks(ChildProcessHooks hooks) { WorkerPool::shared().setChildHooks(hooks); }

// ---- Semaphore

struct Semaphore::State {
  struct Waiter {
    std::condition_variable woken;
    bool done = false;
    bool granted = false;
    // A worker's wait is taken off the books of running work while it blocks.
    bool counted = false;
  };
  std::mutex mutex;
  long value = 0;
  std::deque<std::shared_ptr<Waiter>> waiters;

  // Under `mutex`.
  void finish(const std::shared_ptr<Waiter>& waiter, bool granted) {
    waiter->done = true;
    waiter->granted = granted;
    // Counted again before the waiter runs, so settling never sees a gap.
    if (waiter->counted) WorkerPool::shared().unpark();
    waiter->woken.notify_all();
  }
};

Semaphore::Semaphore(long value) : state_(std::make_shared<State>()) { state_->value = value; }
Semaphore::~Semaphore() = default;

void Semaphore::signal() {
  std::lock_guard lock(state_->mutex);
  if (state_->waiters.empty()) {
    ++state_->value;
    return;
  }
  auto waiter = state_->waiters.front();
  state_->waiters.pop_front();
  state_->finish(waiter, true);
}

bool Semaphore::wait(double timeout) {
  auto state = state_;
  std::unique_lock lock(state->mutex);
  if (state->value > 0) {
    --state->value;
    return true;
  }
  auto waiter = std::make_shared<State::Waiter>();
  state->waiters.push_back(waiter);
  auto giveUp = [state, waiter] {
    if (waiter->done) return;
    auto& list = state->waiters;
    list.erase(std::remove(list.begin(), list.end(), waiter), list.end());
    state->finish(waiter, false);
  };

  if (!Clock::isVirtual()) {
    if (timeout < 0) {
      waiter->woken.wait(lock, [&] { return waiter->done; });
    } else if (!waiter->woken.wait_for(lock, std::chrono::duration<double>(timeout), [&] { return waiter->done; })) {
      giveUp();
    }
    return waiter->granted;
  }

  const double deadline = timeout < 0 ? std::numeric_limits<double>::infinity() : Clock::now() + timeout;
  std::shared_ptr<WorkItem> atDeadline;
  if (timeout >= 0) {
    atDeadline = WorkItem::make([state, giveUp] {
      std::lock_guard wakeLock(state->mutex);
      giveUp();
    });
    RunLoop::main().postWakeUp(atDeadline, deadline);
  }
  // A wait signalled before its deadline takes the deadline back: left scheduled, it would move the
  // clock for a later wait or `advance` that has nothing to do with it.
  auto ended = [&] {
    if (atDeadline && waiter->granted) RunLoop::main().removeWakeUp(atDeadline);
    return waiter->granted;
  };

  if (std::this_thread::get_id() != mainThread) {
    waiter->counted = onWorker;
    if (waiter->counted) WorkerPool::shared().park();
    waiter->woken.wait(lock, [&] { return waiter->done; });
    return ended();
  }

  // The main thread moves the clock itself: once background work has settled, it runs the next
  // wake-up (a delayed fake tool, this wait's own deadline) and nothing else.
  while (!waiter->done) {
    lock.unlock();
    const bool settled = WorkerPool::shared().settled();
    lock.lock();
    // Settling may have let the signal in: then no wake-up is this wait's to run.
    if (waiter->done) break;
    lock.unlock();
    const bool ran = settled && RunLoop::main().runNextWakeUp(deadline);
    lock.lock();
    if (waiter->done) break;
    if (!ran) waiter->woken.wait_for(lock, std::chrono::milliseconds(settled ? 20 : 1));
  }
  return ended();
}

void sleepFor(double seconds) {
  Semaphore never;
  never.wait(std::max(seconds, 0.0));
}

}  // namespace host::core

#include "host/core/DispatchQueue.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace host::core {
namespace {

// One pool serves every global queue; quality of service only names the intent here.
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
      ++outstanding_;
    }
    wake_.notify_one();
  }

  void waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return outstanding_ == 0; });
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
  void start() {
    unsigned count = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { loop(); });
  }

  void loop() {
    for (;;) {
      std::function<void()> block;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        block = std::move(queue_.front());
        queue_.pop_front();
      }
      block();
      {
        std::lock_guard lock(mutex_);
        --outstanding_;
        if (outstanding_ == 0) idle_.notify_all();
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> workers_;
  long outstanding_ = 0;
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

void waitForBackgroundWork() { WorkerPool::shared().waitIdle(); }

struct Semaphore::State {
  std::mutex mutex;
  std::condition_variable changed;
  long value;
};

Semaphore::Semaphore(long value) : state_(std::make_unique<State>()) { state_->value = value; }
Semaphore::~Semaphore() = default;

void Semaphore::signal() {
  {
    std::lock_guard lock(state_->mutex);
    ++state_->value;
  }
  state_->changed.notify_one();
}

bool Semaphore::wait(double timeout) {
  std::unique_lock lock(state_->mutex);
  auto ready = [this] { return state_->value > 0; };
  if (timeout < 0) {
    state_->changed.wait(lock, ready);
  } else if (!state_->changed.wait_for(lock, std::chrono::duration<double>(timeout), ready)) {
    return false;
  }
  --state_->value;
  return true;
}

}  // namespace host::core

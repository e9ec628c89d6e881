#pragma once

#include <functional>
#include <memory>

#include "host/core/RunLoop.h"

namespace host::core {

enum class QualityOfService { UserInteractive, UserInitiated, Default, Utility, Background };

// The main queue (work on the main run loop, in every mode) and the global queues (worker threads).
// Any thread may submit work.
class DispatchQueue {
 public:
  static DispatchQueue& main();
  static DispatchQueue& global(QualityOfService quality = QualityOfService::Default);

  void async(std::function<void()> block);
  void async(std::shared_ptr<WorkItem> work);
  void asyncAfter(double delay, std::function<void()> block);
  void asyncAfter(double delay, std::shared_ptr<WorkItem> work);

  bool isMain() const { return isMain_; }

 private:
  explicit DispatchQueue(bool isMain) : isMain_(isMain) {}
  bool isMain_;
};

// Blocks until no global-queue work is queued or running. The run loop calls it before virtual
// time moves, so results never depend on how fast the machine is. Main thread only.
void waitForBackgroundWork();

// A counting semaphore, as the platform's dispatch semaphore. Any thread.
class Semaphore {
 public:
  explicit Semaphore(long value = 0);
  ~Semaphore();
  void signal();
  // Waits up to `timeout` seconds of real time (forever when negative); false when it timed out.
  bool wait(double timeout = -1);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace host::core

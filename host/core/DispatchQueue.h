#pragma once

#include <functional>
#include <memory>
#include <vector>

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

// Blocks handed to the global queues as one group, which the thread that waits for them helps to
// run: `wait` runs itself each block that no worker has begun, then waits for those that are running,
// so it never waits for a worker busy with other work. One thread adds blocks and waits; the blocks
// run on any thread, several at once. Dropping the group waits for it.
class WorkGroup {
 public:
  WorkGroup();
  ~WorkGroup();
  WorkGroup(const WorkGroup&) = delete;
  WorkGroup& operator=(const WorkGroup&) = delete;

  void async(std::function<void()> block);
  void wait();

 private:
  struct Block;
  struct State;
  std::shared_ptr<State> state_;
  std::vector<std::shared_ptr<Block>> blocks_;  // added and not yet waited for
};

// Blocks until background work is settled: no global-queue work is queued or running, except work
// blocked in a host wait (a semaphore or a sleep), and no child process of the program is in
// flight (host/process). The run loop calls it before virtual time moves, so results never depend
// on how fast the machine is. Main thread only.
void waitForBackgroundWork();

// Ends the program's child processes and lets every host wait run out, each at its deadline, until
// background work has settled with nothing left to wake: what an ended program leaves behind
// finishes. Main thread.
void finishBackgroundWork();

// The program's child processes in flight are background work (host/process): one started, or woke
// from waiting for the clock; one ended, or began waiting for the clock. Any thread.
void backgroundChildStarted();
void backgroundChildSettled();

// How settling reaches the program's child processes, handed in by whatever starts them before it
// counts its first child: `lookForDelayed` asks whether a child in flight is now waiting for the clock
// (it then settles), `endAll` ends every child still running and waits until each has been reaped.
// Either may be null. Settling calls them on the main thread. Any thread.
struct ChildProcessHooks {
  void (*lookForDelayed)() = nullptr;
  void (*endAll)() = nullptr;
};
void setChildProcessHooks(ChildProcessHooks hooks);

// A counting semaphore, as the platform's dispatch semaphore, on the host's clock. Any thread.
class Semaphore {
 public:
  explicit Semaphore(long value = 0);
  ~Semaphore();
  void signal();
  // Waits up to `timeout` seconds of the host's clock (forever when negative); false when it timed
  // out. With the virtual clock a worker thread waiting here counts as settled, and the deadline
  // passes when the run loop moves the clock to it; the main thread waiting here moves the clock
  // itself, once background work has settled, running nothing but the desktop's wake-ups on the way.
  bool wait(double timeout = -1);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Sleeps the calling thread for that many seconds of the host's clock, as a semaphore wait that
// times out. Any thread.
void sleepFor(double seconds);

}  // namespace host::core

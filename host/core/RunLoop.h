#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "host/core/Date.h"

namespace host::core {

enum class RunLoopMode : std::uint8_t { Default = 1, EventTracking = 2, ModalPanel = 4 };

// A set of run-loop modes. `common()` is the platform's common modes: default, event tracking and
// modal panel.
class Modes {
 public:
  constexpr Modes() = default;
  constexpr Modes(RunLoopMode mode) : bits_(static_cast<std::uint8_t>(mode)) {}  // NOLINT
  static constexpr Modes common() { return Modes(7); }
  constexpr bool contains(RunLoopMode mode) const { return (bits_ & static_cast<std::uint8_t>(mode)) != 0; }
  constexpr Modes operator|(Modes other) const { return Modes(bits_ | other.bits_); }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr bool operator==(const Modes&) const = default;

 private:
  constexpr explicit Modes(int bits) : bits_(static_cast<std::uint8_t>(bits)) {}
  std::uint8_t bits_ = 0;
};

// A one-shot or repeating timer. The run loop keeps a scheduled timer alive until it is invalidated
// (a one-shot timer invalidates itself after firing). Main thread only.
class Timer : public std::enable_shared_from_this<Timer> {
 public:
  using Block = std::function<void(Timer&)>;

  static std::shared_ptr<Timer> make(double interval, bool repeats, Block block);
  // A timer first due at a wall-clock date rather than one interval after it is added (at once when
  // the date has passed by then); a repeating one then keeps that phase.
  static std::shared_ptr<Timer> make(Date fireDate, double interval, bool repeats, Block block);
  // Makes a timer and adds it to the main run loop in the default mode, as the platform's scheduled
  // timers are.
  static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Block block);

  void invalidate();
  bool isValid() const { return valid_; }
  double interval() const { return interval_; }
  bool repeats() const { return repeats_; }
  // When the timer next falls due; meaningful once it has been added to a run loop.
  double fireDate() const { return fireDate_; }

 private:
  friend class RunLoop;
  Timer(double interval, bool repeats, Block block);

  double interval_;
  bool repeats_;
  Block block_;
  bool valid_ = true;
  double fireDate_ = 0;
  std::optional<Date> firstFireDate_;
  Modes modes_;
  std::uint64_t entryID_ = 0;
};

// A unit of main-queue work that can be cancelled before it runs.
class WorkItem {
 public:
  static std::shared_ptr<WorkItem> make(std::function<void()> block);
  void cancel();
  bool isCancelled() const;
  void perform();

 private:
  explicit WorkItem(std::function<void()> block) : block_(std::move(block)) {}
  std::function<void()> block_;
  mutable std::mutex mutex_;
  bool cancelled_ = false;
};

// An input source of a run loop (an event tap's port). It delivers only while the loop runs in one
// of the modes it was added in.
class RunLoopSource {
 public:
  Modes modes() const { return modes_; }
  bool isValid() const { return valid_; }
  void invalidate() { valid_ = false; }

 private:
  friend class RunLoop;
  Modes modes_;
  bool valid_ = true;
};

// Input that the run loop reads without blocking each time it runs, in every mode (a file watch's
// pending events); what it reads it hands on as main-queue work.
class PolledInput {
 public:
  virtual ~PolledInput() = default;
  virtual void poll() = 0;
};

// The main thread's run loop: timers in chosen modes and main-queue work (which runs in every
// mode), in order of due time and, at one instant, in the order they were scheduled. Nested runs
// in another mode are how modal loops work. Everything except `post` is for the main thread.
class RunLoop {
 public:
  static RunLoop& main();

  // The mode of the innermost running loop; the default mode when none runs.
  RunLoopMode currentMode() const;
  // How many runs are nested now (0 when the loop is not running).
  int depth() const;

  // Schedules the timer one interval from now (or at its first fire date) in these modes; adding it
  // again widens its modes.
  void addTimer(const std::shared_ptr<Timer>& timer, Modes modes);

  void addSource(const std::shared_ptr<RunLoopSource>& source, Modes modes);
  void removeSource(const std::shared_ptr<RunLoopSource>& source, Modes modes);
  // Whether the source delivers in the mode the loop runs in now.
  bool sourceIsLive(const RunLoopSource& source) const;

  // Adds input to read each time the loop runs; the loop holds it weakly, so it goes when its owner
  // lets go of it.
  void addPolledInput(const std::weak_ptr<PolledInput>& input);

  // Main-queue work, due after `delay` seconds. Any thread may call it.
  void post(std::shared_ptr<WorkItem> work, double delay = 0.0);

  // Runs the loop in `mode` until `done` answers true, `stop` ends this run, the application ends
  // every run, or nothing is left to do: with the virtual clock, when nothing is due and the driver
  // (if any) has nothing more; with the real clock, only when stopped.
  void run(RunLoopMode mode, const std::function<bool()>& done = {});
  // Ends the innermost run.
  void stop();
  // Ends every run, now and until `reset`; used when the application terminates.
  void stopAll();
  bool isStoppedForGood() const;

  // Lets background work in flight finish, then runs everything due now that the current mode
  // allows, until nothing is due.
  void settle();
  // Moves the virtual clock forward, running what falls due on the way, each at its own time, in
  // the current mode; then settles. A nested run that begins on the way (a modal loop a timer opens)
  // passes the rest of the time itself, in its own mode, before it asks its driver for more.
  void advance(double seconds);

  // A wake-up on the virtual clock (a delayed fake tool going on, a waiter's deadline): main-queue
  // work due at the time `due`, which a main-thread host wait may also run (`runNextWakeUp`). Any
  // thread.
  void postWakeUp(std::shared_ptr<WorkItem> work, double due);
  // Runs the earliest wake-up due at or before `deadline`, moving the virtual clock to its time and
  // running nothing else; false when there is none. Main thread, from inside a host wait.
  bool runNextWakeUp(double deadline);
  // Takes back a wake-up that has not run, so that a wait which ended early leaves nothing
  // scheduled. Any thread.
  void removeWakeUp(const std::shared_ptr<WorkItem>& work);

  // Moves the virtual clock forward without running anything: what falls due runs on the next turn.
  // The simulated desktop charges the time an application takes to answer this way.
  void passTime(double seconds);

  // Called by `run` when it is idle: runs one more step of outside input (a script line) and
  // answers false when there is none. The runner installs it; nested runs call it too.
  void setDriver(std::function<bool()> driver);

  // Forgets every timer, all pending work, the polled input, the driver and the stop state. Tests
  // only.
  void reset();

 private:
  friend class Timer;
  struct Entry;
  RunLoop() = default;
  bool runOneDue(RunLoopMode mode);
  void pollInput();
  std::optional<double> nextDue(RunLoopMode mode) const;
  void insertLocked(double due, Modes modes, std::shared_ptr<Timer> timer, std::shared_ptr<WorkItem> work);

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Entry>> entries_;  // sorted by due time, then sequence
  std::uint64_t nextSequence_ = 1;
  std::vector<RunLoopMode> modeStack_;
  std::vector<bool> stopFlags_;
  bool stoppedForGood_ = false;
  std::function<bool()> driver_;
  std::vector<std::weak_ptr<PolledInput>> polledInput_;
  // The time an `advance` is moving to, and how deeply nested the runs were when it began.
  std::optional<double> advanceTarget_;
  std::size_t advanceDepth_ = 0;
  // Passes the rest of an advance that a run nested inside it has not yet passed: runs what falls
  // due in `mode` on the way. False when there is none.
  bool continueAdvance(RunLoopMode mode);
  std::condition_variable_any wake_;
};

}  // namespace host::core

/*
 * Runs timers and queued work from one list sorted by due time, on a real or a virtual clock.
 * Adding and posting insert entries; `run` and `settle` take them out one at a time through
 * `runOneDue`, which moves no clock itself. Virtual time moves in `advance`, `continueAdvance`,
 * `runNextWakeUp` and `passTime`, the first two stepping from one due time to the next. `mutex_`
 * guards the list and is not recursive, so blocks, polled input and the driver are called with it
 * released.
 */
#include "host/core/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "host/core/Clock.h"
#include "host/core/DispatchQueue.h"

namespace host::core {

// One scheduled run of either a timer or a work item; the other pointer is null. A repeating timer
// gets a new entry for each firing.
struct RunLoop::Entry {
  double due;
  std::uint64_t sequence;
  Modes modes;
  std::shared_ptr<Timer> timer;
  std::shared_ptr<WorkItem> work;
  bool wakeUp = false;
};

// ---- Timer

Timer::Timer(double interval, bool repeats, Block block)
    : interval_(interval), repeats_(repeats), block_(std::move(block)) {}

std::shared_ptr<Timer> Timer::make(double interval, bool repeats, Block block) {
  return std::shared_ptr<Timer>(new Timer(interval, repeats, std::move(block)));
}

std::shared_ptr<Timer> Timer::make(Date fireDate, double interval, bool repeats, Block block) {
  auto timer = make(interval, repeats, std::move(block));
  timer->firstFireDate_ = fireDate;
  return timer;
}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Block block) {
  auto timer = make(interval, repeats, std::move(block));
  RunLoop::main().addTimer(timer, RunLoopMode::Default);
  return timer;
}

void Timer::invalidate() {
  if (!valid_) return;
  valid_ = false;
  // The run loop lets go of an invalidated timer; its block (and what it captured) goes with it.
  auto& loop = RunLoop::main();
  std::vector<std::shared_ptr<RunLoop::Entry>> dropped;
  {
    std::lock_guard lock(loop.mutex_);
    auto& entries = loop.entries_;
    for (auto it = entries.begin(); it != entries.end();) {
      if ((*it)->timer.get() == this) {
        dropped.push_back(std::move(*it));
        it = entries.erase(it);
      } else {
        ++it;
      }
    }
    entryID_ = 0;
  }
  // The block is released outside the lock: what it owns may touch the run loop as it goes.
  auto block = std::move(block_);
}

// ---- WorkItem

std::shared_ptr<WorkItem> WorkItem::make(std::function<void()> block) {
  return std::shared_ptr<WorkItem>(new WorkItem(std::move(block)));
}

void WorkItem::cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
}

bool WorkItem::isCancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

// The lock is held only for the check, so the block may cancel its own item; a cancel that comes
// after the check does not stop this run.
void WorkItem::perform() {
  if (isCancelled()) return;
  if (block_) block_();
}

// ---- RunLoop

RunLoop& RunLoop::main() {
  static RunLoop loop;
  return loop;
}

RunLoopMode RunLoop::currentMode() const {
  std::lock_guard lock(mutex_);
  return modeStack_.empty() ? RunLoopMode::Default : modeStack_.back();
}

int RunLoop::depth() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(modeStack_.size());
}

// The caller holds `mutex_`. Two entries due at 5.0 with sequences 3 and 4 stay in that order,
// because the search compares the sequence when the times are equal.
void RunLoop::insertLocked(double due, Modes modes, std::shared_ptr<Timer> timer, std::shared_ptr<WorkItem> work) {
  auto entry = std::make_shared<Entry>(Entry{due, nextSequence_++, modes, std::move(timer), std::move(work)});
  auto position = std::upper_bound(entries_.begin(), entries_.end(), entry, [](const auto& a, const auto& b) {
    return a->due < b->due || (a->due == b->due && a->sequence < b->sequence);
  });
  // Sequences start at 1, so an `entryID_` of 0 means that the timer has no entry. This must come
  // before the move below, which leaves `entry` null.
  if (entry->timer) entry->timer->entryID_ = entry->sequence;
  entries_.insert(position, std::move(entry));
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer, Modes modes) {
  if (!timer || !timer->valid_) return;
  // Read before the lock: the wall clock has a lock of its own.
  std::optional<double> firstDue;
  // If virtual zero is reference second 1000, a date of 1030 is due at 30. On the real clock, a
  // date 30 seconds ahead when the clock reads 200 is due at 230.
  if (timer->firstFireDate_) {
    const double date = timer->firstFireDate_->timeIntervalSinceReferenceDate();
    // On the virtual clock the wall clock is a fixed offset from it, so the due time is exact.
    firstDue = Clock::isVirtual() ? date - WallClock::atVirtualZero().timeIntervalSinceReferenceDate()
                                  : Clock::now() + (date - Date::now().timeIntervalSinceReferenceDate());
  }
  std::lock_guard lock(mutex_);
  if (stoppedForGood_) return;
  // A timer that already has an entry keeps its due time; only its modes widen.
  if (timer->entryID_ != 0) {
    timer->modes_ = timer->modes_ | modes;
    for (auto& entry : entries_)
      if (entry->timer == timer) entry->modes = timer->modes_;
    return;
  }
  timer->modes_ = modes;
  const double now = Clock::now();
  // A first date already past becomes due now, and a negative interval counts as zero.
  timer->fireDate_ = firstDue ? std::max(*firstDue, now) : now + std::max(timer->interval_, 0.0);
  insertLocked(timer->fireDate_, modes, timer, nullptr);
}

// The loop keeps no list of sources: the modes are stored in the source itself, where
// `sourceIsLive` reads them.
void RunLoop::addSource(const std::shared_ptr<RunLoopSource>& source, Modes modes) {
  if (source) source->modes_ = source->modes_ | modes;
}

// Rebuilds the set from the modes that stay: a source in all three (1, 2 and 4) that is removed
// from event tracking (2) keeps 1 and 4.
void RunLoop::removeSource(const std::shared_ptr<RunLoopSource>& source, Modes modes) {
  if (!source) return;
  std::uint8_t bits = 0;
  for (auto mode : {RunLoopMode::Default, RunLoopMode::EventTracking, RunLoopMode::ModalPanel})
    if (source->modes_.contains(mode) && !modes.contains(mode)) bits |= static_cast<std::uint8_t>(mode);
  Modes kept;
  for (auto mode : {RunLoopMode::Default, RunLoopMode::EventTracking, RunLoopMode::ModalPanel})
    if (bits & static_cast<std::uint8_t>(mode)) kept = kept | mode;
  source->modes_ = kept;
}

// Call this with `mutex_` free: `isStoppedForGood` and `currentMode` each lock it.
bool RunLoop::sourceIsLive(const RunLoopSource& source) const {
  return source.valid_ && !isStoppedForGood() && source.modes_.contains(currentMode());
}

void RunLoop::post(std::shared_ptr<WorkItem> work, double delay) {
  {
    std::lock_guard lock(mutex_);
    if (stoppedForGood_) return;
    insertLocked(Clock::now() + std::max(delay, 0.0), Modes::common(), nullptr, std::move(work));
  }
  wake_.notify_all();
}

// Unlike the delay given to `post`, `due` is a time on the clock. The entry is marked under the
// same lock that inserted it, so no other thread can find it unmarked or take the next sequence
// number in between.
void RunLoop::postWakeUp(std::shared_ptr<WorkItem> work, double due) {
  {
    std::lock_guard lock(mutex_);
    if (stoppedForGood_) return;
    insertLocked(std::max(due, Clock::now()), Modes::common(), nullptr, std::move(work));
    // The newest entry of that time and sequence is the one just made.
    for (auto& entry : entries_)
      if (entry->sequence == nextSequence_ - 1) entry->wakeUp = true;
  }
  wake_.notify_all();
}

// Ordinary entries are stepped over and stay queued, even when the clock passes them. With work
// due at 2, a wake-up at 3 and a deadline of 5, the clock moves to 3, the wake-up runs, and the
// work is left for a later turn of the loop.
bool RunLoop::runNextWakeUp(double deadline) {
  std::shared_ptr<Entry> entry;
  {
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end() && (*it)->due <= deadline; ++it) {
      if (!(*it)->wakeUp) continue;
      entry = *it;
      entries_.erase(it);
      break;
    }
    if (!entry) return false;
  }
  if (Clock::isVirtual() && entry->due > Clock::now()) Clock::setVirtualNow(entry->due);
  entry->work->perform();
  return true;
}

void RunLoop::removeWakeUp(const std::shared_ptr<WorkItem>& work) {
  // Declared before the lock so that it is destroyed after it: the entry is let go once the mutex
  // is free.
  std::shared_ptr<Entry> dropped;
  std::lock_guard lock(mutex_);
  auto found = std::find_if(entries_.begin(), entries_.end(),
                            [&](const auto& entry) { return entry->wakeUp && entry->work == work; });
  if (found == entries_.end()) return;
  dropped = std::move(*found);
  entries_.erase(found);
}

std::optional<double> RunLoop::nextDue(RunLoopMode mode) const {
  std::lock_guard lock(mutex_);
  for (const auto& entry : entries_)
    if (entry->modes.contains(mode)) return entry->due;
  return std::nullopt;
}

void RunLoop::addPolledInput(const std::weak_ptr<PolledInput>& input) {
  std::lock_guard lock(mutex_);
  polledInput_.push_back(input);
}

void RunLoop::pollInput() {
  std::vector<std::shared_ptr<PolledInput>> live;
  {
    std::lock_guard lock(mutex_);
    if (polledInput_.empty()) return;
    std::erase_if(polledInput_, [](const auto& input) { return input.expired(); });
    // The strong references keep each input alive through its `poll`, even if its owner lets go of
    // it meanwhile.
    for (const auto& input : polledInput_)
      if (auto held = input.lock()) live.push_back(std::move(held));
  }
  // Read outside the lock: what is read is posted to this loop.
  for (const auto& input : live) input->poll();
}

bool RunLoop::runOneDue(RunLoopMode mode) {
  pollInput();
  std::shared_ptr<Entry> entry;
  {
    std::lock_guard lock(mutex_);
    const double now = Clock::now();
    // The list is sorted, so the search can end at the first entry that is not yet due; entries
    // for other modes are passed over and stay queued.
    for (auto it = entries_.begin(); it != entries_.end() && (*it)->due <= now; ++it) {
      if (!(*it)->modes.contains(mode)) continue;
      entry = *it;
      entries_.erase(it);
      break;
    }
    if (!entry) return false;
    if (entry->timer) entry->timer->entryID_ = 0;
  }
  if (entry->work) {
    entry->work->perform();
    return true;
  }
  auto timer = entry->timer;
  if (!timer->valid_) return true;
  // Cleared before the block runs, so inside its own block a one-shot timer already reads as
  // invalid and `addTimer` refuses it.
  if (!timer->repeats_) timer->valid_ = false;
  // The block runs from a copy: it may invalidate its own timer, which lets go of the original.
  if (auto block = timer->block_) block(*timer);
  if (timer->repeats_ && timer->valid_) {
    // A repeating timer keeps its phase; fire dates missed while the loop was busy are skipped.
    const double interval = std::max(timer->interval_, 0.0001);
    const double now = Clock::now();
    double next = entry->due + interval;
    // With a firing due at 10, an interval of 2 and the clock at 15, `next` starts at 12 and gains
    // 2 * floor(1.5 + 1) = 4, which gives 16: later than now and still in phase.
    if (next <= now) next += interval * std::floor((now - next) / interval + 1.0);
    std::lock_guard lock(mutex_);
    // The block may have added the timer again itself; a nonzero `entryID_` then keeps it from
    // being scheduled twice.
    if (!stoppedForGood_ && timer->entryID_ == 0) {
      timer->fireDate_ = next;
      insertLocked(next, timer->modes_, timer, nullptr);
    }
  } else if (!timer->repeats_) {
    timer->block_ = nullptr;
  }
  return true;
}

void RunLoop::run(RunLoopMode mode, const std::function<bool()>& done) {
  {
    std::lock_guard lock(mutex_);
    if (stoppedForGood_) return;
    modeStack_.push_back(mode);
    stopFlags_.push_back(false);
  }
  // This run's own place in the stack; nested runs push and pop above it.
  const auto frame = stopFlags_.size() - 1;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stoppedForGood_ || stopFlags_[frame]) break;
    }
    if (done && done()) break;
    // Workers may still post to this loop, so they settle before the list is read; otherwise what
    // runs next would depend on their speed.
    if (Clock::isVirtual()) waitForBackgroundWork();
    if (runOneDue(mode)) continue;
    if (continueAdvance(mode)) continue;
    if (driver_) {
      // Called through a copy, since a driver may replace or clear `driver_` while it runs.
      auto driver = driver_;
      if (driver()) continue;
      break;
    }
    if (Clock::isVirtual()) break;
    std::unique_lock lock(mutex_);
    // Checked again under the lock that the wait releases, so a stop made since the top of the
    // loop is not slept through.
    if (stoppedForGood_ || stopFlags_[frame]) break;
    std::optional<double> next;
    for (const auto& entry : entries_)
      if (entry->modes.contains(mode)) {
        next = entry->due;
        break;
      }
    const double wait = next ? std::max(0.0, *next - Clock::now()) : 0.25;
    // Sleeps a quarter of a second at most, because polled input and `done` do not signal `wake_`
    // and have to be looked at again.
    wake_.wait_for(lock, std::chrono::duration<double>(std::min(wait, 0.25)));
  }
  std::lock_guard lock(mutex_);
  if (!modeStack_.empty()) {
    modeStack_.pop_back();
    stopFlags_.pop_back();
  }
}

void RunLoop::stop() {
  {
    std::lock_guard lock(mutex_);
    // Only the innermost run is flagged, and it ends when it next checks. With no run active the
    // call leaves nothing behind for a later one.
    if (!stopFlags_.empty()) stopFlags_.back() = true;
  }
  wake_.notify_all();
}

void RunLoop::stopAll() {
  std::vector<std::shared_ptr<Entry>> dropped;
  {
    std::lock_guard lock(mutex_);
    stoppedForGood_ = true;
    for (auto&& flag : stopFlags_) flag = true;
    dropped.swap(entries_);
    for (auto& entry : dropped)
      if (entry->timer) entry->timer->entryID_ = 0;
  }
  wake_.notify_all();
  // `dropped` releases the blocks outside the lock; they may own timers of their own.
}

bool RunLoop::isStoppedForGood() const {
  std::lock_guard lock(mutex_);
  return stoppedForGood_;
}

void RunLoop::settle() {
  const RunLoopMode mode = currentMode();
  for (;;) {
    // Work that runs may start more background work, so each look at the list follows a wait; it
    // returns only when two looks in a row find nothing due.
    waitForBackgroundWork();
    if (!runOneDue(mode)) {
      waitForBackgroundWork();
      if (!runOneDue(mode)) return;
    }
  }
}

void RunLoop::advance(double seconds) {
  if (!Clock::isVirtual()) return;
  const double target = Clock::now() + std::max(seconds, 0.0);
  const RunLoopMode mode = currentMode();
  // Saved and put back at the end, so an `advance` called from a block on the way does not lose
  // the outer one's target.
  const auto outerTarget = std::exchange(advanceTarget_, target);
  const auto outerDepth = std::exchange(advanceDepth_, static_cast<std::size_t>(depth()));
  for (;;) {
    settle();
    auto next = nextDue(mode);
    // Advancing 5 seconds from 0 with a timer every 2 seconds stops the clock at 2 and 4; the next
    // firing, at 6, lies beyond the target, so the clock then goes straight to 5.
    if (!next || *next > target) break;
    if (*next > Clock::now()) Clock::setVirtualNow(*next);
  }
  // A nested run may have passed the time already, and more besides.
  if (Clock::now() < target) Clock::setVirtualNow(target);
  advanceTarget_ = outerTarget;
  advanceDepth_ = outerDepth;
  settle();
}

// Applies only to runs nested deeper than the `advance` itself. At 3 with a target of 10, an entry
// due at 7 moves the clock to 7, while one due at 12 moves it to 10; true sends `run` round again
// to run what is now due. Once the target is reached it is cleared, so later turns go on to the
// driver.
bool RunLoop::continueAdvance(RunLoopMode mode) {
  if (!advanceTarget_ || static_cast<std::size_t>(depth()) <= advanceDepth_) return false;
  const double target = *advanceTarget_;
  if (Clock::now() >= target) {
    advanceTarget_.reset();
    return false;
  }
  auto next = nextDue(mode);
  Clock::setVirtualNow(next && *next <= target ? std::max(*next, Clock::now()) : target);
  return true;
}

void RunLoop::passTime(double seconds) {
  if (Clock::isVirtual() && seconds > 0) Clock::setVirtualNow(Clock::now() + seconds);
}

void RunLoop::setDriver(std::function<bool()> driver) { driver_ = std::move(driver); }

// Timers that are dropped get an `entryID_` of 0, so they can be added again. The entries are
// released on return, outside the lock and after the driver has gone.
void RunLoop::reset() {
  std::vector<std::shared_ptr<Entry>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(entries_);
    for (auto& entry : dropped)
      if (entry->timer) entry->timer->entryID_ = 0;
    modeStack_.clear();
    stopFlags_.clear();
    polledInput_.clear();
    stoppedForGood_ = false;
    nextSequence_ = 1;
  }
  driver_ = nullptr;
}

}  // namespace host::core

/*
 * Exercises the main run loop on virtual time, together with its timers, the dispatch queues, work
 * groups and nested runs. Tests schedule callbacks that record what ran, move time with advance or
 * let work finish with settle, then compare the order, the count or the clock reading. Loop, clock
 * and queues are shared by the whole process, so the fixture resets the host around each test.
 * Callbacks capture the test's locals by reference, so repeating timers are invalidated and
 * drivers are cleared before a test returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "host/core/Clock.h"
#include "host/core/Date.h"
#include "host/core/DispatchQueue.h"
#include "host/core/RunLoop.h"
#include "sim/Desktop.h"

namespace run_loop_test {

using host::core::Clock;
using host::core::DispatchQueue;
using host::core::Modes;
using host::core::RunLoop;
using host::core::RunLoopMode;
using host::core::Timer;

namespace {

class RunLoopTest : public ::testing::Test {
 protected:
  // Expected clock readings such as 0.75 or 18 are absolute, so each test has to begin at virtual
  // time 0 with nothing left over from the one before.
  void SetUp() override { sim::resetHost(); }
  void TearDown() override { sim::resetHost(); }
  RunLoop& loop = RunLoop::main();
};

TEST_F(RunLoopTest, EventTrackingTimerWaitsInDefaultModeAndFiresInNestedTrackingLoop) {
  std::vector<std::string> fired;
  auto tracking = Timer::make(0.5, false, [&](Timer&) { fired.push_back("tracking"); });
  auto common = Timer::make(0.5, false, [&](Timer&) { fired.push_back("common"); });
  loop.addTimer(tracking, RunLoopMode::EventTracking);
  loop.addTimer(common, Modes::common());

  // Both timers fall due at 0.5, but a plain advance serves the default mode, which the common
  // modes include and event tracking alone does not. The tracking timer is passed over, not lost.
  loop.advance(1.0);
  EXPECT_EQ(fired, std::vector<std::string>{"common"});
  EXPECT_TRUE(tracking->isValid());

  // A nested event-tracking loop, as a pop-up menu runs one.
  loop.run(RunLoopMode::EventTracking);
  // The overdue timer fires as soon as a loop runs in its mode, without any further advance.
  // Having fired once, a non-repeating timer is no longer valid.
  EXPECT_EQ(fired, (std::vector<std::string>{"common", "tracking"}));
  EXPECT_FALSE(tracking->isValid());
}

TEST_F(RunLoopTest, CommonModesTimerFiresInEveryMode) {
  int count = 0;
  auto timer = Timer::make(0.25, true, [&](Timer&) { ++count; });
  loop.addTimer(timer, Modes::common());
  // Fires at 0.25 and at 0.5, so work due exactly at the end of the advance is included.
  loop.advance(0.5);
  EXPECT_EQ(count, 2);
  bool advanced = false;
  // The callback ends the run by returning true. Advancing inside it passes time in event-tracking
  // mode, where the timer fires at 0.75 and 1.0 and brings the count to 4. The flag keeps a
  // repeated call from advancing twice.
  loop.run(RunLoopMode::EventTracking, [&] {
    if (!advanced) loop.advance(0.5);
    advanced = true;
    return advanced;
  });
  EXPECT_EQ(count, 4);
  timer->invalidate();
}

TEST_F(RunLoopTest, WorkDueAtOneInstantRunsInSchedulingOrder) {
  std::vector<std::string> order;
  // A, B and C share the due time 1.0 and differ in kind and mode, so only the order of scheduling
  // can separate them. D goes first because 0.5 is earlier.
  loop.addTimer(Timer::make(1.0, false, [&](Timer&) { order.push_back("timer A"); }), RunLoopMode::Default);
  DispatchQueue::main().asyncAfter(1.0, [&] { order.push_back("after B"); });
  loop.addTimer(Timer::make(1.0, false, [&](Timer&) { order.push_back("timer C"); }), Modes::common());
  DispatchQueue::main().asyncAfter(0.5, [&] {
    order.push_back("after D");
    // Due at 1.0 as well, but scheduled after the others.
    DispatchQueue::main().asyncAfter(0.5, [&] { order.push_back("after E"); });
  });
  loop.advance(2.0);
  EXPECT_EQ(order, (std::vector<std::string>{"after D", "timer A", "after B", "timer C", "after E"}));
}

TEST_F(RunLoopTest, TimersRunAtTheirOwnTimeWhileTheClockAdvances) {
  std::vector<double> times;
  // During a callback the clock reads the timer's due time, not the end of the advance.
  // Invalidating from inside the third call, at 2.25, prevents the one that would follow at 3.0,
  // although the advance goes on to 10.
  auto timer = Timer::make(0.75, true, [&](Timer& t) {
    times.push_back(Clock::now());
    if (times.size() == 3) t.invalidate();
  });
  loop.addTimer(timer, RunLoopMode::Default);
  loop.advance(10);
  EXPECT_EQ(times, (std::vector<double>{0.75, 1.5, 2.25}));
  EXPECT_DOUBLE_EQ(Clock::now(), 10);
}

TEST_F(RunLoopTest, ATimerWithAFirstFireDateKeepsThatPhase) {
  // Virtual time 0 stands for 10:15:42 wall-clock time.
  ASSERT_TRUE(host::core::WallClock::set(host::core::Date(803207742), "Europe/London"));
  // Moves the clock off zero, so that firing at once is seen as 0.5 and can't be mistaken for a
  // default value.
  loop.advance(0.5);
  std::vector<double> minutes, late;
  auto everyMinute =
      Timer::make(host::core::Date(803207760), 60, true, [&](Timer&) { minutes.push_back(Clock::now()); });
  // A date already passed falls due at once.
  auto passed = Timer::make(host::core::Date(803207700), 1, false, [&](Timer&) { late.push_back(Clock::now()); });
  loop.addTimer(everyMinute, Modes::common());
  loop.addTimer(passed, RunLoopMode::Default);
  // 803207760 lies 18 seconds after the date set for time 0. Repeats add 60 to that phase, giving
  // 78 and 138; the next, 198, is past the end at 150.5.
  EXPECT_DOUBLE_EQ(everyMinute->fireDate(), 18);
  loop.advance(150);
  EXPECT_EQ(minutes, (std::vector<double>{18, 78, 138}));
  EXPECT_EQ(late, std::vector<double>{0.5});
  everyMinute->invalidate();
}

TEST_F(RunLoopTest, CancelledWorkAndInvalidatedTimersDoNotRun) {
  int runs = 0;
  auto work = host::core::WorkItem::make([&] { ++runs; });
  DispatchQueue::main().asyncAfter(0.1, work);
  auto timer = Timer::scheduled(0.1, false, [&](Timer&) { ++runs; });
  work->cancel();
  timer->invalidate();
  loop.advance(1);
  EXPECT_EQ(runs, 0);
}

TEST_F(RunLoopTest, SettleWaitsForBackgroundWorkAndItsResults) {
  // Worker blocks may run at the same time, so their sum is atomic. The plain counter is enough
  // for deliveries because those run on the main queue.
  std::atomic<int> computed{0};
  int delivered = 0;
  for (int i = 0; i < 20; ++i) {
    DispatchQueue::global(host::core::QualityOfService::Utility).async([&, i] {
      computed += i;
      DispatchQueue::main().async([&] { ++delivered; });
    });
  }
  // Settling has to cover the blocks that workers post back to the main queue as well as the
  // workers themselves. The indices 0 to 19 add up to 190.
  loop.settle();
  EXPECT_EQ(computed.load(), 190);
  EXPECT_EQ(delivered, 20);
}

TEST_F(RunLoopTest, AWorkGroupRunsEveryBlockOnceBeforeItsWaitEndsOnAnyThread) {
  auto everyBlockOnce = [](std::size_t blocks) {
    // One counter per block shows a block that ran twice even when another was skipped, which a
    // single total would hide.
    std::vector<std::atomic<int>> calls(blocks);
    host::core::WorkGroup group;
    for (std::size_t i = 0; i < blocks; ++i) group.async([&calls, i] { ++calls[i]; });
    group.wait();
    return std::all_of(calls.begin(), calls.end(), [](const std::atomic<int>& count) { return count == 1; });
  };
  // With 0 blocks the wait has to return without any work to end it, and all_of holds for the
  // empty range.
  for (const std::size_t blocks : {0, 1, 300}) EXPECT_TRUE(everyBlockOnce(blocks)) << blocks;
  // From more workers at once than there are: none is free to help, and none waits for help.
  std::atomic<int> whole{0};
  for (int i = 0; i < 20; ++i)
    DispatchQueue::global().async([&whole, &everyBlockOnce] { whole += everyBlockOnce(300) ? 1 : 0; });
  loop.settle();
  EXPECT_EQ(whole, 20);
}

TEST_F(RunLoopTest, StopAllEndsNestedRunsAndDropsPendingWork) {
  int runs = 0;
  DispatchQueue::main().asyncAfter(5, [&] { ++runs; });
  // The inner condition returns false each time, so only stopAll can end that run. A depth of 0
  // afterwards shows that the outer run ended too.
  loop.setDriver([&] {
    // A nested run inside the outer one: stopping for good ends both.
    loop.run(RunLoopMode::ModalPanel, [&] {
      loop.stopAll();
      return false;
    });
    return true;
  });
  loop.run(RunLoopMode::Default);
  loop.setDriver(nullptr);
  EXPECT_EQ(loop.depth(), 0);
  // Passes the time 5 at which the block was due, so a block that was merely postponed would show
  // up here.
  loop.advance(10);
  EXPECT_EQ(runs, 0);
}

// A timer that opens a modal loop during a wait: the loop passes the rest of the wait, running its
// own mode's timers on the way, before its driver is asked for the next line.
TEST_F(RunLoopTest, AWaitGoesOnInsideAModalLoopItOpens) {
  std::vector<std::string> seen;
  int lines = 0;
  // The first line leaves the nested loop running and the second stops it, which lets the opener's
  // callback return and the outer advance finish.
  loop.setDriver([&] {
    seen.push_back("line at " + std::to_string(Clock::now()));
    if (++lines == 2) loop.stop();
    return true;
  });
  auto tracking =
      Timer::make(0.5, false, [&](Timer&) { seen.push_back("tracking at " + std::to_string(Clock::now())); });
  auto opener = Timer::make(0.1, false, [&](Timer&) {
    loop.addTimer(tracking, RunLoopMode::EventTracking);
    loop.run(RunLoopMode::EventTracking);
  });
  loop.addTimer(opener, RunLoopMode::Default);
  // The opener fires at 0.1 and adds the tracking timer, due at 0.1 + 0.5 = 0.6. The remaining 0.9
  // seconds pass inside the nested loop, so both driver calls read 1.0.
  loop.advance(1.0);
  EXPECT_EQ(seen, (std::vector<std::string>{"tracking at " + std::to_string(0.6), "line at " + std::to_string(1.0),
                                            "line at " + std::to_string(1.0)}));
  EXPECT_DOUBLE_EQ(Clock::now(), 1.0);
  // The driver refers to the locals of this test and must not outlive them.
  loop.setDriver(nullptr);
}

}  // namespace

}  // namespace run_loop_test

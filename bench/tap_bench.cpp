// The event tap's callback on the path of every mouse event of the session: its cost for events it
// passes (drags, clicks over an ignored application) and for a trigger press, each beside a floor: a
// tap with an empty callback, in the same world, given the same event objects through the same
// dispatch (`dispatch`, the tap's own `call`). The program's cost of an event is the difference.
//
// `--iterations=N` runs every benchmark exactly N iterations once (for callgrind, which
// bench/tap_instructions.sh uses to count instructions inside `dispatch`); the number of events
// dispatched in all is printed at the end either way.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "host/core/RunLoop.h"
#include "host/defaults/Defaults.h"
#include "host/events/EventTap.h"
#include "main/app/VelmoraController.h"
#include "sim/Desktop.h"

namespace {

using host::events::Event;
using host::events::EventTap;
using host::events::EventType;

std::int64_t dispatched = 0;

// One event through a tap, as the session's stream calls it, the answer released after. Kept out of
// line so that callgrind can count exactly what lies inside.
[[gnu::noinline]] void dispatch(const EventTap& tap, const std::shared_ptr<Event>& event) {
  ++dispatched;
  auto answer = tap.call(event->type(), event);
  benchmark::DoNotOptimize(answer);
}

std::shared_ptr<Event> passEverything(host::events::TapProxy, EventType, const std::shared_ptr<Event>& event, void*) {
  return event;
}

struct World {
  std::unique_ptr<sim::Desktop> desktop;
  std::shared_ptr<velmora::VelmoraController> controller;
  std::shared_ptr<EventTap> floorTap;

  World() {
    std::string error;
    desktop = sim::Desktop::fromFixture(nlohmann::json::parse(R"({"apps": [
        {"kind": "editor", "frontmost": true, "windows": [{"frame": [100, 100, 700, 600], "text": "hi"}]},
        {"bundleID": "com.example.Viewer", "name": "Viewer", "windows": [{"frame": [900, 100, 400, 400]}]}],
        "defaults": {"AppMenuBehaviourOverrides": {"com.example.Viewer": "ignoreApplication"}}})"),
                                        &error);
    desktop->install();
    controller = std::make_shared<velmora::VelmoraController>();
    controller->mayUseFeatures = [] { return true; };
    controller->tap->startInterception();
    floorTap =
        EventTap::create(host::events::TapPlacement::tailAppend, host::events::TapOptions::defaultTap,
                         controller->tap->eventTap ? controller->tap->eventTap->mask() : 0, passEverything, nullptr);
  }
  ~World() {
    if (floorTap) floorTap->invalidate();
    controller->tap->stopInterception();
    controller.reset();
    sim::resetHost();
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  bool ready() const { return controller->tap->eventTap && floorTap; }
  std::shared_ptr<Event> event(EventType type, host::gfx::Point at, int button) {
    auto e = Event::createMouseEvent(nullptr, type, at, button);
    desktop->entered(*e);
    return e;
  }
  // The tap a benchmark measures: the program's, or the floor's.
  const EventTap& tap(bool floor) const { return floor ? *floorTap : *controller->tap->eventTap; }
};

void countEvents(benchmark::State& state, int perIteration) {
  state.counters["events"] =
      benchmark::Counter(perIteration * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A left drag over the editor, after the press that began it.
void passedDrag(benchmark::State& state, bool floor) {
  World world;
  if (!world.ready()) return state.SkipWithError("the taps could not be made");
  const auto down = world.event(EventType::leftMouseDown, {300, 300}, 0);
  for (const auto* tap : {&world.tap(false), &world.tap(true)}) tap->call(down->type(), down);
  const auto drag = world.event(EventType::leftMouseDragged, {310, 310}, 0);
  const auto& tap = world.tap(floor);
  for (auto _ : state) dispatch(tap, drag);
  countEvents(state, 1);
}

// A right click (press and release) over the application set to be ignored.
void clickOverIgnoredApplication(benchmark::State& state, bool floor) {
  World world;
  if (!world.ready()) return state.SkipWithError("the taps could not be made");
  const auto down = world.event(EventType::rightMouseDown, {1000, 300}, 1);
  const auto up = world.event(EventType::rightMouseUp, {1000, 300}, 1);
  const auto& tap = world.tap(floor);
  for (auto _ : state) {
    dispatch(tap, down);
    dispatch(tap, up);
  }
  countEvents(state, 2);
}

// A right click over the editor: the press is the trigger and asks for the menu.
void triggerPress(benchmark::State& state, bool floor) {
  World world;
  if (!world.ready()) return state.SkipWithError("the taps could not be made");
  const auto down = world.event(EventType::rightMouseDown, {300, 300}, 1);
  const auto up = world.event(EventType::rightMouseUp, {300, 300}, 1);
  const auto& tap = world.tap(floor);
  for (auto _ : state) {
    dispatch(tap, down);
    dispatch(tap, up);
    state.PauseTiming();
    // The menu the press asked for is not shown here: only the callback is measured.
    host::core::RunLoop::main().reset();
    state.ResumeTiming();
  }
  countEvents(state, 2);
}

}  // namespace

int main(int argc, char** argv) {
  long iterations = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--iterations=", 0) != 0) continue;
    char* end = nullptr;
    iterations = std::strtol(argument.c_str() + 13, &end, 10);
    if (*end != '\0' || iterations <= 0) {
      std::cerr << "tap_bench: --iterations needs a positive whole number\n";
      return 2;
    }
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    --i;
  }
  const struct {
    const char* name;
    void (*run)(benchmark::State&, bool);
  } cases[] = {{"TapPassesDrag", passedDrag},
               {"TapPassesClickOverIgnoredApplication", clickOverIgnoredApplication},
               {"TapTriggerPress", triggerPress}};
  for (const auto& c : cases)
    for (const bool floor : {false, true}) {
      auto* registered = benchmark::RegisterBenchmark((std::string(c.name) + (floor ? "Floor" : "")).c_str(),
                                                      [run = c.run, floor](benchmark::State& s) { run(s, floor); });
      registered->Unit(benchmark::kMicrosecond);
      if (iterations > 0) registered->Iterations(iterations);
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::cout << "events dispatched: " << dispatched << "\n";
  return 0;
}

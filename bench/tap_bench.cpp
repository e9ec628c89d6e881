// The event tap's callback on the path of every mouse event of the session: its cost for events it
// passes (drags, clicks over an ignored application) and for a trigger press.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "host/core/RunLoop.h"
#include "host/defaults/Defaults.h"
#include "host/events/EventTap.h"
#include "main/interception/VelmoraController.h"
#include "sim/Desktop.h"

namespace {

using host::events::Event;
using host::events::EventType;

struct World {
  std::unique_ptr<sim::Desktop> desktop;
  std::shared_ptr<velmora::VelmoraController> controller;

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
    controller->startInterception();
  }
  ~World() {
    controller->stopInterception();
    controller.reset();
    sim::resetHost();
  }
  std::shared_ptr<Event> event(EventType type, host::gfx::Point at, int button) {
    auto e = Event::createMouseEvent(nullptr, type, at, button);
    desktop->entered(*e);
    return e;
  }
  void call(const std::shared_ptr<Event>& e) {
    benchmark::DoNotOptimize(controller->handleTapEvent(e->type(), e, controller->eventTap.get()));
  }
};

void TapPassesDrag(benchmark::State& state) {
  World world;
  world.call(world.event(EventType::leftMouseDown, {300, 300}, 0));
  const auto drag = world.event(EventType::leftMouseDragged, {310, 310}, 0);
  for (auto _ : state) world.call(drag);
  state.counters["events"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void TapPassesClickOverIgnoredApplication(benchmark::State& state) {
  World world;
  const auto down = world.event(EventType::rightMouseDown, {1000, 300}, 1);
  const auto up = world.event(EventType::rightMouseUp, {1000, 300}, 1);
  for (auto _ : state) {
    world.call(down);
    world.call(up);
  }
  state.counters["events"] =
      benchmark::Counter(2.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void TapTriggerPress(benchmark::State& state) {
  World world;
  const auto down = world.event(EventType::rightMouseDown, {300, 300}, 1);
  const auto up = world.event(EventType::rightMouseUp, {300, 300}, 1);
  for (auto _ : state) {
    world.call(down);
    world.call(up);
    state.PauseTiming();
    // The menu the press asked for is not shown here: only the callback is measured.
    host::core::RunLoop::main().reset();
    state.ResumeTiming();
  }
  state.counters["events"] =
      benchmark::Counter(2.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(TapPassesDrag)->Unit(benchmark::kMicrosecond);
BENCHMARK(TapPassesClickOverIgnoredApplication)->Unit(benchmark::kMicrosecond);
BENCHMARK(TapTriggerPress)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

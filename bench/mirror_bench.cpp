// How much work the mirror of an application's menu bar does before the menu can be shown, for
// menu bars of different sizes: accessibility calls, and the simulated time they cost.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "host/core/Clock.h"
#include "host/ui/Menu.h"
#include "main/accessibility/AXReaders.h"
#include "main/app/VelmoraController.h"
#include "sim/AccessibilityServer.h"
#include "sim/Desktop.h"

namespace {

// Ten menus; the items are spread over submenus ten to a menu, as deep as they need to go.
nlohmann::json menuItems(int count, int depth) {
  nlohmann::json items = nlohmann::json::array();
  if (count <= 10 || depth > 6) {
    for (int i = 0; i < count; ++i) items.push_back({{"title", "Item " + std::to_string(i)}});
    return items;
  }
  const int per = count / 10;
  for (int i = 0; i < 10; ++i)
    items.push_back({{"title", "Group " + std::to_string(i)}, {"items", menuItems(per - 1, depth + 1)}});
  return items;
}

nlohmann::json fixture(int totalItems) {
  nlohmann::json menus = nlohmann::json::array();
  menus.push_back({{"title", "Big"}, {"items", {{{"title", "About Big"}}}}});
  for (int m = 0; m < 10; ++m)
    menus.push_back({{"title", "Menu " + std::to_string(m)}, {"items", menuItems(totalItems / 10, 1)}});
  return {{"apps",
           {{{"bundleID", "com.example.Big"},
             {"name", "Big"},
             {"axLatency", 0.0002},
             {"frontmost", true},
             {"menus", menus}}}}};
}

void MirrorTopLevel(benchmark::State& state) {
  const int total = static_cast<int>(state.range(0));
  std::string error;
  auto desktop = sim::Desktop::fromFixture(fixture(total), &error);
  desktop->install();
  const auto pid = desktop->appWithBundleID("com.example.Big")->pid;
  const auto bar = desktop->accessibility().element(pid, "mb");
  double calls = 0, seconds = 0;
  for (auto _ : state) {
    auto controller = std::make_shared<velmora::VelmoraController>();
    desktop->accessibility().takeCallCounts();
    const double before = host::core::Clock::now();
    auto menu = host::ui::Menu::make();
    auto items = velmora::axChildren(bar);
    controller->menu->rows().mirror->mirrorAXMenuChildren(
        std::vector<host::ax::Element>(items.begin() + 1, items.end()), menu, 0);
    benchmark::DoNotOptimize(menu);
    seconds = host::core::Clock::now() - before;
    calls = desktop->accessibility().takeCallCounts()[pid];
  }
  state.counters["ax_calls_before_show"] = calls;
  state.counters["simulated_seconds_before_show"] = seconds;
  sim::resetHost();
}

BENCHMARK(MirrorTopLevel)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

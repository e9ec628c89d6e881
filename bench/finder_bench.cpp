// What a right click costs in real time when the simulated application under the pointer shows a
// lot: a Finder window listing a big folder, and the editor holding a big text. The program is
// started as its entry starts it and each right click goes through its tap, opens its menu and is
// dismissed; the counters say how many accessibility calls the click made.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "host/core/RunLoop.h"
#include "main/app/AppDelegate.h"
#include "main/app/VelmoraController.h"
#include "main/main.h"
#include "sim/AccessibilityServer.h"
#include "sim/Desktop.h"
#include "sim/ProgramWindows.h"

namespace {

// Starts the program on the desktop and runs `body` inside its run loop, as script lines run,
// given the program's controller.
void runProgram(const std::function<void(velmora::VelmoraController&)>& body) {
  std::shared_ptr<velmora::AppDelegate> program;
  bool ran = false;
  auto& loop = host::core::RunLoop::main();
  loop.setDriver([&] {
    if (ran) return false;
    ran = true;
    body(*program->controller);
    return true;
  });
  velmora::velmoraMain([&](const std::shared_ptr<velmora::AppDelegate>& started) { program = started; });
  loop.setDriver(nullptr);
}

// Right clicks at a point until the state is done, closing the menu after each; `between` runs
// untimed before each click. A first click, timed on its own, lets the desktop list what it shows;
// the label gives its time beside the goal for it, when there is one.
void rightClicks(benchmark::State& state, sim::Desktop& desktop, host::gfx::Point at, std::int32_t pid,
                 const std::function<void()>& between = {}, std::optional<double> firstClickGoalMs = {}) {
  runProgram([&](velmora::VelmoraController& controller) {
    auto& loop = host::core::RunLoop::main();
    auto click = [&] {
      sim::postMouseMove(desktop, at);
      sim::postMousePress(desktop, sim::MouseButton::right, 0);
      loop.settle();
      sim::postMouseRelease(desktop, sim::MouseButton::right);
      loop.settle();
    };
    auto close = [&] {
      controller.menu->dismissMenu();
      loop.settle();
    };
    const auto firstBegan = std::chrono::steady_clock::now();
    click();
    const std::chrono::duration<double, std::milli> first = std::chrono::steady_clock::now() - firstBegan;
    close();
    double calls = 0;
    const auto readsBefore = desktop.accessibility().folderListings().reads();
    bool shown = true;
    for (auto _ : state) {
      if (between) {
        state.PauseTiming();
        between();
        state.ResumeTiming();
      }
      desktop.accessibility().takeCallCounts();
      click();
      shown = shown && controller.menu->isShowingMenu();
      calls = desktop.accessibility().takeCallCounts()[pid];
      state.PauseTiming();
      close();
      state.ResumeTiming();
    }
    if (!shown) state.SkipWithError("the right click showed no menu");
    state.counters["ax_calls"] = calls;
    state.counters["first_click_ms"] = first.count();
    if (firstClickGoalMs) {
      char label[96];
      std::snprintf(label, sizeof label, "first click %.0f ms, goal under %.0f ms: %s", first.count(),
                    *firstClickGoalMs, first.count() < *firstClickGoalMs ? "met" : "missed");
      state.SetLabel(label);
    }
    state.counters["folder_reads"] =
        benchmark::Counter(static_cast<double>(desktop.accessibility().folderListings().reads() - readsBefore),
                           benchmark::Counter::kAvgIterations);
  });
}

void makeItems(const std::string& hostFolder, int count) {
  std::filesystem::create_directories(hostFolder);
  for (int i = 0; i < count; ++i) {
    const std::string path = hostFolder + "/Item " + std::to_string(100000 + i) + ".txt";
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
}

// A Finder window in list view over a folder of N items, right-clicked on its fourth row; with
// `changing`, a file is added to the folder before every click. The first click, which lists the
// folder, should take under a second over 50,000 items.
void finderRightClicks(benchmark::State& state, bool changing) {
  std::string error;
  auto desktop = sim::Desktop::fromFixture(nlohmann::json::parse(R"({"apps": [{"kind": "finder", "frontmost": true,
      "windows": [{"title": "Big", "folder": "/Users/alex/Big", "view": "list", "frame": [100, 100, 1000, 700]}]}]})"),
                                           &error);
  desktop->install();
  const auto folder = desktop->hostPath("/Users/alex/Big");
  makeItems(folder, static_cast<int>(state.range(0)));
  int added = 0;
  auto addFile = [&] {
    const auto path = folder + "/Zz " + std::to_string(++added);
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  };
  rightClicks(state, *desktop, {400, 100 + 28 + 40 + 24 + 3 * 20 + 10}, desktop->appOfKind(sim::AppKind::finder)->pid,
              changing ? std::function<void()>(addFile) : std::function<void()>(),
              state.range(0) == 50000 ? std::optional<double>(1000) : std::nullopt);
  sim::resetHost();
}

void FinderListViewRightClick(benchmark::State& state) { finderRightClicks(state, false); }
void FinderListViewRightClickAfterAChange(benchmark::State& state) { finderRightClicks(state, true); }

void EditorRightClick(benchmark::State& state) {
  std::string error;
  auto desktop = sim::Desktop::fromFixture(nlohmann::json::parse(R"({"apps": [{"kind": "editor", "frontmost": true,
      "windows": [{"title": "Big", "frame": [100, 100, 1000, 700]}]}]})"),
                                           &error);
  desktop->install();
  auto* editor = desktop->appOfKind(sim::AppKind::editor);
  std::string text;
  text.reserve(static_cast<std::size_t>(state.range(0)));
  while (text.size() + 64 <= static_cast<std::size_t>(state.range(0)))
    text += "The quick brown fox jumps over the lazy dog, again and again.\n";
  editor->windows.front().text = std::move(text);
  rightClicks(state, *desktop, {400, 400}, editor->pid);
  sim::resetHost();
}

BENCHMARK(FinderListViewRightClick)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(FinderListViewRightClickAfterAChange)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(EditorRightClick)->Arg(50 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

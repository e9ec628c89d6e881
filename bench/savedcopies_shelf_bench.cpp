// What the Saved Copies shelf costs with a long list: opening it (building the panel and its table of
// every row) and one click on the first row's Bin button (which moves the entry, saves the file and
// reloads the table), over a simulated desktop without the program. Every fifth entry is in the bin.
// After the table, one line per size gives both times and the time per entry, which stays about the
// same from size to size while the cost grows linearly. The desktop's root folder is made under the
// temporary folder (TMPDIR): with TMPDIR=/dev/shm the click's durable save leaves the disk out.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>

#include "host/core/RunLoop.h"
#include "host/ui/Screen.h"
#include "main/actions/SavedCopiesController.h"
#include "sim/Desktop.h"
#include "sim/ProgramWindows.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

constexpr const char* kFixture = R"({"now": "2026-06-15T08:30:00Z", "timeZone": "Europe/London",
    "apps": [{"kind": "editor", "frontmost": true,
              "windows": [{"title": "Untitled", "frame": [400, 100, 800, 600], "text": "x"}]}]})";

velmora::SavedCopiesStore filledStore(int count) {
  velmora::SavedCopiesStore store(
      host::fs::URL::fileURL("/Users/alex/Library/Application Support/Velmora 1.5/SavedCopies.json"));
  for (int i = 0; i < count; ++i)
    store.entries.push_back({host::core::UUID::make(), host::core::Date(803205000.0 - 60.0 * i),
                             i % 3 ? "Editor" : "Mail",
                             "A copied line of text, number " + std::to_string(i) + "\nand a second line", i % 5 == 4});
  store.save();
  return store;
}

// The middle of a view, in event coordinates.
host::gfx::Point centreOf(const host::ui::View& view) {
  auto window = view.window();
  if (!window) return {};
  const auto r = window->convertRectToScreen(view.convertRectToView(view.bounds(), nullptr));
  return host::ui::eventPointFromFrameworkPoint({r.midX(), r.midY()});
}

void ShelfOpenAndBinClick(benchmark::State& state) {
  std::string error;
  auto desktop = sim::Desktop::fromFixture(nlohmann::json::parse(kFixture), &error);
  if (!desktop || !desktop->install(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    const auto filled = filledStore(static_cast<int>(state.range(0)));
    const auto defaults = host::defaults::Defaults::inMemory();
    double open = 0, click = 0;
    bool binned = true;
    for (auto _ : state) {
      auto controller = std::make_shared<velmora::SavedCopiesController>(defaults, filled);

      auto start = Clock::now();
      controller->show();
      host::core::RunLoop::main().settle();
      const double opened = secondsSince(start);

      const auto cell = controller->list->viewAtColumn(0, 0);
      const auto button = cell ? cell->subviews().at(2) : nullptr;
      const auto firstID = controller->visibleEntries().front().id;
      start = Clock::now();
      if (button) {
        sim::postMouseMove(*desktop, centreOf(*button));
        sim::postMousePress(*desktop, sim::MouseButton::left, 0);
        sim::postMouseRelease(*desktop, sim::MouseButton::left);
      }
      host::core::RunLoop::main().settle();
      const double clicked = secondsSince(start);

      const auto& entries = controller->store.entries;
      binned = binned && std::any_of(entries.begin(), entries.end(),
                                     [&](const auto& entry) { return entry.id == firstID && entry.inBin; });
      state.SetIterationTime(opened + clicked);
      open += opened;
      click += clicked;
      controller->panel->orderOut();
    }
    if (!binned) state.SkipWithError("the click did not move the first entry to the bin");
    state.counters["entries"] = static_cast<double>(state.range(0));
    state.counters["open_ms"] = benchmark::Counter(open * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["bin_click_ms"] = benchmark::Counter(click * 1e3, benchmark::Counter::kAvgIterations);
  }
  sim::resetHost();
}

BENCHMARK(ShelfOpenAndBinClick)->Arg(1000)->Arg(6000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseManualTime();

// After the table: each size's times and the time per entry.
class PerEntryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const auto entries = run.counters.find("entries");
      if (entries == run.counters.end()) continue;
      lines_[static_cast<int>(entries->second.value)] = {run.counters.at("open_ms").value,
                                                         run.counters.at("bin_click_ms").value};
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [entries, times] : lines_) {
      const double total = times.first + times.second;
      GetOutputStream() << "shelf of " << entries << " entries: open " << times.first << " ms, Bin click "
                        << times.second << " ms, together " << total << " ms, " << total * 1e3 / entries
                        << " us per entry\n";
    }
  }

 private:
  std::map<int, std::pair<double, double>> lines_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  PerEntryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

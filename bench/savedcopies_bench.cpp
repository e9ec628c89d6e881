// What one Saved Copy costs on disk: `add` to a store of 100, 1,000 and 10,000 entries, which rewrites
// the whole file durably, against the plain durable write of the same bytes (a temporary file in the
// same folder, written and flushed, renamed over the old one, then the folder flushed). The ratio is
// the price of everything the store does around that write: encoding the list, making sure of its
// folder, and the host's checks that keep the path inside the root. Each round times one of each in
// turn, so both meet the same disk; the folders are made under the temporary folder (TMPDIR), so a
// quick disk can be measured with TMPDIR=/dev/shm. After the table, one line per size gives the
// entry count, both mean times and their ratio, and the ratio of the best times.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <string>

#include "host/fs/FileSystem.h"
#include "main/actions/SavedCopiesStore.h"

namespace {

// A folder of its own under the temporary folder, removed at the end.
struct Folder {
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

velmora::SavedCopiesStore storeOf(int count) {
  velmora::SavedCopiesStore store(host::fs::URL::fileURL("/Velmora 1.5/SavedCopies.json"));
  for (int i = 0; i < count; ++i)
    store.entries.push_back({host::core::UUID::make(), host::core::Date(803205000.0 + i), "Editor",
                             "A copied line of text, number " + std::to_string(i)});
  store.save();
  return store;
}

// The durable replacement written by hand, as every data file is to be written.
void durableWrite(const std::string& folder, const std::string& bytes) {
  const std::string file = folder + "/SavedCopies.json", temporary = folder + "/.SavedCopies.json.tmp";
  const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return;
  for (std::size_t done = 0; done < bytes.size();) {
    const auto written = ::write(out, bytes.data() + done, bytes.size() - done);
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
  }
  ::fsync(out);
  ::close(out);
  ::rename(temporary.c_str(), file.c_str());
  const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    ::fsync(directory);
    ::close(directory);
  }
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Timed by hand around the calls alone: pausing the benchmark's own clocks would cost more than the
// smallest writes. The iteration time is the add's.
void BM_AddWithDurableSave(benchmark::State& state) {
  Folder root;
  const std::string plainFolder = root.path + "/plain";
  std::filesystem::create_directories(plainFolder);
  host::fs::setRoot(root.path);
  auto store = storeOf(static_cast<int>(state.range(0)));
  // The store keeps its size: each round adds one to the same list. The plain write's bytes are
  // those of the first round, as long as every round's.
  store.entries.pop_back();
  store.add("A newly copied line of text", "Editor");
  const std::string bytes = velmora::encodeSavedCopies(store.entries);
  double add = 0, plain = 0;
  double bestAdd = std::numeric_limits<double>::infinity(), bestPlain = bestAdd;
  bool saved = true;
  for (auto _ : state) {
    store.entries.pop_back();
    auto start = std::chrono::steady_clock::now();
    saved = store.add("A newly copied line of text", "Editor") && saved;
    const double added = secondsSince(start);
    start = std::chrono::steady_clock::now();
    durableWrite(plainFolder, bytes);
    const double written = secondsSince(start);
    state.SetIterationTime(added);
    add += added;
    plain += written;
    bestAdd = std::min(bestAdd, added);
    bestPlain = std::min(bestPlain, written);
  }
  host::fs::setRoot("");
  if (!saved) state.SkipWithError("the store could not save");
  const auto rounds = static_cast<double>(state.iterations());
  state.counters["entries"] = static_cast<double>(state.range(0));
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["add_ms"] = add / rounds * 1e3;
  state.counters["plain_ms"] = plain / rounds * 1e3;
  state.counters["ratio"] = add / plain;
  state.counters["best_ratio"] = bestAdd / bestPlain;
}

BENCHMARK(BM_AddWithDurableSave)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime();

// After the table: each size's entry count, times and ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.counters.count("entries"))
        lines_[static_cast<int>(run.counters.at("entries").value)] = run.counters;
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    GetOutputStream() << "temporary folder " << std::filesystem::temp_directory_path().string() << "\n";
    for (const auto& [entries, counters] : lines_)
      GetOutputStream() << entries << " entries: add with durable save " << counters.at("add_ms").value
                        << " ms, plain durable write " << counters.at("plain_ms").value << " ms, ratio "
                        << counters.at("ratio").value << " (of the best times " << counters.at("best_ratio").value
                        << ")\n";
  }

 private:
  std::map<int, benchmark::UserCounters> lines_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

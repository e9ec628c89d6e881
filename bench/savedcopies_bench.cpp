// What one Saved Copy costs on disk: `add` to a store of 1,000 entries, which rewrites the whole file
// durably, against the plain durable write of the same bytes (a temporary file in the same folder,
// written and flushed, renamed over the old one, then the folder flushed). The ratio is the price of
// everything the store does around that write: encoding the list, making sure of its folder, and
// the host's checks that keep the path inside the root.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/fs/FileSystem.h"
#include "main/actions/SavedCopiesStore.h"

namespace {

constexpr int kEntries = 1000;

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

velmora::SavedCopiesStore storeOfThousand() {
  velmora::SavedCopiesStore store(host::fs::URL::fileURL("/Velmora 1.5/SavedCopies.json"));
  for (int i = 0; i < kEntries; ++i)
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

void BM_AddWithDurableSave(benchmark::State& state) {
  Folder root;
  host::fs::setRoot(root.path);
  auto store = storeOfThousand();
  for (auto _ : state) {
    state.PauseTiming();
    // The store stays at 1,000 entries: each round adds one to the same list.
    store.entries.pop_back();
    state.ResumeTiming();
    benchmark::DoNotOptimize(store.add("A newly copied line of text", "Editor"));
  }
  host::fs::setRoot("");
}

void BM_PlainDurableWrite(benchmark::State& state) {
  Folder root;
  std::filesystem::create_directories(root.path + "/Velmora 1.5");
  host::fs::setRoot(root.path);
  auto store = storeOfThousand();
  host::fs::setRoot("");
  store.entries.insert(store.entries.begin(), store.entries.front());
  store.entries.pop_back();
  const std::string bytes = velmora::encodeSavedCopies(store.entries);
  state.counters["bytes"] = static_cast<double>(bytes.size());
  for (auto _ : state) durableWrite(root.path + "/Velmora 1.5", bytes);
}

BENCHMARK(BM_AddWithDurableSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainDurableWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints both times and their ratio after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.benchmark_name();
      if (name.rfind("BM_AddWithDurableSave", 0) == 0) add_ = run.GetAdjustedRealTime();
      if (name.rfind("BM_PlainDurableWrite", 0) == 0) plain_ = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (add_ > 0 && plain_ > 0)
      GetOutputStream() << "add with durable save " << add_ << " ms, plain durable write " << plain_ << " ms, ratio "
                        << add_ / plain_ << "\n";
  }

 private:
  double add_ = 0;
  double plain_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

// What a child launcher's listing costs for one folder of 100,000 files: `scanLauncherFolder` (list,
// read what each entry is, sort in the Finder's order, make the rows) against `ls`, which lists and
// sorts, and `ls -f`, which only reads the folder, on the same folder in the same run. The folder is
// made in a root folder of the bench's own: f0.dat to f99999.dat, every tenth holding up to 64 KiB,
// about every 97th a hard link to its neighbour.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "BenchFolders.h"
#include "QuietCommand.h"
#include "host/fs/FileSystem.h"
#include "main/launcher/LauncherFolderListing.h"

namespace {

constexpr int kFiles = 100000;

// The root folder with the big folder in it, made once and removed at the end.
class BigFolder {
 public:
  static BigFolder& shared() {
    static BigFolder folder;
    return folder;
  }
  const std::string& root() const { return root_; }
  std::string folder() const { return root_ + "/big"; }
  bool ready() const { return ready_; }

  ~BigFolder() {
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }

 private:
  BigFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    root_ = pattern;
    long n = 0;
    if (!bench::fillFolder(folder(), kFiles, n)) return;
    ready_ = true;
  }

  std::string root_;
  bool ready_ = false;
};

void BM_ScanLauncherFolder(benchmark::State& state) {
  auto& big = BigFolder::shared();
  if (!big.ready() || !host::fs::setRoot(big.root())) return state.SkipWithError("the big folder could not be made");
  for (auto _ : state) {
    auto listing = velmora::scanLauncherFolder(host::fs::URL::fileURL("/big"), {}, false);
    if (listing.rows.size() != kFiles) return state.SkipWithError("the listing is not whole");
    benchmark::DoNotOptimize(listing);
  }
  host::fs::setRoot("");
}

void BM_Ls(benchmark::State& state) {
  auto& big = BigFolder::shared();
  if (!big.ready()) return state.SkipWithError("the big folder could not be made");
  for (auto _ : state)
    if (!bench::runQuietly({"ls", big.folder()})) return state.SkipWithError("ls failed");
}

void BM_LsF(benchmark::State& state) {
  auto& big = BigFolder::shared();
  if (!big.ready()) return state.SkipWithError("the big folder could not be made");
  for (auto _ : state)
    if (!bench::runQuietly({"ls", "-f", big.folder()})) return state.SkipWithError("ls -f failed");
}

BENCHMARK(BM_ScanLauncherFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ls)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LsF)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the three times and how the scan compares with `ls` after the table.
class ComparisonReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.benchmark_name();
      if (name.rfind("BM_ScanLauncherFolder", 0) == 0) scan_ = run.GetAdjustedRealTime();
      if (name.rfind("BM_LsF", 0) == 0)
        lsF_ = run.GetAdjustedRealTime();
      else if (name.rfind("BM_Ls", 0) == 0)
        ls_ = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (scan_ > 0 && ls_ > 0 && lsF_ > 0)
      GetOutputStream() << "scanLauncherFolder " << scan_ << " ms, ls " << ls_ << " ms, ls -f " << lsF_
                        << " ms; scan/ls " << scan_ / ls_
                        << (scan_ <= ls_ ? " (no slower than ls)\n" : " (SLOWER than ls)\n");
  }

 private:
  double scan_ = 0;
  double ls_ = 0;
  double lsF_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ComparisonReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

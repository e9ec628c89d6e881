// What the Info view's folder size costs: the program's walk (`measureFolder`, without the
// 100,000-file stop) against `du -s` over one tree of 200,000 files in folders of 100, every tenth
// file holding up to 64 KiB and about every 97th a hard link to its neighbour. Both run once to warm
// the caches, then alternately five times each; the best of each and their ratio are printed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "BenchFolders.h"
#include "QuietCommand.h"
#include "host/fs/FileSystem.h"
#include "main/finder/FolderSize.h"

namespace {

constexpr int kFolders = 2000;
constexpr int kFilesPerFolder = 100;
constexpr int kRounds = 5;

// The root folder with the tree in it, removed at the end.
class Tree {
 public:
  Tree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-folder-size-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    root_ = pattern;
    const std::string tree = folder();
    if (::mkdir(tree.c_str(), 0755) != 0) return;
    long n = 0;
    for (int f = 0; f < kFolders; ++f)
      if (!bench::fillFolder(tree + "/d" + std::to_string(f), kFilesPerFolder, n)) return;
    ready_ = true;
  }
  ~Tree() {
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  const std::string& root() const { return root_; }
  std::string folder() const { return root_ + "/tree"; }
  bool ready() const { return ready_; }

 private:
  std::string root_;
  bool ready_ = false;
};

// Milliseconds one call takes; negative when it failed.
double timed(const std::function<bool()>& step) {
  const auto start = std::chrono::steady_clock::now();
  if (!step()) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  Tree tree;
  if (!tree.ready() || !host::fs::setRoot(tree.root())) {
    std::cerr << "folder_size_bench: the tree could not be made\n";
    return 1;
  }
  std::int64_t files = 0;
  auto walk = [&files] {
    const auto result = velmora::measureFolder(host::fs::URL::fileURL("/tree"), std::nullopt);
    files = result.files;
    return result.files > 0;
  };
  auto du = [&tree] { return bench::runQuietly({"du", "-s", tree.folder()}); };
  if (timed(walk) < 0 || timed(du) < 0) {
    std::cerr << "folder_size_bench: a warm-up run failed\n";
    return 1;
  }
  double bestWalk = 1e300, bestDu = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    const double d = timed(du), w = timed(walk);
    if (d < 0 || w < 0) {
      std::cerr << "folder_size_bench: a run failed\n";
      return 1;
    }
    bestDu = std::min(bestDu, d);
    bestWalk = std::min(bestWalk, w);
  }
  host::fs::setRoot("");
  std::cout << "tree of " << files << " regular files in " << kFolders << " folders\n"
            << "folder walk " << bestWalk << " ms, du -s " << bestDu << " ms (best of " << kRounds << "); walk/du "
            << bestWalk / bestDu << (bestWalk <= bestDu ? " (no slower than du -s)\n" : " (SLOWER than du -s)\n");
  return 0;
}

// The measuring half of scripts/compare: makes the comparisons' data in a root folder and times the
// program against the tools on it, each as the best of several runs on the monotonic clock.
//
//   compare_runs make ROOT
//       ROOT/tree: 200,000 entries in 2,000 folders of 100, every tenth file holding up to 64 KiB and
//       about every 97th entry a hard link to its neighbour; ROOT/big: one folder of 100,000 entries
//       made the same way; ROOT/long: one folder of 100,000 empty entries named "file 000000 name.txt"…,
//       every 50th a folder. Prints what it made.
//   compare_runs time RUNS -- COMMAND... [-- COMMAND...]
//       Runs each command once to warm the caches, then all of them in turn RUNS times, output thrown
//       away; prints the best wall time of each in milliseconds, one line per command.
//   compare_runs save ROOT RUNS
//       The Saved Copies store's `add` to a store of 1,000 entries, which rewrites its file durably,
//       against a plain write, flush (fsync) and rename of the same bytes in a folder beside it (and the
//       folder flushed, as any durable replacement must); prints `STORE_MS PLAIN_MS BYTES`.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "BenchFolders.h"
#include "QuietCommand.h"
#include "host/fs/FileSystem.h"
#include "main/actions/SavedCopiesStore.h"

namespace {

int usage(const std::string& why) {
  std::cerr << "compare_runs: " << why << "\n"
            << "usage: compare_runs make ROOT\n"
            << "       compare_runs time RUNS -- COMMAND... [-- COMMAND...]\n"
            << "       compare_runs save ROOT RUNS\n";
  return 2;
}

// A run that could not be made or measured.
int fail(const std::string& why) {
  std::cerr << "compare_runs: " << why << "\n";
  return 1;
}

// The number of runs: a whole number from 1 to 1,000.
bool readRuns(const char* text, int& runs) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < 1 || value > 1000) return false;
  runs = static_cast<int>(value);
  return true;
}

// Milliseconds one step takes on the monotonic clock; negative when it failed.
double timed(const std::function<bool()>& step) {
  const auto start = std::chrono::steady_clock::now();
  if (!step()) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int make(const std::string& root) {
  constexpr int kFolders = 2000, kPerFolder = 100, kBig = 100000;
  long n = 0;
  if (::mkdir((root + "/tree").c_str(), 0755) != 0) return fail("cannot make " + root + "/tree");
  for (int f = 0; f < kFolders; ++f)
    if (!bench::fillFolder(root + "/tree/d" + std::to_string(f), kPerFolder, n))
      return fail("cannot fill " + root + "/tree");
  long m = 0;
  if (!bench::fillFolder(root + "/big", kBig, m)) return fail("cannot fill " + root + "/big");
  if (!bench::fillFolderWithLongNames(root + "/long", kBig)) return fail("cannot fill " + root + "/long");
  std::cout << "tree: " << n << " entries in " << kFolders << " folders; big: " << m << " entries; long: " << kBig
            << " entries\n";
  return 0;
}

int timeCommands(int runs, int argc, char** argv) {
  std::vector<std::vector<std::string>> commands;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--")
      commands.emplace_back();
    else if (commands.empty())
      return usage("the commands begin with --");
    else
      commands.back().push_back(argv[i]);
  }
  if (commands.empty()) return usage("no command to time");
  for (const auto& command : commands)
    if (command.empty()) return usage("an empty command");
  std::vector<double> best(commands.size(), 1e300);
  for (int round = -1; round < runs; ++round)
    for (std::size_t c = 0; c < commands.size(); ++c) {
      const double ms = timed([&] { return bench::runQuietly(commands[c]); });
      if (ms < 0) return fail("\"" + commands[c].front() + "\" failed");
      if (round >= 0) best[c] = std::min(best[c], ms);
    }
  for (const double ms : best) std::cout << ms << "\n";
  return 0;
}

// The durable replacement written by hand: a temporary file in the same folder, written and
// flushed, renamed over the old one, then the folder flushed.
bool durableWrite(const std::string& folder, const std::string& bytes) {
  const std::string file = folder + "/SavedCopies.json", temporary = folder + "/.SavedCopies.json.tmp";
  const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const auto written = ::write(out, bytes.data() + done, bytes.size() - done);
    ok = written > 0;
    if (ok) done += static_cast<std::size_t>(written);
  }
  ok = ::fsync(out) == 0 && ok;
  ok = ::close(out) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), file.c_str()) == 0;
  const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return false;
  ok = ::fsync(directory) == 0 && ok;
  ::close(directory);
  return ok;
}

int save(const std::string& root, int runs) {
  constexpr int kEntries = 1000;
  if (!host::fs::setRoot(root)) return fail("cannot use " + root + " as the root");
  velmora::SavedCopiesStore store(host::fs::URL::fileURL("/Velmora 1.5/SavedCopies.json"));
  store.entries.clear();
  for (int i = 0; i < kEntries; ++i)
    store.entries.push_back({host::core::UUID::make(), host::core::Date(803205000.0 + i), "Editor",
                             "A copied line of text, number " + std::to_string(i)});
  if (!store.save()) return fail("the store cannot save under " + root);
  const std::string plainFolder = root + "/plain";
  if (::mkdir(plainFolder.c_str(), 0755) != 0) return fail("cannot make " + plainFolder);

  double bestStore = 1e300, bestPlain = 1e300;
  std::size_t bytes = 0;
  for (int round = -1; round < runs; ++round) {
    // The store stays at 1,000 entries: each round adds one to the same list.
    store.entries.pop_back();
    const double storeMs = timed([&] { return store.add("A newly copied line of text", "Editor"); });
    // The same bytes the store has just written.
    const std::string encoded = velmora::encodeSavedCopies(store.entries);
    bytes = encoded.size();
    const double plainMs = timed([&] { return durableWrite(plainFolder, encoded); });
    if (storeMs < 0 || plainMs < 0) return fail("a save failed");
    if (round < 0) continue;
    bestStore = std::min(bestStore, storeMs);
    bestPlain = std::min(bestPlain, plainMs);
  }
  host::fs::setRoot("");
  std::cout << bestStore << " " << bestPlain << " " << bytes << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string verb = argc > 1 ? argv[1] : "";
  int runs = 0;
  if (verb == "make" && argc == 3) return make(argv[2]);
  if (verb == "time" && argc >= 4) {
    if (!readRuns(argv[2], runs)) return usage("RUNS is a whole number from 1 to 1000");
    return timeCommands(runs, argc - 3, argv + 3);
  }
  if (verb == "save" && argc == 4) {
    if (!readRuns(argv[3], runs)) return usage("RUNS is a whole number from 1 to 1000");
    return save(argv[2], runs);
  }
  return usage(verb.empty() ? "a command is needed" : "unknown command or arguments: " + verb);
}

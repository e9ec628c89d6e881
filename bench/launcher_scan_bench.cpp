// What a child launcher's listing costs for one big folder: `scanLauncherFolder` (list, read what
// each entry is, sort in the Finder's order, make the rows) against `ls` (LC_ALL=C), which lists and
// sorts, and `ls -f`, which only reads the folder, at 1,000, 100,000 and 1,000,000 entries of two
// shapes of name: short (empty files f0.dat, f1.dat…) and long ("file 000000 name.txt"…, every 50th
// a folder). Each folder is made in a temporary folder (in /dev/shm where there is one, or the folder
// given with --in), measured, and removed. Times are the best of a few rounds
// that take the three in turn, after one warm-up of each; the scan's time ends when its listing is
// made, before the listing is freed. Peak memory is measured in a child process of this program: the
// growth of its peak resident set over one scan, after a warm-up scan of a small folder; `ls`'s is
// its own peak resident set. Prints a table and whether the scan is no slower than `ls` at every size
// and shape.
//
// Usage: launcher_scan_bench [--in FOLDER]
#include <fcntl.h>
#include <linux/magic.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/fs/FileSystem.h"
#include "main/launcher/LauncherFolderListing.h"

extern char** environ;

namespace {

struct Size {
  int entries;
  int rounds;
};
constexpr Size kSizes[] = {{1000, 9}, {100000, 5}, {1000000, 3}};

// How a folder's entries are named: "f0.dat"…, all files; or "file 000000 name.txt"…, every 50th a
// folder, names past the short-string size whose numbers have leading zeros.
enum class Names { shortNames, longNames };
constexpr Names kShapes[] = {Names::shortNames, Names::longNames};
const char* nameOf(Names shape) { return shape == Names::shortNames ? "short" : "long"; }

// The file system's name for the table: the kinds a temporary folder is usually on.
std::string fileSystemOf(const std::string& folder) {
  struct statfs info {};
  if (::statfs(folder.c_str(), &info) != 0) return "unknown";
  switch (static_cast<unsigned long>(info.f_type)) {
    case TMPFS_MAGIC:
      return "tmpfs";
    case EXT4_SUPER_MAGIC:
      return "ext4";
    case BTRFS_SUPER_MAGIC:
      return "btrfs";
    case XFS_SUPER_MAGIC:
      return "xfs";
    case OVERLAYFS_SUPER_MAGIC:
      return "overlay";
    default: {
      std::ostringstream text;
      text << "file system 0x" << std::hex << static_cast<unsigned long>(info.f_type);
      return text.str();
    }
  }
}

// Makes the folder with `count` entries of the shape in it, one call each. False when it could not.
bool makeFolder(const std::string& folder, int count, Names shape = Names::shortNames) {
  if (::mkdir(folder.c_str(), 0755) != 0) return false;
  const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return false;
  bool made = true;
  char name[32];
  for (int i = 0; i < count && made; ++i) {
    if (shape == Names::shortNames) {
      std::snprintf(name, sizeof name, "f%d.dat", i);
      made = ::mknodat(directory, name, S_IFREG | 0644, 0) == 0;
    } else {
      std::snprintf(name, sizeof name, "file %06d name.txt", i);
      made = i % 50 == 0 ? ::mkdirat(directory, name, 0755) == 0 : ::mknodat(directory, name, S_IFREG | 0644, 0) == 0;
    }
  }
  ::close(directory);
  return made;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// What one run of a command came to.
struct Ran {
  bool ok = false;
  double milliseconds = 0;
  std::string output;  // its standard output, when asked for
};

// Runs a command (LC_ALL=C, so `ls` sorts by byte), its output thrown away or kept.
Ran run(const std::vector<std::string>& words, bool keepOutput = false) {
  std::vector<char*> argv;
  for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment{"LC_ALL=C"};
  for (char** variable = environ; *variable; ++variable)
    if (std::string_view(*variable).rfind("LC_ALL=", 0) != 0) environment.emplace_back(*variable);
  std::vector<char*> envp;
  for (auto& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);

  int pipe[2] = {-1, -1};
  if (keepOutput && ::pipe2(pipe, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (keepOutput)
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  Ran ran;
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int started = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (keepOutput) ::close(pipe[1]);
  if (started != 0) {
    if (keepOutput) ::close(pipe[0]);
    return {};
  }
  if (keepOutput) {
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(pipe[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
      if (got > 0) ran.output.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe[0]);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return {};
  ran.milliseconds = millisecondsSince(start);
  ran.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return ran;
}

// A value in kB from /proc/self/status ("VmRSS", "VmHWM"); -1 when it cannot be read.
long statusKilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  return -1;
}

// Runs a command in a child forked from this small process and prints its peak resident set in kB:
// a child of the benchmark itself would start from the benchmark's size (posix_spawn shares its
// memory until the command starts, and a fork copies it).
int peakOf(char** command) {
  const pid_t child = ::fork();
  if (child < 0) return 1;
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0) ::_exit(127);
    ::execv(command[0], command);
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  while (::wait4(child, &status, 0, &usage) < 0)
    if (errno != EINTR) return 1;
  std::cout << usage.ru_maxrss << "\n";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

// The child's half of the memory measurement: prints `RSS_BEFORE_KB PEAK_KB ROWS` for one scan.
int measurePeak(const std::string& root, const std::string& path, const std::string& warmUpPath) {
  if (!host::fs::setRoot(root)) return 1;
  // The collator's data and the allocator's first pages are not the listing's.
  (void)velmora::scanLauncherFolder(host::fs::URL::fileURL(warmUpPath), {}, false);
  const long before = statusKilobytes("VmRSS");
  // Resets the peak to the present size, so the peak read below is this scan's.
  std::ofstream("/proc/self/clear_refs") << "5";
  const auto listing = velmora::scanLauncherFolder(host::fs::URL::fileURL(path), {}, false);
  const long peak = statusKilobytes("VmHWM");
  std::cout << before << " " << peak << " " << listing.rows.size() << "\n";
  return before < 0 || peak < 0 ? 1 : 0;
}

struct Row {
  int entries = 0;
  Names shape = Names::shortNames;
  double scanMs = 0, lsMs = 0, lsFMs = 0;
  double scanGrowthMiB = 0, lsPeakMiB = 0;
};

std::optional<Row> measure(const std::string& root, const Size& size, Names shape, const std::string& self) {
  const std::string name = "/big-" + std::to_string(size.entries) + "-" + nameOf(shape);
  const std::string folder = root + name;
  const auto madeFrom = std::chrono::steady_clock::now();
  if (!makeFolder(folder, size.entries, shape)) {
    std::cerr << "launcher_scan_bench: " << folder << " could not be made\n";
    return std::nullopt;
  }
  std::cout << "  " << size.entries << " entries with " << nameOf(shape) << " names made in " << std::fixed
            << std::setprecision(1) << millisecondsSince(madeFrom) / 1000 << " s\n"
            << std::flush;

  Row row{size.entries, shape};
  const auto scan = [&]() -> double {
    const auto start = std::chrono::steady_clock::now();
    const auto listing = velmora::scanLauncherFolder(host::fs::URL::fileURL(name), {}, false);
    const double ms = millisecondsSince(start);
    return listing.rows.size() == static_cast<std::size_t>(size.entries) ? ms : -1;
  };
  const auto best = [](double& kept, double ms) { kept = kept == 0 ? ms : std::min(kept, ms); };
  bool whole = scan() >= 0 && run({"/bin/ls", folder}).ok && run({"/bin/ls", "-f", folder}).ok;
  for (int round = 0; round < size.rounds && whole; ++round) {
    const double scanMs = scan();
    const Ran ls = run({"/bin/ls", folder});
    const Ran lsF = run({"/bin/ls", "-f", folder});
    whole = scanMs >= 0 && ls.ok && lsF.ok;
    best(row.scanMs, scanMs);
    best(row.lsMs, ls.milliseconds);
    best(row.lsFMs, lsF.milliseconds);
  }
  const Ran peak = run({self, "--peak", root, name, "/big-warm-up"}, true);
  long before = 0, after = 0, rows = 0;
  std::istringstream(peak.output) >> before >> after >> rows;
  const Ran lsPeak = run({self, "--peak-of", "/bin/ls", folder}, true);
  long lsKilobytes = 0;
  std::istringstream(lsPeak.output) >> lsKilobytes;
  if (!whole || !peak.ok || rows != size.entries || !lsPeak.ok) {
    std::cerr << "launcher_scan_bench: the scan or ls of " << folder << " failed\n";
    return std::nullopt;
  }
  row.scanGrowthMiB = (after - before) / 1024.0;
  row.lsPeakMiB = lsKilobytes / 1024.0;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--peak") return measurePeak(argv[2], argv[3], argv[4]);
  if (argc > 2 && std::string(argv[1]) == "--peak-of") return peakOf(argv + 2);
  std::string base = std::filesystem::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0
                         ? "/dev/shm"
                         : std::filesystem::temp_directory_path().string();
  if (argc == 3 && std::string(argv[1]) == "--in") {
    base = argv[2];
  } else if (argc != 1) {
    std::cerr << "usage: launcher_scan_bench [--in FOLDER]\n";
    return 2;
  }
  std::string root = base + "/velmora-scan-bench-XXXXXX";
  if (!::mkdtemp(root.data())) {
    std::cerr << "launcher_scan_bench: no temporary folder could be made in " << base << "\n";
    return 1;
  }
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::cout << "Folders in " << root << " (" << fileSystemOf(root) << ")\n";

  std::vector<Row> rows;
  bool measured = makeFolder(root + "/big-warm-up", 10) && host::fs::setRoot(root);
  for (const auto shape : kShapes)
    for (const auto& size : kSizes) {
      if (!measured) break;
      auto row = measure(root, size, shape, self);
      if (row) rows.push_back(*row);
      measured = row.has_value();
    }
  host::fs::setRoot("");
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  if (!measured) return 1;

  std::cout << "\n"
            << std::setw(6) << "names" << std::setw(9) << "entries" << std::setw(11) << "scan ms" << std::setw(10)
            << "ls ms" << std::setw(11) << "ls -f ms" << std::setw(9) << "scan/ls" << std::setw(12) << "scan/ls -f"
            << std::setw(16) << "scan peak MiB" << std::setw(13) << "B/entry" << std::setw(14) << "ls peak MiB"
            << "\n";
  bool met = true;
  for (const auto& row : rows) {
    met = met && row.scanMs <= row.lsMs;
    std::cout << std::fixed << std::setw(6) << nameOf(row.shape) << std::setw(9) << row.entries << std::setprecision(1)
              << std::setw(11) << row.scanMs << std::setw(10) << row.lsMs << std::setw(11) << row.lsFMs
              << std::setprecision(2) << std::setw(9) << row.scanMs / row.lsMs << std::setw(12)
              << row.scanMs / row.lsFMs << std::setprecision(1) << std::setw(16) << row.scanGrowthMiB
              << std::setprecision(0) << std::setw(13) << row.scanGrowthMiB * 1024 * 1024 / row.entries
              << std::setprecision(1) << std::setw(14) << row.lsPeakMiB << "\n";
  }
  std::cout << "\nGoal, the scan no slower than ls at every size and shape: " << (met ? "met" : "NOT met") << "\n";
  return 0;
}

/*
 * Plays one run of a fake system tool over the shared scenario file. A first locked update finds
 * the fault rule that fits the tool and its arguments and uses up one of its turns. The rule acts
 * after that lock is released, so a delayed process does not hold up others that need the file.
 * Unless the rule gives the whole answer, the run goes on to the osascript handler or to the
 * scenario's own tool methods, which see the disks as they are after the delay.
 */
#include "sim/disks/FakeTool.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "host/fs/Root.h"
#include "sim/disks/ScenarioFile.h"

namespace sim::disks {
namespace {

using nlohmann::json;

// A write may take fewer bytes than asked, so the rest is offered again. An interrupted write is
// retried; another error drops the remainder without telling the caller.
void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// Sends the filler in pieces of at most 65536 bytes, so a large count needs no large buffer:
// 100000 goes out as 65536 and then 34464.
void writeRepeated(int fd, std::uint64_t count) {
  const std::string chunk(1 << 16, 'x');
  while (count > 0) {
    const auto now = std::min<std::uint64_t>(count, chunk.size());
    writeAll(fd, std::string_view(chunk.data(), now));
    count -= now;
  }
}

// Characters outside the alphabet, padding and line breaks among them, are skipped. With "TWE=", T
// (19) and W (22) give 12 bits: the top 8 are 77, 'M', and 4 stay; E (4) makes 10, giving 97, 'a',
// and the last 2 bits are dropped.
std::string base64Decoded(const std::string& text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
  };
  std::string bytes;
  int bits = 0;
  unsigned buffer = 0;
  for (char c : text) {
    const int v = value(c);
    if (v < 0) continue;
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((buffer >> bits) & 0xff));
    }
  }
  return bytes;
}

// The object form can carry bytes that are not valid text in JSON. Null, passed for an absent key,
// gives an empty stream.
std::string streamText(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_object() && value.contains("$base64") && value["$base64"].is_string())
    return base64Decoded(value["$base64"].get<std::string>());
  return "";
}

// Declares this process delayed and waits for the desktop's SIGUSR1.
void waitForClock(const ScenarioFile& file, const json& delay, bool ignoreTerm) {
  sigset_t wake;
  sigemptyset(&wake);
  sigaddset(&wake, SIGUSR1);
  // Blocked before the declaration, so the wake-up cannot come too early to be seen.
  sigprocmask(SIG_BLOCK, &wake, nullptr);
  const auto folder = file.hungFolder();
  const auto name = folder + "/" + std::to_string(::getpid());
  {
    // Written under a temporary name and then renamed, so the file is complete when it appears
    // under its final name.
    std::ofstream out(name + ".tmp", std::ios::trunc);
    out << json{{"delay", delay}, {"ignoreTerm", ignoreTerm}}.dump();
  }
  std::rename((name + ".tmp").c_str(), name.c_str());
  int received = 0;
  // Sigwait takes the blocked signal without its default action, which would end the process.
  while (sigwait(&wake, &received) != 0) {
  }
}

// osascript: the one script, with the folder's path; Finder's window is asked for through a file the
// desktop reads when it settles.
int runOsascript(const ScenarioFile& file, const host::fs::Root& root, const std::vector<std::string>& arguments) {
  if (arguments.size() != 3 || arguments[0] != "-e" || arguments[1] != kOpenInFinderWindowScript) {
    writeAll(STDERR_FILENO, "osascript: unsupported script\n");
    return 2;
  }
  const std::string& path = arguments[2];
  auto info =
      !path.empty() && path[0] == '/' ? root.status(path) : host::fs::Result<struct stat>(host::fs::Error(ENOENT));
  if (!info || !S_ISDIR(info->st_mode)) {
    writeAll(STDERR_FILENO, "osascript: no folder at " + path + "\n");
    return 1;
  }
  const auto name = file.finderWindowsFolder() + "/" + std::to_string(::getpid());
  {
    std::ofstream out(name + ".tmp", std::ios::trunc);
    out << path;
  }
  std::rename((name + ".tmp").c_str(), name.c_str());
  return 0;
}

}  // namespace

const char* const kOpenInFinderWindowScript =
    "on run argv\n"
    "  set folderPath to item 1 of argv\n"
    "  tell application id \"com.apple.finder\"\n"
    "    set folderWindow to make new Finder window to (POSIX file folderPath)\n"
    "    set current view of folderWindow to icon view\n"
    "    activate\n"
    "  end tell\n"
    "end run";

int runFakeTool(const std::string& tool, const std::string& scenarioPath, const std::string& rootPath,
                const std::vector<std::string>& arguments) {
  ScenarioFile file(scenarioPath);
  json rule;
  std::string why;
  // The change answers true only when a count went down, so a rule without "times" causes no
  // write. False is therefore an ordinary answer here and is not treated as an error.
  const bool read = file.update(
      [&](DiskScenario& scenario, std::string*) {
        auto& rules = scenario.data()["toolFaults"];
        for (std::size_t i = 0; i < rules.size(); ++i) {
          const auto& candidate = rules[i];
          if (!candidate.is_object() || candidate.value("tool", "") != tool) continue;
          // The whole list must be equal: a rule for ["list"] does not fit ["list", "-plist"].
          if (candidate.contains("args") && candidate["args"] != json(arguments)) continue;
          // A copy, since the erase below destroys the rule in the list.
          rule = candidate;
          if (candidate.contains("times") && candidate["times"].is_number_unsigned()) {
            // With 2 left, 1 is stored; with 1 left, the rule is removed but still acts this last
            // time.
            const auto left = candidate["times"].get<std::uint64_t>() - 1;
            if (left == 0)
              rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(i));
            else
              rules[i]["times"] = left;
            return true;
          }
          return false;
        }
        return false;
      },
      &why);
  (void)read;

  if (rule.is_object()) {
    const bool ignoreTerm = rule.value("ignoreTerm", false);
    if (ignoreTerm) ::signal(SIGTERM, SIG_IGN);
    const auto& delay = rule.contains("delay") ? rule["delay"] : json();
    if ((delay.is_number() && delay.get<double>() > 0) || delay.is_string()) waitForClock(file, delay, ignoreTerm);
    // A rule marked normal lets the tool do its work after the delay. Otherwise the rule is the
    // whole answer and the disks stay as they are.
    if (!rule.value("normal", false)) {
      writeAll(STDOUT_FILENO, streamText(rule.contains("stdout") ? rule["stdout"] : json()));
      if (rule.contains("stdoutBytes")) writeRepeated(STDOUT_FILENO, rule["stdoutBytes"].get<std::uint64_t>());
      writeAll(STDERR_FILENO, streamText(rule.contains("stderr") ? rule["stderr"] : json()));
      if (rule.contains("stderrBytes")) writeRepeated(STDERR_FILENO, rule["stderrBytes"].get<std::uint64_t>());
      return rule.value("status", 0);
    }
  }

  auto root = host::fs::Root::open(rootPath);
  if (!root) {
    writeAll(STDERR_FILENO, tool + ": the root folder cannot be opened\n");
    return 1;
  }
  if (tool == "osascript") return runOsascript(file, *root, arguments);
  const bool remount = !rule.is_object() || rule.value("remount", true);
  DiskScenario::Output output;
  bool ran = false;
  if (DiskScenario::changesDisks(tool, arguments)) {
    ran = file.update(
        [&](DiskScenario& scenario, std::string*) {
          output = scenario.diskutil(arguments, *root, remount);
          return output.status == 0;
        },
        &why);
    // The update also answers false when the tool itself failed, because a failed command must not
    // be saved. A nonzero status shows that the tool did run, so its own output is printed instead
    // of the message below.
    ran = ran || output.status != 0;
  } else if (auto scenario = file.read()) {
    ran = true;
    if (tool == "diskutil")
      output = scenario->diskutil(arguments, *root, remount);
    else if (tool == "tmutil")
      output = scenario->tmutil(arguments);
    else
      output = scenario->hdiutil(arguments);
  }
  if (!ran) {
    writeAll(STDERR_FILENO, tool + ": the disk scenario cannot be read\n");
    return 1;
  }
  writeAll(STDOUT_FILENO, output.out);
  writeAll(STDERR_FILENO, output.err);
  return output.status;
}

}  // namespace sim::disks

// Runner commands over the disk scenario: plugging and unplugging disks, the disk faults, and the
// prints of the mount table, the tools run and the notifications posted.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "host/fs/Volumes.h"
#include "sim/Notation.h"
#include "sim/runner/CommandLine.h"
#include "sim/runner/Commands.h"
#include "sim/runner/Runner.h"

namespace sim {
namespace {

// Keeps an unknown property apart from a false one: an empty optional prints "-", so a volume that
// gave no answer for a property is not shown as "false".
std::string flag(const std::optional<bool>& value) {
  if (!value) return "-";
  return *value ? "true" : "false";
}

// Reads the raw line itself, because the subcommands need their arguments in different forms:
// `plug` wants the unsplit rest, the others want separate words. The reader moves forward with
// each call, so the word "disk" has to be taken first.
bool commandDisk(Runner& r, const std::string& line) {
  CommandLineReader reader(line);
  std::string why;
  reader.word(&why);  // "disk"
  const auto what = reader.word(&why);
  const std::string usage =
      "usage: disk plug JSON | disk unplug DISK | disk prepare PATH | disk validate PATH | disk erase \"NAME\" "
      "\"FORMAT\"";
  if (!what) return r.fail(why.empty() ? usage : why);
  auto& desktop = r.ensureDesktop();
  if (*what == "plug") {
    // Taken unsplit so that the spaces and quotes inside the JSON reach the parser as written.
    const auto text = reader.rest();
    if (text.empty()) return r.fail("usage: disk plug JSON");
    auto entry = parseJSON(text, &why);
    if (!entry) return r.fail(why);
    if (!desktop.plugDisk(*entry, &why)) return r.fail(why);
    return true;
  }
  if (*what == "unplug") {
    auto words = reader.words(&why);
    // Two failures share this line: unreadable words leave their reason in `why`, while a wrong
    // count leaves it empty and gets the usage.
    if (!words || words->size() != 1) return r.fail(why.empty() ? "usage: disk unplug DISK" : why);
    if (!desktop.unplugDisk(words->front(), &why)) return r.fail(why);
    return true;
  }
  if (*what == "prepare" || *what == "validate" || *what == "erase") {
    auto words = reader.words(&why);
    if (!words) return r.fail(why);
    // Puts the two consumed words back in front, since diskOperation counts and indexes from the
    // start of the line: `disk erase "A" "B"` arrives as four words with the name at index 2 and
    // the format at index 3.
    words->insert(words->begin(), {"disk", *what});
    return diskOperation(r, *words);
  }
  return r.fail(usage);
}

}  // namespace

// Expects `reader` to stand just after the fault's name. Any `what` other than "tool" and
// "swap-disk" ends in removeToolScript, so the caller must pass only names that belong here.
bool diskFault(Runner& r, const std::string& what, CommandLineReader& reader) {
  auto& desktop = r.ensureDesktop();
  std::string why;
  if (what == "tool") {
    const auto text = reader.rest();
    if (text.empty()) return r.fail("usage: fault tool JSON");
    auto rule = parseJSON(text, &why);
    if (!rule) return r.fail(why);
    if (!desktop.addToolFault(*rule, &why)) return r.fail(why);
    return true;
  }
  auto words = reader.words(&why);
  if (!words) return r.fail(why);
  if (words->size() != 1) return r.fail("usage: fault " + what + (what == "swap-disk" ? " DISK" : " NAME"));
  const bool done =
      what == "swap-disk" ? desktop.swapDisk(words->front(), &why) : desktop.removeToolScript(words->front(), &why);
  if (!done) return r.fail(why);
  return true;
}

// The `disk` command is registered with restOfLine because commandDisk does its own reading of the
// line; the prints below work from words already split, where words[0] is "print".
void registerDiskCommands(Runner& runner) {
  runner.addCommand(
      "disk", [](Runner& r, const auto&, const auto& line) { return commandDisk(r, line); },
      Runner::Arguments::restOfLine);

  runner.addPrint("volumes", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) return r.fail("usage: print volumes");
    // Called for its effect alone: mountedVolumes takes no desktop as an argument, so one has to
    // be in place before it is asked.
    r.ensureDesktop();
    // When no list can be had, the fallback is an empty one: nothing is printed and the command
    // still succeeds.
    for (const auto& volume : host::fs::mountedVolumes().value_or(std::vector<host::fs::MountedVolume>{}))
      r.out() << jsonString(volume.mountPoint) << " hidden=" << (volume.hidden ? "true" : "false")
              << " internal=" << flag(volume.isInternal) << " local=" << flag(volume.isLocal)
              << " removable=" << flag(volume.isRemovable) << " ejectable=" << flag(volume.isEjectable) << "\n";
    return true;
  });

  runner.addPrint("tool-runs", [](Runner& r, const auto& words, const auto&) {
    // "sorted": launches that start together on several threads have no order of their own.
    const bool sorted = words.size() == 3 && words[2] == "sorted";
    if (words.size() != 2 && !sorted) return r.fail("usage: print tool-runs [sorted]");
    std::vector<std::string> lines;
    for (const auto& run : r.ensureDesktop().takeToolRuns()) {
      std::string line = "[";
      // Joins the words of one run into a JSON array on one line: a run of a and b becomes
      // ["a","b"], with the comma placed before every word but the first.
      for (std::size_t i = 0; i < run.size(); ++i) line += (i ? "," : "") + jsonString(run[i]);
      lines.push_back(line + "]");
    }
    // Orders the finished lines by their text, so the sorted output says nothing about which
    // launch came first.
    if (sorted) std::sort(lines.begin(), lines.end());
    for (const auto& line : lines) r.out() << line << "\n";
    return true;
  });

  runner.addPrint("notifications", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) return r.fail("usage: print notifications");
    for (const auto& name : r.ensureDesktop().takeNotifications()) r.out() << lineText(name) << "\n";
    return true;
  });
}

}  // namespace sim

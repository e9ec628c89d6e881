// Runner commands that change files of the simulated machine as another process would.
#include <cerrno>
#include <string>

#include "host/fs/FileSystem.h"
#include "sim/FileItems.h"
#include "sim/Notation.h"
#include "sim/runner/CommandLine.h"
#include "sim/runner/Commands.h"
#include "sim/runner/Runner.h"

namespace sim {
namespace {

// Carries out the xattr command, which writes or deletes one attribute of a file in the simulated
// file system. The line is read from the left into verb, path and name, a written value is then
// turned from JSON into bytes, and the file is changed last, so a malformed command leaves it
// alone. Each failure is reported to the runner and ends in false.
constexpr const char* kUsage = "usage: xattr write PATH NAME JSON | xattr delete PATH NAME";

bool changeAttribute(Runner& r, const std::string& line) {
  CommandLineReader reader(line);
  std::string why;
  reader.word(&why);  // "xattr"
  const auto verb = reader.word(&why);
  const auto path = verb ? reader.word(&why) : std::nullopt;
  const auto name = path ? reader.word(&why) : std::nullopt;
  const bool writing = verb && *verb == "write";
  // A word that cannot be read leaves its reason in why, while a line that merely ends too soon
  // leaves why empty and gets the usage. A name written as "" is refused as well.
  if (!why.empty() || !verb || (!writing && *verb != "delete") || !name || name->empty()) {
    r.error(why.empty() ? kUsage : why);
    return false;
  }
  // The value is taken as written, since word() would split it at spaces and decode its quotes.
  const std::string json(writing ? reader.rest() : std::string_view());
  if (writing ? json.empty() : !reader.atEnd()) {
    r.error(kUsage);
    return false;
  }
  std::optional<std::string> bytes;
  if (writing) {
    auto parsed = parseJSON(json, &why);
    if (parsed) bytes = attributeBytesFromJSON(*parsed, &why);
    if (!bytes) {
      // The bare reason gains the text that failed to parse; other reasons are shown as they come.
      r.error(why == "not JSON" ? "not JSON: " + json : why);
      return false;
    }
  }
  r.ensureDesktop();
  const auto root = host::fs::currentRoot();
  if (path->empty() || path->front() != '/' || !root || !root->linkStatus(*path)) {
    r.error("no file " + jsonString(*path));
    return false;
  }
  const auto changed =
      writing ? writeAttributeOfItem(*root, *path, *name, *bytes) : removeAttributeOfItem(*root, *path, *name);
  if (!changed) {
    r.error("the attribute " + jsonString(*name) + " of " + jsonString(*path) + " cannot be " +
            (writing ? "written" : "removed") + ": " + changed.error().description());
    return false;
  }
  return true;
}

}  // namespace

void registerAttributeCommands(Runner& runner) {
  runner.addCommand(
      "xattr", [](Runner& r, const auto&, const auto& line) { return changeAttribute(r, line); },
      Runner::Arguments::restOfLine);
}

}  // namespace sim

/*
 * Turns the program's words into an Invocation, gets the folders its options name ready, and feeds
 * a script's text out line by line. Parsing looks at the words alone; the file system is touched
 * only by the two prepare functions. Failures come back as an empty result, or as false, with the
 * reason put in `error` through one shared helper. Text from readScript can go to scriptLines,
 * whose returned function holds the text and its own position in it.
 */
#include "sim/runner/Invocation.h"

#include <sys/stat.h>

#include <filesystem>
#include <string_view>

namespace sim {
namespace {

// T cannot be deduced from the arguments, so callers name it; `error` may be null when the reason
// is not wanted.
template <typename T>
std::optional<T> fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return std::nullopt;
}

}  // namespace

std::optional<Invocation> parseInvocation(const std::vector<std::string>& words, std::string* error) {
  if (words.empty()) return fail<Invocation>(error, "no command");
  Invocation invocation;
  std::size_t next = 1;
  if (words[0] == "help" || words[0] == "--help" || words[0] == "-h") {
    if (words.size() > 1) return fail<Invocation>(error, "unknown option \"" + words[1] + "\"");
    invocation.kind = Invocation::Kind::help;
  } else if (words[0] == "demo") {
    invocation.kind = Invocation::Kind::demo;
  } else if (words[0] == "run") {
    if (words.size() < 2 || words[1].rfind("--", 0) == 0) return fail<Invocation>(error, "run needs a SCRIPT");
    invocation.kind = Invocation::Kind::run;
    invocation.script = words[1];
    next = 2;
  } else if (words[0] == "shell") {
    invocation.kind = Invocation::Kind::shell;
  } else {
    return fail<Invocation>(error, "unknown command \"" + words[0] + "\"");
  }
  // Options come in pairs, hence the step of two: `run a.txt --shots out` starts at 2, takes `out`
  // as the value and ends at 4. `help` has no words left by here.
  for (std::size_t i = next; i < words.size(); i += 2) {
    const std::string& option = words[i];
    const bool known = option == "--shots" || option == "--root";
    if (!known || invocation.kind == Invocation::Kind::demo)
      return fail<Invocation>(error, "unknown option \"" + option + "\"");
    auto& value = option == "--shots" ? invocation.shotsFolder : invocation.rootFolder;
    if (value) return fail<Invocation>(error, option + " is given twice");
    if (i + 1 >= words.size() || words[i + 1].empty()) return fail<Invocation>(error, option + " needs a DIR");
    value = words[i + 1];
  }
  return invocation;
}

std::optional<std::string> prepareRootFolder(const std::string& folder, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code problem;
  const fs::path path = fs::absolute(folder, problem);
  if (problem) return fail<std::string>(error, "the root folder \"" + folder + "\" cannot be found");
  // Looked at before anything is made, so nothing is ever made through a root that is "/".
  struct stat machineRoot {};
  // Compares device and inode, not spelling, so a link to "/" counts too; a path that does not
  // exist yet is no match.
  auto isMachineRoot = [&machineRoot](const fs::path& candidate) {
    struct stat info {};
    return ::stat(candidate.c_str(), &info) == 0 && info.st_dev == machineRoot.st_dev &&
           info.st_ino == machineRoot.st_ino;
  };
  if (::stat("/", &machineRoot) != 0 || isMachineRoot(path))
    return fail<std::string>(error, "the root folder \"" + folder + "\" is this machine's own \"/\"");
  // symlink_status does not follow a final link while is_directory does, so a link to a folder
  // passes and a dangling link is refused.
  if (fs::exists(fs::symlink_status(path, problem)) && !fs::is_directory(path, problem))
    return fail<std::string>(error, "the root folder \"" + folder + "\" is not a folder");
  fs::create_directories(path, problem);
  if (problem || !fs::is_directory(path, problem))
    return fail<std::string>(error, "the root folder \"" + folder + "\" cannot be made");
  const auto resolved = fs::canonical(path, problem);
  // The check is repeated on the resolved path because the earlier stat fails, and so finds no
  // match, when parts of the path did not exist yet.
  if (problem || isMachineRoot(resolved))
    return fail<std::string>(error, "the root folder \"" + folder + "\" is this machine's own \"/\"");
  return resolved.string();
}

std::optional<std::string> readScript(std::istream& in, std::string* error) {
  std::string text;
  char buffer[65536];
  // The last short read sets failbit yet still delivers bytes, so gcount keeps the loop going:
  // 70000 bytes arrive as 65536, then 4464, then none.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes)
      return fail<std::string>(error, "is larger than a script can be (64 MB at most)");
  }
  if (in.bad()) return fail<std::string>(error, "cannot be read");
  constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(byteOrderMark)) text.erase(0, byteOrderMark.size());
  return text;
}

std::function<std::optional<std::string>()> scriptLines(std::string text) {
  return [text = std::move(text), start = std::size_t{0}]() mutable -> std::optional<std::string> {
    if (start >= text.size()) return std::nullopt;
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line(text, start, end - start);
    // One past the newline, or past the end for a last line without one: `a\nb\n` gives `a` and
    // `b`, with no empty line after them.
    start = end + 1;
    return line;
  };
}

bool prepareShotsFolder(const std::string& folder, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code problem;
  if (fs::exists(fs::symlink_status(folder, problem)) && !fs::is_directory(folder, problem))
    return fail<bool>(error, "the shots folder \"" + folder + "\" is not a folder").has_value();
  fs::create_directories(folder, problem);
  if (problem || !fs::is_directory(folder, problem))
    return fail<bool>(error, "the shots folder \"" + folder + "\" cannot be made").has_value();
  return true;
}

}  // namespace sim

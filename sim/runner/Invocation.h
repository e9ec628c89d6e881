#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// How velmora-sim was asked to run: `demo`, `help`, `run SCRIPT` or `shell`, the last two with the
// options `--shots DIR` and `--root DIR` in any order, each at most once.
struct Invocation {
  enum class Kind { demo, run, shell, help };
  Kind kind = Kind::demo;
  std::string script;
  std::optional<std::string> shotsFolder;
  std::optional<std::string> rootFolder;
};

// The words after the program's name; nothing, with `error` saying what is wrong, for a usage error.
std::optional<Invocation> parseInvocation(const std::vector<std::string>& words, std::string* error);

// The folder of this machine that `--root DIR` names, made with its missing parents when it is not
// there, as an absolute path with its links resolved. Nothing, with `error` saying why, when it
// cannot be made, is no folder, or is the machine's own "/".
std::optional<std::string> prepareRootFolder(const std::string& folder, std::string* error);

// The most a script may hold, as much as a fixture.
inline constexpr std::size_t kMaxScriptBytes = 64 * 1024 * 1024;

// A script's text, without the UTF-8 byte-order mark an editor may have saved at its start.
// Nothing, with `error` saying why, for a script larger than kMaxScriptBytes or one that cannot be
// read to its end; an endless source is read no further than that bound.
std::optional<std::string> readScript(std::istream& in, std::string* error);
// The lines of a script's text one at a time, as std::getline splits them; nothing after the last.
std::function<std::optional<std::string>()> scriptLines(std::string text);

// Makes the folder that `--shots DIR` names, with its missing parents, so a script's first `shot`
// finds it. False, with `error` saying why, when it is no folder or cannot be made.
bool prepareShotsFolder(const std::string& folder, std::string* error);

}  // namespace sim

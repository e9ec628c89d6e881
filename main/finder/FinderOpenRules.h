#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/fs/URL.h"

namespace velmora {

// The script runner and the script that opens a folder in a new Finder window in icon view and brings
// Finder to the front; the folder's path is its one argument.
inline constexpr const char* kScriptRunnerPath = "/usr/bin/osascript";
std::string finderNewWindowScript();

// The log line of a script that ended with a non-zero status; text that is not UTF-8 is "unknown
// error".
std::string finderOpenInWindowFailure(const std::string& path, const std::string& standardError);

// The Open With level holds at most this many applications.
inline constexpr std::size_t kOpenWithLimit = 15;

// An application the workspace offers, with what its title is made from.
struct OpenWithCandidate {
  host::fs::URL url;
  std::string standardizedPath;
  std::optional<std::string> displayName;  // "CFBundleDisplayName" when a string
  std::optional<std::string> bundleName;   // "CFBundleName" when a string
};
struct OpenWithChoice {
  std::string title;
  host::fs::URL url;
  bool operator==(const OpenWithChoice&) const = default;
};
// The applications in the workspace's order, each standardised path once, at most the limit, each
// titled by its display name, else its bundle name, else its file name without the extension.
std::vector<OpenWithChoice> chooseOpenWithApplications(const std::vector<OpenWithCandidate>& candidates);

}  // namespace velmora

/*
 * Supplies the script and failure text for opening a folder in a new Finder window, and picks the
 * applications for the Open With level.
 */
#include "main/finder/FinderOpenRules.h"

#include <set>

#include "host/coding/Text.h"

namespace velmora {

std::string finderNewWindowScript() {
  // The path arrives as an argument and is not pasted into the source, so quotes in it need no
  // escaping.
  return "on run argv\n"
         "  set folderPath to item 1 of argv\n"
         "  tell application id \"com.apple.finder\"\n"
         "    set folderWindow to make new Finder window to (POSIX file folderPath)\n"
         "    set current view of folderWindow to icon view\n"
         "    activate\n"
         "  end tell\n"
         "end run";
}

std::string finderOpenInWindowFailure(const std::string& path, const std::string& standardError) {
  auto text = host::coding::decodeUTF8(standardError);
  // Bytes that decode to nothing were unreadable; an empty error stream leaves the message blank
  // after the colon.
  if (text.empty() && !standardError.empty()) text = "unknown error";
  return "Velmora Finder Open in Window failed for " + path + ": " + text;
}

std::vector<OpenWithChoice> chooseOpenWithApplications(const std::vector<OpenWithCandidate>& candidates) {
  std::vector<OpenWithChoice> choices;
  std::set<std::string> used;
  for (const auto& candidate : candidates) {
    // Counts accepted choices, so skipped duplicates do not use up the limit.
    if (choices.size() == kOpenWithLimit) break;
    // The insertion fails for a path already seen, so the first candidate wins.
    if (!used.insert(candidate.standardizedPath).second) continue;
    std::string title;
    if (candidate.displayName)
      title = *candidate.displayName;
    else if (candidate.bundleName)
      title = *candidate.bundleName;
    else
      title = candidate.url.deletingPathExtension().lastPathComponent();
    choices.push_back({title, candidate.url});
  }
  return choices;
}

}  // namespace velmora

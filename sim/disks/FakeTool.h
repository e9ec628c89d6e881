#pragma once

#include <string>
#include <vector>

namespace sim::disks {

// The script of the Finder row's Open in Window, the only one the fake osascript runs: its eight
// lines joined by line feeds, none at the end.
extern const char* const kOpenInFinderWindowScript;

// The fake diskutil, tmutil, hdiutil and osascript: answers as the named tool would over the scenario in
// disks.json, changing it and the root's folders as the real tool changes the disks, after the
// first matching rule of `toolFaults` has had its say. Writes to this process's standard output and
// error and answers the exit status. A rule with a delay declares this process in the scenario's
// "hung" folder and waits for SIGUSR1 from the desktop.
int runFakeTool(const std::string& tool, const std::string& scenarioPath, const std::string& rootPath,
                const std::vector<std::string>& arguments);

}  // namespace sim::disks

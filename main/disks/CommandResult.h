#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// What one run of a system tool gave back. `status` is the tool's termination status, or -1 when the
// runner failed (the tool did not start, ran out of time, or its output was not collected); then
// `output` is empty and `error` holds the failure's message as UTF-8.
struct CommandResult {
  std::int32_t status = -1;
  std::string output;
  std::string error;
  bool operator==(const CommandResult&) const = default;
};

// The shape of `runCommand`: an absolute tool path, its arguments and an optional time-out in seconds.
// Everything that runs a disk tool is handed one, so tests can answer in place of the tools.
using CommandRunner = std::function<CommandResult(const std::string& path, const std::vector<std::string>& arguments,
                                                  std::optional<double> timeout)>;

// The tools the disk code runs, at their platform paths.
inline constexpr const char* kDiskutilPath = "/usr/sbin/diskutil";
inline constexpr const char* kTmutilPath = "/usr/bin/tmutil";
inline constexpr const char* kHdiutilPath = "/usr/bin/hdiutil";

}  // namespace velmora

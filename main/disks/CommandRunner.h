#pragma once

#include <optional>
#include <string>
#include <vector>

#include "main/disks/CommandResult.h"

namespace velmora {

// Runs a system tool at its absolute path with the arguments unchanged, its standard output and
// standard error captured in two files of a private "Velmora-command-" folder of the temporary
// folder, and waits for it to end, or at most `timeout` seconds (0.01 s at least), after which it is
// asked to stop and, 0.5 s later, killed. Never fails outright: a tool that cannot start, runs out of
// time or writes more than 8 MiB on either stream gives status -1 and the reason in `error`. Blocks
// the calling thread; calls on several threads at once share nothing.
CommandResult runCommand(const std::string& path, const std::vector<std::string>& arguments,
                         std::optional<double> timeout = std::nullopt);

// The most bytes of one stream that a run hands back.
inline constexpr std::size_t kCommandOutputLimit = 8388608;

}  // namespace velmora

#pragma once

#include <string>

namespace sim {

class Runner;

// velmora-sim's ways of running, one a line, as its usage error shows them.
const std::string& invocationSummary();
// Every command and `print` target at a glance, for `velmora-sim help` and the `help` command;
// docs/runner.md is the whole reference.
const std::string& commandSummary();
// `help`.
void registerHelpCommand(Runner& runner);

}  // namespace sim

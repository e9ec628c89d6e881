#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/Desktop.h"

namespace sim {

// Drives the program on a simulated desktop from a script of commands, one a line, and writes
// the transcript. Main thread.
class Runner {
 public:
  struct Options {
    std::string shotsFolder;
    // Echo comment lines into the transcript (the demo narrates with them).
    bool echoComments = false;
  };

  Runner(std::ostream& out, Options options);
  ~Runner();

  // Runs every line; returns 0 when every command ran and 1 when one failed.
  int run(const std::vector<std::string>& lines);
  // Runs lines as `next` hands them over, until it has none.
  int run(std::function<std::optional<std::string>()> next);

  Desktop* desktop() const { return desktop_.get(); }

 private:
  bool step();
  void execute(const std::string& line);
  bool executeCommand(const std::vector<std::string>& words, const std::string& line);
  bool ensureDesktop();
  bool programRunning() const;
  bool requireProgram();
  void error(const std::string& reason);

  bool commandDesktop(const std::vector<std::string>& words);
  bool commandDefaults(const std::vector<std::string>& words, const std::string& line);
  bool commandLaunch();
  bool commandPrint(const std::vector<std::string>& words);
  void printController();

  std::ostream& out_;
  Options options_;
  std::function<std::optional<std::string>()> next_;
  int lineNumber_ = 0;
  bool failed_ = false;
  bool launched_ = false;
  std::unique_ptr<Desktop> desktop_;
  std::size_t logMark_ = 0;
};

// Splits a command line into words; double quotes group words with spaces and `\"` is a quote.
std::optional<std::vector<std::string>> splitCommandLine(const std::string& line, std::string* error);

}  // namespace sim

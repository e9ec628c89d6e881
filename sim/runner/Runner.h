#pragma once

#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/Desktop.h"

namespace velmora {
class AppDelegate;
}

namespace sim {

// Drives the program on a simulated desktop from a script of commands, one a line, and writes
// the transcript. Main thread.
class Runner {
 public:
  struct Options {
    std::string shotsFolder;
    // Echo comment lines into the transcript (the demo narrates with them).
    bool echoComments = false;
    // Relative fixture paths are taken from here (the script's folder); empty for the current one.
    std::string baseFolder;
    // The folder of this machine every desktop of the run takes as its root, kept after the run;
    // empty for a fresh temporary root for each desktop.
    std::string rootFolder{};
  };

  Runner(std::ostream& out, Options options);
  ~Runner();

  // Runs every line; returns 0 when every command ran and 1 when one failed.
  int run(const std::vector<std::string>& lines);
  // Runs lines as `next` hands them over, until it has none.
  int run(std::function<std::optional<std::string>()> next);

  Desktop* desktop() const { return desktop_.get(); }

  // Commands are named by their first word; `print WHAT` by its second. A handler gets the words
  // of the line (quoted ones decoded) and the line itself, and answers whether the command ran; a
  // handler that fails reports why through `error`. A command whose last argument is the rest of
  // the line as written reads the line itself, and gets only its name as words.
  using Handler = std::function<bool(Runner&, const std::vector<std::string>& words, const std::string& line)>;
  enum class Arguments { words, restOfLine };
  void addCommand(const std::string& name, Handler handler, Arguments arguments = Arguments::words);
  // A print whose last argument is the rest of the line gets `print` and WHAT as its words.
  void addPrint(const std::string& what, Handler handler, Arguments arguments = Arguments::words);

  // For handlers.
  std::ostream& out() { return out_; }
  void error(const std::string& reason);
  // Reports the error and answers false, for handlers that end with it.
  bool fail(const std::string& reason) {
    error(reason);
    return false;
  }
  // The desktop, loading the plain one when none is loaded.
  Desktop& ensureDesktop();
  bool programRunning() const;
  // The launched program's delegate: null before the first launch; kept once the program has
  // ended (prints still read what it left), until the next launch or the end of the run.
  const std::shared_ptr<velmora::AppDelegate>& program() const { return program_; }
  // True while the program runs; otherwise reports "not running".
  bool requireProgram();
  const Options& options() const { return options_; }
  // The commands' names and the `print` targets, sorted.
  std::vector<std::string> commandNames() const;
  std::vector<std::string> printTargets() const;

  // Work run before each step of the script while the launched program runs (from the end of its
  // launching on), in the order added.
  void addProgramStepHook(std::function<void(Runner&)> hook) { programStepHooks_.push_back(std::move(hook)); }
  // Work run on every desktop the run loads, before it is installed, in the order added: what a
  // command set up "for the rest of the run".
  void addDesktopHook(std::function<void(Desktop&)> hook) { desktopHooks_.push_back(std::move(hook)); }

  // Input that must come before the script's next line: a nested loop (a control tracking a
  // press) takes it as its next step, and `runQueuedInput` runs whatever no loop took.
  void queueInput(std::function<void()> input);
  void runQueuedInput();

 private:
  bool step();
  void execute(const std::string& line);
  void executeLine(const std::string& line);
  bool executeCommand(const std::vector<std::string>& words, const std::string& line);
  void addCoreCommands();

  bool commandDesktop(const std::vector<std::string>& words);
  bool commandDefaults(const std::string& line);
  bool commandLaunch();
  bool commandPrint(const std::vector<std::string>& words, const std::string& line);

  std::ostream& out_;
  Options options_;
  std::function<std::optional<std::string>()> next_;
  int lineNumber_ = 0;
  bool failed_ = false;
  bool launched_ = false;
  std::unique_ptr<Desktop> desktop_;
  std::shared_ptr<velmora::AppDelegate> program_;
  std::size_t logMark_ = 0;
  struct Command {
    Handler handler;
    Arguments arguments = Arguments::words;
  };
  std::map<std::string, Command> commands_;
  std::map<std::string, Command> prints_;
  std::deque<std::function<void()>> queuedInput_;
  std::vector<std::function<void(Runner&)>> programStepHooks_;
  std::vector<std::function<void(Desktop&)>> desktopHooks_;
};

}  // namespace sim

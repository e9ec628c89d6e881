#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace host::fs {
class FileHandle;
}

namespace host::process {

// The path of a process's executable in the program's tree; nothing when the process is unknown.
// Any thread.
std::optional<std::string> executablePathOfProcess(std::int32_t processIdentifier);

// Why a launch failed: the error code of this machine and the platform path asked for. Its
// description is one sentence naming that path.
class LaunchError {
 public:
  LaunchError(int code, std::string path) : code_(code), path_(std::move(path)) {}
  int code() const { return code_; }
  const std::string& path() const { return path_; }
  std::string description() const;

 private:
  int code_;
  std::string path_;
};

// A child process started from an executable of the program's tree. It runs with the arguments
// unchanged and no shell; the environment, working folder and standard input are the program's;
// standard output and standard error go to the handles given. Signals reach it only through a
// handle of this machine that cannot name another process, so a request made after it ended
// changes nothing. Any thread.
class ChildProcess {
 public:
  struct Launch {
    // The executable's absolute platform path, resolved inside the root.
    std::string executablePath;
    std::vector<std::string> arguments;
    // Where the child writes; the handles stay the caller's, open, and the child gets its own copies.
    const fs::FileHandle* standardOutput = nullptr;
    const fs::FileHandle* standardError = nullptr;
    // Runs once, on a thread of the host's choosing (never the caller's), after the child ended.
    std::function<void()> terminationHandler;
    // Standard error into a pipe instead (standardError is then ignored). The host reads the pipe on
    // its own thread while the child runs, so a child that writes more than a pipe holds never
    // stalls; standardErrorText gives what it read.
    bool standardErrorToPipe = false;
  };

  // Starts the child. Every attempt, failed ones included, is told to the process backend. An
  // executable path or an argument holding a NUL fails with EINVAL.
  static std::variant<std::shared_ptr<ChildProcess>, LaunchError> launch(Launch launch);

  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The child's process identifier on this machine.
  std::int32_t processIdentifier() const { return pid_; }
  bool isRunning() const;
  // The exit code, or the signal's number for a child ended by a signal; nothing while it runs.
  std::optional<int> terminationStatus() const;
  // Waits, without a time-out, until the child has ended and, with standardErrorToPipe, its standard
  // error has been read to the end. Never on the main thread: it blocks.
  void waitUntilExit() const;
  // All that the child wrote to its standard-error pipe, once waitUntilExit has returned (what has
  // been read so far before); empty without the pipe. Bounded: bytes past kMaximumPipeText are read and dropped.
  std::string standardErrorText() const;
  static constexpr std::size_t kMaximumPipeText = 16u << 20;
  // The platform's terminate request (SIGTERM).
  void terminate();
  // Sends a signal (SIGKILL, SIGUSR1 …); does nothing once the child has ended.
  void sendSignal(int signal);

 public:
  // The child's shared state, for the host's own books.
  struct State;

 private:
  ChildProcess(std::int32_t pid, std::shared_ptr<State> state) : pid_(pid), state_(std::move(state)) {}
  std::int32_t pid_;
  std::shared_ptr<State> state_;
};

// The child with this process identifier that the program started and that has not ended yet.
std::shared_ptr<ChildProcess> runningChild(std::int32_t processIdentifier);
// Settling, with the virtual clock: a running child counts as background work in flight until it
// ends or the desktop says it is waiting for the clock (`markChildDelayed`). Waking it again, or
// sending it a signal it does not ignore, makes it count once more. False for a child that is not running, or not in
// that state.
bool markChildDelayed(std::int32_t processIdentifier);
bool markChildAwake(std::int32_t processIdentifier);
// Ends every child still running (SIGKILL) and waits until each has been reaped; a desktop that
// goes away leaves none behind.
void killAllChildren();

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::optional<std::string> executablePathOfProcess(std::int32_t processIdentifier) = 0;
  // A launch is being attempted, before anything else happens; `launch` may fail after it.
  virtual void launchAttempted(const std::string& path, const std::vector<std::string>& arguments) = 0;
  // The attempt started a child with this process identifier, in the order children start. Any
  // thread.
  virtual void childLaunched(std::int32_t processIdentifier) { (void)processIdentifier; }
  // Settling asks, while children are in flight, whether any of them is now waiting for the clock;
  // the desktop marks those (`markChildDelayed`). Any thread.
  virtual void lookForDelayedChildren() = 0;
  // A child has ended and been reaped, before settling stops counting it. Nothing by default. Any
  // thread.
  virtual void childEnded() {}
};
// The backend installed now (`core::ProcessGlobals`); null when none is.
Backend* backend();

}  // namespace host::process

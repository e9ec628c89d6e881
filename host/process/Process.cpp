#include "host/process/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "host/core/DispatchQueue.h"
#include "host/core/ProcessGlobals.h"
#include "host/fs/FileHandle.h"
#include "host/fs/FileSystem.h"
#include "host/fs/Root.h"

extern char** environ;

namespace host::process {

struct ChildProcess::State {
  std::mutex mutex;
  std::condition_variable ended;
  int pidfd = -1;
  bool running = true;
  // Waiting for the clock: off the books of background work.
  bool delayed = false;
  int status = 0;
  // The standard-error pipe's text, and whether it has been read to its end (true without one).
  std::string errorText;
  bool errorDrained = true;
  // Signalled once the child has been reaped and its standard error read.
  core::Semaphore exited{0};
};

namespace {

// The children this program started that have not been reaped, by process identifier. Kept by the
// host for the program's whole life (children outlive a desktop only until it goes).
struct Children {
  std::mutex mutex;
  std::map<std::int32_t, std::weak_ptr<ChildProcess>> running;
  std::map<std::int32_t, std::shared_ptr<ChildProcess::State>> states;
};

Children& children() {
  static auto* all = new Children();
  return *all;
}

constexpr std::chrono::seconds kDrainGrace{2};

// Called through the system call itself: not every C library wraps it.
int openPidfd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }
void signalPidfd(int pidfd, int signal) { ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0); }

// Whether the child does not ignore the signal. The child is not reaped yet, so its identifier
// still names it; when its state cannot be read, the signal counts as reaching it.
bool signalReaches(pid_t pid, int signal) {
  if (signal == SIGKILL || signal < 1 || signal > 64) return true;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigIgn:", 0) != 0) continue;
    const auto ignored = std::strtoull(line.c_str() + 7, nullptr, 16);
    return ((ignored >> (signal - 1)) & 1ULL) == 0;
  }
  return true;
}

void askDesktopForDelayedChildren() {
  if (auto* desktop = backend()) desktop->lookForDelayedChildren();
}

// Settling reaches the children through these, handed to it before the first child is counted.
void handChildrenToSettling() {
  static std::once_flag handed;
  std::call_once(handed, [] { core::setChildProcessHooks({askDesktopForDelayedChildren, killAllChildren}); });
}

}  // namespace

Backend* backend() { return core::ProcessGlobals::backends().process; }

std::optional<std::string> executablePathOfProcess(std::int32_t pid) {
  return backend() ? backend()->executablePathOfProcess(pid) : std::nullopt;
}

std::string LaunchError::description() const {
  return "The executable \"" + path_ + "\" could not be launched: " + std::strerror(code_) + ".";
}

std::variant<std::shared_ptr<ChildProcess>, LaunchError> ChildProcess::launch(Launch launch) {
  const std::string path = launch.executablePath;
  if (auto* b = backend()) b->launchAttempted(path, launch.arguments);
  auto root = fs::currentRoot();
  if (!root || path.empty() || path[0] != '/') return LaunchError(ENOENT, path);
  // A NUL would end the path or an argument early where the child reads it: such a launch fails
  // rather than run with a shorter one.
  const auto cutShort = [](const std::string& text) { return text.find('\0') != std::string::npos; };
  if (cutShort(path) || std::any_of(launch.arguments.begin(), launch.arguments.end(), cutShort))
    return LaunchError(EINVAL, path);
  auto resolved = root->resolvedPath(fs::URL::fileURL(path).standardized().path());
  if (!resolved) return LaunchError(resolved.error().code(), path);
  // What is launched is the item inside the root that the path names, links resolved there.
  auto info = root->status(*resolved);
  if (!info) return LaunchError(info.error().code(), path);
  if (!S_ISREG(info->st_mode)) return LaunchError(EACCES, path);
  const std::string hostPath = root->hostFolder() + (*resolved == "/" ? "" : *resolved);

  int errorPipe[2] = {-1, -1};
  if (launch.standardErrorToPipe && ::pipe2(errorPipe, O_CLOEXEC) != 0) return LaunchError(errno, path);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (launch.standardOutput && launch.standardOutput->isOpen())
    posix_spawn_file_actions_adddup2(&actions, launch.standardOutput->nativeDescriptor(), STDOUT_FILENO);
  if (errorPipe[1] >= 0)
    posix_spawn_file_actions_adddup2(&actions, errorPipe[1], STDERR_FILENO);
  else if (launch.standardError && launch.standardError->isOpen())
    posix_spawn_file_actions_adddup2(&actions, launch.standardError->nativeDescriptor(), STDERR_FILENO);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (auto& argument : launch.arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  auto state = std::make_shared<State>();
  pid_t pid = 0;
  // Counted before it can run, so settling never misses it; the books are closed again on failure.
  handChildrenToSettling();
  core::backgroundChildStarted();
  const int spawned = ::posix_spawn(&pid, hostPath.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (errorPipe[1] >= 0) ::close(errorPipe[1]);
  if (spawned != 0) {
    if (errorPipe[0] >= 0) ::close(errorPipe[0]);
    core::backgroundChildSettled();
    return LaunchError(spawned, path);
  }
  if (errorPipe[0] >= 0) {
    state->errorDrained = false;
    // Read while the child runs, so a child that writes more than the pipe holds goes on.
    std::thread([fd = errorPipe[0], state] {
      char buffer[65536];
      for (;;) {
        const auto count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        std::lock_guard lock(state->mutex);
        const auto room = kMaximumPipeText - std::min(kMaximumPipeText, state->errorText.size());
        state->errorText.append(buffer, std::min(room, static_cast<std::size_t>(count)));
      }
      ::close(fd);
      {
        std::lock_guard lock(state->mutex);
        state->errorDrained = true;
      }
      state->ended.notify_all();
    }).detach();
  }
  // Until it is reaped below, the identifier names this child and no other, so the pidfd made
  // here can only ever reach it.
  state->pidfd = openPidfd(pid);
  if (auto* b = backend()) b->childLaunched(pid);
  std::shared_ptr<ChildProcess> child(new ChildProcess(pid, state));
  {
    auto& all = children();
    std::lock_guard lock(all.mutex);
    all.running[pid] = child;
    all.states[pid] = state;
  }
  std::thread([pid, state, handler = std::move(launch.terminationHandler)] {
    int status = 0;
    pid_t waited = -1;
    do waited = ::waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    bool wasDelayed = false;
    {
      std::lock_guard lock(state->mutex);
      state->running = false;
      state->status = WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status);
      if (state->pidfd >= 0) ::close(state->pidfd);
      state->pidfd = -1;
      wasDelayed = state->delayed;
    }
    {
      auto& all = children();
      std::lock_guard lock(all.mutex);
      all.running.erase(pid);
      all.states.erase(pid);
    }
    {
      // Its standard error ends with it, unless something it started still holds the pipe: that
      // is waited for only briefly, and the text read so far stands.
      std::unique_lock lock(state->mutex);
      state->ended.wait_for(lock, kDrainGrace, [&] { return state->errorDrained; });
    }
    // The handler and the waiters first: what they wake is counted as running before the child
    // leaves the books.
    state->exited.signal();
    if (handler) handler();
    if (auto* desktop = backend()) desktop->childEnded();
    if (!wasDelayed) core::backgroundChildSettled();
    state->ended.notify_all();
  }).detach();
  return child;
}

ChildProcess::~ChildProcess() = default;

bool ChildProcess::isRunning() const {
  std::lock_guard lock(state_->mutex);
  return state_->running;
}

std::optional<int> ChildProcess::terminationStatus() const {
  std::lock_guard lock(state_->mutex);
  if (state_->running) return std::nullopt;
  return state_->status;
}

void ChildProcess::waitUntilExit() const {
  // A host wait, so that a child waiting for the clock leaves this thread settled too; passed on
  // to the next waiter.
  state_->exited.wait();
  state_->exited.signal();
}

std::string ChildProcess::standardErrorText() const {
  std::lock_guard lock(state_->mutex);
  return state_->errorText;
}

void ChildProcess::terminate() { sendSignal(SIGTERM); }

void ChildProcess::sendSignal(int signal) {
  std::lock_guard lock(state_->mutex);
  if (!state_->running || state_->pidfd < 0) return;
  // A child waiting for the clock that this signal reaches is work in flight again, counted before
  // the signal can end it, until it exits or waits for the clock once more.
  if (state_->delayed && signalReaches(pid_, signal)) {
    state_->delayed = false;
    core::backgroundChildStarted();
  }
  signalPidfd(state_->pidfd, signal);
}

std::shared_ptr<ChildProcess> runningChild(std::int32_t pid) {
  auto& all = children();
  std::lock_guard lock(all.mutex);
  auto found = all.running.find(pid);
  return found == all.running.end() ? nullptr : found->second.lock();
}

namespace {

bool markDelayed(std::int32_t pid, bool delayed) {
  std::shared_ptr<ChildProcess::State> state;
  {
    auto& all = children();
    std::lock_guard lock(all.mutex);
    auto found = all.states.find(pid);
    if (found == all.states.end()) return false;
    state = found->second;
  }
  std::lock_guard lock(state->mutex);
  if (!state->running || state->delayed == delayed) return false;
  state->delayed = delayed;
  if (delayed)
    core::backgroundChildSettled();
  else
    core::backgroundChildStarted();
  return true;
}

}  // namespace

bool markChildDelayed(std::int32_t pid) { return markDelayed(pid, true); }
bool markChildAwake(std::int32_t pid) { return markDelayed(pid, false); }

void killAllChildren() {
  std::vector<std::shared_ptr<ChildProcess::State>> states;
  {
    auto& all = children();
    std::lock_guard lock(all.mutex);
    for (auto& [pid, state] : all.states) states.push_back(state);
  }
  for (auto& state : states) {
    std::unique_lock lock(state->mutex);
    if (state->running && state->pidfd >= 0) signalPidfd(state->pidfd, SIGKILL);
    state->ended.wait(lock, [&] { return !state->running; });
  }
}

}  // namespace host::process

#include "sim/runner/RunFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>

namespace sim {
namespace {

constexpr int kWatchedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// A signal handler may only hand the signal on; these are what it and the terminate handler reach.
int signalWriteEnd = -1;
const RunFolder* liveFolder = nullptr;
std::terminate_handler previousTerminate = nullptr;

void noteSignal(int signal) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const auto written = ::write(signalWriteEnd, &byte, 1);
  errno = saved;
}

void removeThenTerminate() {
  if (liveFolder) liveFolder->remove();
  if (previousTerminate) previousTerminate();
  std::abort();
}

void setHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Blocking reads (the shell's standard input) go on after the handler; the watcher acts.
  action.sa_flags = SA_RESTART;
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

std::unique_ptr<RunFolder> RunFolder::make(std::string* error) {
  auto fail = [error](const std::string& message) {
    if (error) *error = message;
    return nullptr;
  };
  if (liveFolder) return fail("a run folder exists already");
  std::error_code problem;
  std::filesystem::path base = std::filesystem::temp_directory_path(problem);
  if (problem) base = "/tmp";
  std::string pattern = (base / "velmora-run-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return fail("cannot make a temporary folder in " + base.string());
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    std::filesystem::remove_all(pattern, problem);
    return fail("cannot watch for signals");
  }
  std::optional<std::string> previous;
  if (const char* value = std::getenv("TMPDIR")) previous = value;
  ::setenv("TMPDIR", pattern.c_str(), 1);
  std::unique_ptr<RunFolder> folder(new RunFolder(pattern, std::move(previous), ends[0], ends[1]));
  liveFolder = folder.get();
  signalWriteEnd = ends[1];
  previousTerminate = std::set_terminate(removeThenTerminate);
  folder->watcher_ = std::thread([self = folder.get()] { self->watch(); });
  for (int signal : kWatchedSignals) setHandler(signal, noteSignal);
  return folder;
}

RunFolder::RunFolder(std::string path, std::optional<std::string> previousTemporaryFolder, int readEnd, int writeEnd)
    : path_(std::move(path)),
      previousTemporaryFolder_(std::move(previousTemporaryFolder)),
      readEnd_(readEnd),
      writeEnd_(writeEnd) {}

RunFolder::~RunFolder() {
  // A zero byte tells the watcher to stop; a signal from here on finds no watcher and is let pass.
  const unsigned char stop = 0;
  [[maybe_unused]] const auto written = ::write(writeEnd_, &stop, 1);
  if (watcher_.joinable()) watcher_.join();
  remove();
  for (int signal : kWatchedSignals) setHandler(signal, SIG_DFL);
  std::set_terminate(previousTerminate);
  liveFolder = nullptr;
  signalWriteEnd = -1;
  ::close(readEnd_);
  ::close(writeEnd_);
  if (previousTemporaryFolder_)
    ::setenv("TMPDIR", previousTemporaryFolder_->c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

void RunFolder::remove() const {
  // The main thread may still be writing into it while a signal is handled; a second pass takes
  // what the first missed.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    if (!std::filesystem::exists(path_, ignored)) return;
  }
}

void RunFolder::watch() {
  for (;;) {
    unsigned char signal = 0;
    const auto count = ::read(readEnd_, &signal, 1);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0 || signal == 0) return;
    remove();
    // The signal now does what it would have done without us: end the process.
    setHandler(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
}

}  // namespace sim

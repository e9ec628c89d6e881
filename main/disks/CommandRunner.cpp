/*
 * Runs one tool per call, its output going to two files in a fresh folder and not to pipes, so a
 * tool that writes a lot cannot stall on a full pipe while the caller waits. The call prepares
 * folder, files and handles, launches the tool, waits on a semaphore that the termination handler
 * signals, and only then reads the files. Problems of the run itself leave through `failure`, so
 * callers handle a single result shape.
 */
#include "main/disks/CommandRunner.h"

#include <algorithm>
#include <memory>
#include <variant>

#include "host/core/DispatchQueue.h"
#include "host/core/UUID.h"
#include "host/fs/FileHandle.h"
#include "host/fs/FileSystem.h"
#include "host/process/Process.h"

namespace velmora {

namespace {

constexpr const char* kTimedOutMessage = "The disk inspection timed out. Please try again.";
constexpr double kShortestWait = 0.01;
// A timed-out call can block for up to 1.5 s beyond its limit: 0.5 s for the tool to stop by
// itself and 1 s after the kill signal.
constexpr double kTerminateGrace = 0.5;
constexpr double kKillGrace = 1.0;
constexpr int kKillSignal = 9;

CommandResult failure(const std::string& message) { return CommandResult{-1, {}, message}; }

// Removes the run's folder on every way out of the call; a failure to remove it is ignored.
class FolderRemoval {
 public:
  explicit FolderRemoval(host::fs::URL folder) : folder_(std::move(folder)) {}
  ~FolderRemoval() { (void)host::fs::removeItem(folder_); }
  FolderRemoval(const FolderRemoval&) = delete;
  FolderRemoval& operator=(const FolderRemoval&) = delete;

 private:
  host::fs::URL folder_;
};

// The whole file, or the failure's message when it cannot be read or holds more than the limit.
std::variant<std::string, std::string> readCaptured(const host::fs::URL& url) {
  auto handle = host::fs::FileHandle::forReading(url);
  // Both alternatives are strings, so only the index tells them apart: 0 holds the bytes, 1 a
  // message.
  if (!handle) return std::variant<std::string, std::string>(std::in_place_index<1>, handle.error().description());
  // One byte beyond the limit is asked for: a file of exactly 8388608 bytes passes whole, while
  // 8388609 bytes coming back show that it is too large.
  auto bytes = handle->read(kCommandOutputLimit + 1);
  (void)handle->close();
  if (!bytes) return std::variant<std::string, std::string>(std::in_place_index<1>, bytes.error().description());
  if (bytes->size() > kCommandOutputLimit)
    return std::variant<std::string, std::string>(std::in_place_index<1>, host::fs::tooLargeToReadDescription(url));
  return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(*bytes));
}

}  // namespace

CommandResult runCommand(const std::string& path, const std::vector<std::string>& arguments,
                         std::optional<double> timeout) {
  const auto folder =
      host::fs::temporaryDirectory().appendingPathComponent("Velmora-command-" + host::core::UUID::make().string());
  if (auto made = host::fs::createDirectory(folder, 0700); !made) return failure(made.error().description());
  // Made before the file handles: locals go in reverse order, so the handles are gone when the
  // folder is removed.
  FolderRemoval removal(folder);

  const auto outputURL = folder.appendingPathComponent("stdout");
  const auto errorURL = folder.appendingPathComponent("stderr");
  for (const auto& url : {outputURL, errorURL})
    if (!host::fs::createFile(url, "", 0600)) return failure(host::fs::failedWriteDescription(url));

  auto outputHandle = host::fs::FileHandle::forWriting(outputURL);
  if (!outputHandle) return failure(outputHandle.error().description());
  auto errorHandle = host::fs::FileHandle::forWriting(errorURL);
  if (!errorHandle) return failure(errorHandle.error().description());

  // Shared with the termination handler, which may run after this call has given up on the tool.
  auto ended = std::make_shared<host::core::Semaphore>(0);
  auto launched = host::process::ChildProcess::launch(
      {path, arguments, &*outputHandle, &*errorHandle, [ended] { ended->signal(); }});
  if (const auto* error = std::get_if<host::process::LaunchError>(&launched)) return failure(error->description());
  const auto child = std::get<std::shared_ptr<host::process::ChildProcess>>(launched);

  // A time-out of -3 becomes 0.01 s here; passed on unchanged it would look like the -1 given for
  // a run without a limit.
  const bool finished = ended->wait(timeout ? std::max(*timeout, kShortestWait) : -1);
  if (!finished) {
    child->terminate();
    if (!ended->wait(kTerminateGrace)) {
      child->sendSignal(kKillSignal);
      (void)ended->wait(kKillGrace);
    }
    // Given even when the tool ended within the grace; what it had written goes with the folder.
    return failure(kTimedOutMessage);
  }

  const auto status = child->terminationStatus().value_or(-1);
  auto output = readCaptured(outputURL);
  // One unreadable or oversized stream turns the whole run into a failure, even when the tool
  // ended with status 0.
  if (output.index() == 1) return failure(std::get<1>(output));
  auto error = readCaptured(errorURL);
  if (error.index() == 1) return failure(std::get<1>(error));
  (void)outputHandle->close();
  (void)errorHandle->close();
  return CommandResult{status, std::move(std::get<0>(output)), std::move(std::get<0>(error))};
}

}  // namespace velmora

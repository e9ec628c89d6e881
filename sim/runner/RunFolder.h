#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace sim {

// The folder that holds what one run of velmora-sim makes in the temporary folder, the simulated
// machines' roots among them: making it points TMPDIR at it, so whatever is made in the temporary
// folder later lands inside. It goes with this object, and also when SIGINT, SIGTERM, SIGHUP or
// SIGPIPE ends the run: a watcher thread removes it, then lets the signal end the process as it
// would have. One at a time, made on the main thread before any other thread starts.
class RunFolder {
 public:
  // Nothing, with `error` set, when the folder cannot be made or one exists already.
  static std::unique_ptr<RunFolder> make(std::string* error);
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  const std::string& path() const { return path_; }
  // Removes the folder and what it holds now; also what the process does before it aborts.
  void remove() const;

 private:
  RunFolder(std::string path, std::optional<std::string> previousTemporaryFolder, int readEnd, int writeEnd);
  void watch();

  std::string path_;
  std::optional<std::string> previousTemporaryFolder_;  // TMPDIR before
  int readEnd_ = -1;
  int writeEnd_ = -1;
  std::thread watcher_;
};

}  // namespace sim

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/disks/DiskScenario.h"

namespace sim::disks {

struct ParsedScenario;

// disks.json, in a folder of the desktop's own outside the root. Every read and write holds an
// exclusive lock (flock) on "disks.json.lock" beside it; a write goes to a temporary file renamed
// over the old one. The desktop and every fake tool share it this way. Any thread.
class ScenarioFile {
 public:
  explicit ScenarioFile(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  // The folder beside disks.json where delayed fakes declare themselves.
  std::string hungFolder() const;
  // The folder beside disks.json where the fake osascript leaves Finder's window requests, one file
  // a request named by the fake's process identifier, holding the folder's path.
  std::string finderWindowsFolder() const;

  std::optional<DiskScenario> read() const;
  // The volumes the scenario has mounted, as `read()->mountedVolumes()` answers them.
  std::optional<std::vector<host::fs::MountedVolume>> mountedVolumes() const;
  // The identities of the volumes mounted, as `read()->mountedVolumeIdentities()` answers them.
  std::optional<std::vector<std::string>> mountedVolumeIdentities() const;
  bool write(const DiskScenario& scenario, std::string* error) const;
  // Reads, changes and writes back under one lock; a change that answers false leaves the file as it
  // was. False when the file cannot be read or written, or the change failed (with `error`).
  bool update(const std::function<bool(DiskScenario&, std::string*)>& change, std::string* error) const;

 private:
  std::shared_ptr<const ParsedScenario> parsedUnlocked() const;
  std::shared_ptr<const ParsedScenario> parsedLocked() const;
  std::optional<DiskScenario> readUnlocked() const;
  bool writeUnlocked(const DiskScenario& scenario, std::string* error) const;
  std::string path_;
};

}  // namespace sim::disks

#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "host/core/Error.h"
#include "host/defaults/Value.h"
#include "host/fs/Root.h"
#include "host/fs/Volumes.h"

namespace sim::disks {

// The machine's disks as one JSON document, the completed description that disks.json holds:
// "disks" (whole disks with their partitions, APFS stores, containers and volumes), "shares",
// "timeMachine", "toolFaults" and the counters for new UUIDs ("nextUUID") and disk numbers
// ("nextDisk"). Every default is filled in; a key given as null stays null, which leaves it out of
// the tools' dictionaries and makes its mount-table value absent. Plain value, any thread.
class DiskScenario {
 public:
  // Completes the fixture's keys (any of "disks", "volumes", "shares", "timeMachine" and
  // "toolFaults"; "volumes" is read as a shorthand for "disks"). Nothing, with `error` naming the
  // key path, for an unknown key or a value of the wrong shape.
  static std::optional<DiskScenario> fromFixture(const nlohmann::json& parts, std::string* error);
  // The machine with nothing but the default start-up disk.
  static DiskScenario standard() { return *fromFixture(nlohmann::json::object(), nullptr); }
  // A completed description read back (disks.json); nothing for what is not one.
  static std::optional<DiskScenario> fromCompleted(const nlohmann::json& data);

  const nlohmann::json& data() const { return data_; }
  nlohmann::json& data() { return data_; }

  // The mount table in scenario order: disks, their partitions and container volumes in order,
  // then shares.
  std::vector<host::fs::MountedVolume> mountedVolumes() const;

  // Makes every mounted volume's folder in the root: "/" is the root itself, and "/Volumes/" with
  // the start-up volume's name is a link to "/". False, with `error`, when one cannot be made.
  bool makeMountFolders(const host::fs::Root& root, std::string* error) const;

  // Adds one `disks` entry, completed, its volumes mounted (a taken mount point becomes the first
  // free "/Volumes/NAME N"), and makes their folders. False with `error` ("disk4 exists", a bad
  // shape) and nothing changed otherwise.
  bool plug(const nlohmann::json& entry, const host::fs::Root& root, std::string* error);
  // Removes a physical disk and its containers; their volumes' folders go with their contents.
  bool unplug(const std::string& disk, const host::fs::Root& root, std::string* error);
  // The workspace's unmount and eject of the volume mounted at a mount point: every volume of its
  // physical disk goes with the disk, as `unplug` does; a share goes alone. Refused, and nothing
  // changed, when nothing is mounted there, or when a volume of that disk is busy or is "/".
  std::optional<host::core::Error> eject(const std::string& mountPoint, const host::fs::Root& root);
  // Who each mounted volume is, in mount-table order: its volume UUID ("share:" and the mount point
  // for a share). A volume stays the same volume while this stays the same.
  std::vector<std::string> mountedVolumeIdentities() const;
  // Every volume on the disk gets new UUIDs; nothing else changes.
  bool swap(const std::string& disk, std::string* error);
  // Puts one fault rule before the others; false with `error` for a bad shape.
  bool addFaultFirst(const nlohmann::json& rule, std::string* error);

  // The tools' own behaviour. Each answers the exit status and writes its streams.
  struct Output {
    int status = 0;
    std::string out;
    std::string err;
  };
  Output diskutil(const std::vector<std::string>& arguments, const host::fs::Root& root, bool remount);
  Output tmutil(const std::vector<std::string>& arguments) const;
  Output hdiutil(const std::vector<std::string>& arguments) const;

  // Whether the arguments change the disks (so the file must be written back).
  static bool changesDisks(const std::string& tool, const std::vector<std::string>& arguments);

 private:
  explicit DiskScenario(nlohmann::json data) : data_(std::move(data)) {}
  nlohmann::json data_;
};

// Whether the rule's shape is one `toolFaults` takes; `error` names what is wrong under `path`.
bool validFaultRule(const nlohmann::json& rule, const std::string& path, std::string* error);

}  // namespace sim::disks

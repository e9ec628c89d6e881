#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "host/fs/URL.h"
#include "main/disks/DiskTools.h"

namespace velmora {

// Which mounted volumes are Time Machine backups, as the APFS listing's roles and the Time Machine
// destinations say: normalised mount points known to be backups, and all those whose answer is known.
struct TimeMachineClassification {
  std::set<std::string> backups;
  std::set<std::string> classified;
  bool operator==(const TimeMachineClassification&) const = default;
};

// One classification run: the mounted volumes (hidden ones too), "diskutil apfs list -plist" and
// "tmutil destinationinfo -X", 12 s each. Nothing when any of them fails or says something unreadable.
std::optional<TimeMachineClassification> classifyTimeMachineVolumes(const DiskTools& tools);

// The process's classifier of Time Machine volumes. A question never waits for a tool: it answers
// from the last stored classification and starts a new run in the background when the throttles
// allow (one start per 10 s, none while the stored one is under 60 s old). Any thread.
class VLMTimeMachineVolumes : public std::enable_shared_from_this<VLMTimeMachineVolumes> {
 public:
  static constexpr const char* didRefreshNotification = "VLMTimeMachineVolumesDidRefresh";

  // The shared instance, made on first use over the platform's tools; making it starts the first run.
  static std::shared_ptr<VLMTimeMachineVolumes> shared();
  // A classifier of its own over these tools; nothing runs until it is asked.
  static std::shared_ptr<VLMTimeMachineVolumes> make(DiskTools tools);

  // Whether the volume is a backup volume; none while that is not known yet.
  std::optional<bool> isBackupVolume(const host::fs::URL& url);
  // Starts a run on the utility queue when the throttles allow; returns at once.
  void refresh();
  // Forgets the classification and starts a new run (after the one in flight, if any).
  void invalidate();

 private:
  explicit VLMTimeMachineVolumes(DiskTools tools);
  void completeRefresh(std::int64_t generation, std::optional<TimeMachineClassification> result);

  const DiskTools tools_;
  std::mutex lock;
  std::set<std::string> backups;
  std::set<std::string> classified;
  std::optional<double> lastSuccess;
  double lastAttempt;
  bool loading = false;
  std::int64_t generation = 0;
};

// The normalised mount points an "hdiutil info -plist" answer names under "mount-point", at any depth.
std::set<std::string> diskImageMountPoints(const CommandResult& hdiutilInfo);

// The mount points of attached disk images, from "hdiutil info -plist" (2 s), kept for 2 seconds;
// a failed run is kept as the empty set. The tool runs on the caller's thread with the cache's lock
// held, so callers at the same time share one run. Any thread.
class DiskImageMountPointCache {
 public:
  explicit DiskImageMountPointCache(DiskTools tools);
  std::set<std::string> paths();

 private:
  const DiskTools tools_;
  std::mutex lock_;
  double lastCheck_;
  std::set<std::string> cached_;
};

// The process's disk-image mount points, through its one cache over the platform's tools.
std::set<std::string> mountedDiskImagePaths();

}  // namespace velmora

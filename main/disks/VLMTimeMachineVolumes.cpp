/*
 * Sorts mounted volumes into Time Machine backups, known non-backups and unknowns, and separately
 * lists the mount points of attached disk images. A question to isBackupVolume calls refresh and
 * then reads the stored sets; refresh queues a classification in the background, and
 * completeRefresh stores its outcome and posts the notification from the main queue. One lock
 * guards the sets, times, loading flag and generation, and it is not held while the classification
 * tools run. The generation number ties a run to the state it started from, so invalidate can make
 * a running one worthless. Disk images go through a simpler cache that runs its tool under its own
 * lock.
 */
#include "main/disks/VLMTimeMachineVolumes.h"

#include "host/coding/PropertyList.h"
#include "host/coding/Text.h"
#include "host/core/Clock.h"
#include "host/core/DispatchQueue.h"
#include "host/core/NotificationCenter.h"
#include "host/core/ProcessGlobals.h"
#include "main/disks/DiskReaders.h"
#include "main/disks/DiskText.h"
#include "main/disks/VolumePath.h"

namespace velmora {

namespace {

constexpr double kClassificationToolTimeout = 12;
constexpr double kAttemptInterval = 10;
constexpr double kSuccessLifetime = 60;
constexpr double kDiskImageToolTimeout = 2;
constexpr double kDiskImageCacheLifetime = 2;

double currentDate() { return host::core::Clock::currentDate(); }

// The non-empty texts under "MountPoint" of the non-empty dictionaries of a list of dictionaries;
// nothing when the value is anything else.
std::optional<std::vector<std::string>> mountPointsOf(const PlistValue* value) {
  const auto* list = value ? value->asList() : nullptr;
  if (!list) return std::nullopt;
  std::vector<std::string> mountPoints;
  for (const auto& element : *list) {
    const auto* dictionary = element.asDictionary();
    // One element of another type rejects the whole list, so an unexpected format counts as a
    // failure and not as a shorter list.
    if (!dictionary) return std::nullopt;
    if (dictionary->empty()) continue;
    const auto* mountPoint = plistText(*dictionary, "MountPoint");
    if (mountPoint && !mountPoint->empty()) mountPoints.push_back(*mountPoint);
  }
  return mountPoints;
}

// The result points into the dictionary, so the parsed property list must outlive it.
const PlistValue* valueAt(const PlistDictionary& dictionary, const std::string& key) {
  const auto found = dictionary.find(key);
  return found == dictionary.end() ? nullptr : &found->second;
}

// An empty set means that no destination is mounted or configured, while no value means the answer
// could not be read. The caller gives up the whole classification on the second.
std::optional<std::set<std::string>> destinationMountPoints(const DiskTools& tools) {
  const auto result = tools.run(kTmutilPath, {"destinationinfo", "-X"}, kClassificationToolTimeout);
  if (result.status != 0) {
    const auto text = lowercased(host::coding::decodeUTF8(result.output) + host::coding::decodeUTF8(result.error));
    // Having no destinations is a valid answer even though the status is non-zero. Both output
    // streams are searched, in lower case, so neither the stream nor the capitals matter.
    if (text.find("no destinations configured") != std::string::npos) return std::set<std::string>{};
    return std::nullopt;
  }
  const auto parsed = host::coding::decodePropertyList(result.output);
  const auto* root = parsed ? parsed->asDictionary() : nullptr;
  if (!root || root->empty()) return std::nullopt;
  const auto mountPoints = mountPointsOf(valueAt(*root, "Destinations"));
  if (!mountPoints) return std::nullopt;
  std::set<std::string> destinations;
  for (const auto& mountPoint : *mountPoints) destinations.insert(normalisedVolumePath(mountPoint));
  return destinations;
}

bool isBackupRole(const std::string& role) {
  // The whole role must match once lowercased: "Backup" counts, "Backup 2" does not.
  const auto text = lowercased(role);
  return text == "backup" || text == "time machine" || text == "sidecar" || text == "t" || text == "c";
}

void collectMountPoints(const PlistValue& value, std::set<std::string>& paths) {
  if (const auto* dictionary = value.asDictionary()) {
    if (const auto* mountPoint = plistText(*dictionary, "mount-point"); mountPoint && !mountPoint->empty())
      paths.insert(normalisedVolumePath(*mountPoint));
    // The walk goes on below a dictionary that had a mount point of its own, so nested ones are
    // found too.
    for (const auto& [key, element] : *dictionary) collectMountPoints(element, paths);
  } else if (const auto* list = value.asList()) {
    for (const auto& element : *list) collectMountPoints(element, paths);
  }
}

}  // namespace

std::optional<TimeMachineClassification> classifyTimeMachineVolumes(const DiskTools& tools) {
  const auto volumes = tools.mountedVolumes(false);
  if (!volumes) return std::nullopt;

  const auto listing = tools.run(kDiskutilPath, {"apfs", "list", "-plist"}, kClassificationToolTimeout);
  if (listing.status != 0) return std::nullopt;
  const auto parsed = host::coding::decodePropertyList(listing.output);
  const auto* root = parsed ? parsed->asDictionary() : nullptr;
  if (!root || root->empty()) return std::nullopt;
  const auto* containers = valueAt(*root, "Containers");
  if (!containers || !containers->asList()) return std::nullopt;
  // The containers are checked before the second tool runs, so a malformed listing fails without
  // waiting for it.
  for (const auto& container : *containers->asList())
    if (!container.asDictionary()) return std::nullopt;

  auto destinations = destinationMountPoints(tools);
  if (!destinations) return std::nullopt;

  TimeMachineClassification result;
  // Destinations count as backups from the start, whether or not the APFS listing names them.
  result.backups = std::move(*destinations);
  std::set<std::string> withoutRoles;
  for (const auto& containerValue : *containers->asList()) {
    const auto& container = *containerValue.asDictionary();
    if (container.empty()) return std::nullopt;
    const auto* volumeList = valueAt(container, "Volumes");
    if (!volumeList || !volumeList->asList()) return std::nullopt;
    for (const auto& volumeValue : *volumeList->asList()) {
      const auto* volume = volumeValue.asDictionary();
      if (!volume) return std::nullopt;
      if (volume->empty()) continue;
      const auto* mountPoint = plistText(*volume, "MountPoint");
      // A volume that is not mounted has no path to be asked about.
      if (!mountPoint || mountPoint->empty()) continue;
      const auto path = normalisedVolumePath(*mountPoint);
      const auto* roles = valueAt(*volume, "Roles");
      const auto* roleList = roles ? roles->asList() : nullptr;
      // The roles are known only if "Roles" is a list made up of texts. An empty list is known and
      // means no backup role; a missing list, or one such as ["Backup", 5], leaves the volume
      // unknown, because allTexts is tested before backup.
      bool allTexts = roleList != nullptr;
      bool backup = false;
      if (roleList) {
        for (const auto& role : *roleList) {
          const auto* text = role.asText();
          if (!text) {
            allTexts = false;
            break;
          }
          backup = backup || isBackupRole(*text);
        }
      }
      if (!allTexts) {
        withoutRoles.insert(path);
      } else if (backup) {
        result.backups.insert(path);
      }
    }
  }

  // Mounted volumes that the APFS listing does not name are classified as well, as non-backups.
  // Those with unreadable roles are left out, so that questions about them get no answer instead
  // of a wrong "no".
  for (const auto& volume : *volumes) {
    auto path = normalisedVolumePath(volume);
    if (!withoutRoles.count(path)) result.classified.insert(std::move(path));
  }
  // Keeps backups a subset of classified. isBackupVolume looks in classified first, so a
  // destination with unreadable roles would otherwise come out as unknown.
  result.classified.insert(result.backups.begin(), result.backups.end());
  return result;
}

// The distant past lets the first refresh pass the attempt interval.
VLMTimeMachineVolumes::VLMTimeMachineVolumes(DiskTools tools)
    : tools_(std::move(tools)), lastAttempt(host::core::Clock::kDistantPast) {}

std::shared_ptr<VLMTimeMachineVolumes> VLMTimeMachineVolumes::make(DiskTools tools) {
  // The constructor is private, out of reach of make_shared. The object must be owned by a
  // shared_ptr because refresh calls shared_from_this.
  return std::shared_ptr<VLMTimeMachineVolumes>(new VLMTimeMachineVolumes(std::move(tools)));
}

std::shared_ptr<VLMTimeMachineVolumes> VLMTimeMachineVolumes::shared() {
  return host::core::ProcessGlobals::shared<VLMTimeMachineVolumes>([] {
    auto made = make(DiskTools::platform());
    // This cannot move into the constructor, where shared_from_this has no owner to share yet.
    made->refresh();
    return made;
  });
}

std::optional<bool> VLMTimeMachineVolumes::isBackupVolume(const host::fs::URL& url) {
  // Called before the lock is taken, since refresh locks the same non-recursive mutex.
  refresh();
  const auto path = normalisedVolumePath(url);
  std::lock_guard guard(lock);
  if (!lastSuccess || !classified.count(path)) return std::nullopt;
  return backups.count(path) > 0;
}

void VLMTimeMachineVolumes::refresh() {
  bool start = false;
  std::int64_t started = 0;
  {
    std::lock_guard guard(lock);
    const double now = currentDate();
    // A run started at 95 that succeeds at 100 blocks new starts until 160; had it failed, the
    // next could start at 105. The attempt interval counts from the start of a run, the lifetime
    // from its end.
    if (!loading && now - lastAttempt >= kAttemptInterval && !(lastSuccess && now - *lastSuccess < kSuccessLifetime)) {
      start = true;
      loading = true;
      lastAttempt = now;
    }
    started = generation;
  }
  if (!start) return;
  // The captured pointer keeps the object alive until the queued run has finished.
  auto self = shared_from_this();
  host::core::DispatchQueue::global(host::core::QualityOfService::Utility).async([self, started] {
    self->completeRefresh(started, classifyTimeMachineVolumes(self->tools_));
  });
}

void VLMTimeMachineVolumes::completeRefresh(std::int64_t started, std::optional<TimeMachineClassification> result) {
  bool stale = false;
  {
    std::lock_guard guard(lock);
    // Cleared whatever the outcome, or no later run could start.
    loading = false;
    stale = generation != started;
    // A failed run leaves the earlier sets and lastSuccess in place, so old answers stand until a
    // run succeeds or invalidate clears them.
    if (!stale && result) {
      backups = std::move(result->backups);
      classified = std::move(result->classified);
      lastSuccess = currentDate();
    }
  }
  // The refresh made by invalidate found loading set and did nothing, so the outdated run starts
  // its replacement here. This happens after the lock is released, because refresh takes it again.
  if (stale) {
    refresh();
  } else if (result) {
    host::core::DispatchQueue::main().async(
        [] { host::core::NotificationCenter::defaultCenter().post(didRefreshNotification); });
  }
}

void VLMTimeMachineVolumes::invalidate() {
  {
    std::lock_guard guard(lock);
    // A run started at generation 3 finds 4 when it completes, and its result is dropped.
    ++generation;
    lastSuccess.reset();
    classified.clear();
    backups.clear();
    // Lifts the attempt throttle, so the next refresh is held back only by a run still in flight.
    lastAttempt = host::core::Clock::kDistantPast;
  }
  refresh();
}

std::set<std::string> diskImageMountPoints(const CommandResult& hdiutilInfo) {
  std::set<std::string> paths;
  // A failed command gives the same empty set as having no images attached.
  if (hdiutilInfo.status != 0) return paths;
  if (const auto parsed = host::coding::decodePropertyList(hdiutilInfo.output)) collectMountPoints(*parsed, paths);
  return paths;
}

DiskImageMountPointCache::DiskImageMountPointCache(DiskTools tools)
    : tools_(std::move(tools)), lastCheck_(host::core::Clock::kDistantPast) {}

std::set<std::string> DiskImageMountPointCache::paths() {
  std::lock_guard guard(lock_);
  const double now = currentDate();
  if (now - lastCheck_ < kDiskImageCacheLifetime) return cached_;
  cached_ = diskImageMountPoints(tools_.run(kHdiutilPath, {"info", "-plist"}, kDiskImageToolTimeout));
  // The time was taken before the tool ran, so a run of 1.5 seconds leaves 0.5 seconds of cache
  // life. It is stored after a failure too, which keeps a failing tool from running on each call.
  lastCheck_ = now;
  return cached_;
}

std::set<std::string> mountedDiskImagePaths() {
  return host::core::ProcessGlobals::shared<DiskImageMountPointCache>(
             [] { return std::make_shared<DiskImageMountPointCache>(DiskTools::platform()); })
      ->paths();
}

}  // namespace velmora

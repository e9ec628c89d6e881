// The workspace's unmount and eject over the disk scenario, and the mount notifications that follow
// every change of the mount table.
#include <algorithm>

#include "host/core/DispatchQueue.h"
#include "host/workspace/WorkspaceVolumes.h"
#include "sim/Desktop.h"
#include "sim/disks/ScenarioFile.h"

namespace sim {

std::optional<host::core::Error> Desktop::unmountAndEject(const std::string& mountPoint) {
  const host::core::Error failed{"NSOSStatusErrorDomain", -36, "The volume could not be ejected."};
  if (scenarioFolder_.empty()) return failed;
  auto root = host::fs::Root::open(rootPath_);
  if (!root) return failed;
  std::optional<host::core::Error> refusal;
  std::string why;
  const bool ejected = disks::ScenarioFile(scenarioPath())
                           .update(
                               [&](disks::DiskScenario& scenario, std::string*) {
                                 refusal = scenario.eject(mountPoint, *root);
                                 return !refusal;
                               },
                               &why);
  if (refusal) return refusal;
  if (!ejected) return failed;
  noticeVolumeChanges();
  return std::nullopt;
}

void Desktop::childEnded() {
  std::weak_ptr<int> alive = alive_;
  host::core::DispatchQueue::main().async([this, alive] {
    if (!alive.expired()) noticeVolumeChanges();
  });
}

void Desktop::noticeVolumeChanges() {
  if (scenarioFolder_.empty()) return;
  auto current = disks::ScenarioFile(scenarioPath()).mountedVolumeIdentities();
  if (!current) return;
  auto absent = [](const std::vector<std::string>& from, const std::string& identity) {
    return std::find(from.begin(), from.end(), identity) == from.end();
  };
  std::vector<const char*> posts;
  for (const auto& identity : seenVolumes_)
    if (absent(*current, identity)) posts.push_back(host::workspace::didUnmountNotification);
  for (const auto& identity : *current)
    if (absent(seenVolumes_, identity)) posts.push_back(host::workspace::didMountNotification);
  seenVolumes_ = std::move(*current);
  if (posts.empty()) return;
  std::weak_ptr<int> alive = alive_;
  host::core::DispatchQueue::main().async([alive, posts] {
    if (alive.expired()) return;
    for (const char* name : posts) host::workspace::notificationCenter().post(name);
  });
}

}  // namespace sim

#pragma once

#include <optional>
#include <string>

#include "host/core/Error.h"
#include "host/core/NotificationCenter.h"
#include "host/fs/URL.h"

namespace host::workspace {

// Posted on the workspace's notification centre, on the main queue, after a volume was mounted or
// unmounted (by the user, a tool or the workspace itself); a renamed volume posts neither.
inline constexpr const char* didMountNotification = "NSWorkspaceDidMountNotification";
inline constexpr const char* didUnmountNotification = "NSWorkspaceDidUnmountNotification";

// The workspace's own notification centre, apart from the default one: its observers hear only the
// workspace's notifications. Any thread.
core::NotificationCenter& notificationCenter();

// Unmounts the volume whose mount point the file URL names (a trailing "/" is ignored, links are
// resolved) and ejects its device: every volume of that volume's disk goes, a network share alone.
// Synchronous: when it answers, the volumes have gone from the mount table. Nothing on success; an
// error with one sentence when the URL names no mounted volume, the volume is in use or the start-up
// disk's, or no desktop answers. The mount notifications follow later on the main queue. Main
// thread.
std::optional<core::Error> unmountAndEjectDevice(const fs::URL& url);

// What unmounts and ejects: the simulated desktop's disk scenario.
class VolumeBackend {
 public:
  virtual ~VolumeBackend() = default;
  // The mount point is a platform path as the mount table lists it.
  virtual std::optional<core::Error> unmountAndEject(const std::string& mountPoint) = 0;
};
// The backend installed now (`core::ProcessGlobals`); null when none is.
VolumeBackend* volumeBackend();

}  // namespace host::workspace

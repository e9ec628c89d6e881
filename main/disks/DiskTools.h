#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "host/fs/URL.h"
#include "main/disks/CommandResult.h"

namespace velmora {

// What the disk readers, the erase and the classifiers reach outside themselves: the system tools,
// the list of mounted volumes and the calling thread's sleep. The program uses `platform()`; tests
// answer in their place.
struct DiskTools {
  CommandRunner run;
  // The mounted volumes' URLs, hidden ones left out when asked; nothing when the platform gives no list.
  std::function<std::optional<std::vector<host::fs::URL>>(bool skipHidden)> mountedVolumes;
  // Sleeps the calling thread for that many seconds of the host's clock.
  std::function<void(double seconds)> sleep;

  // `runCommand`, host/fs's mounted volumes and the host's sleep.
  static DiskTools platform();
};

}  // namespace velmora

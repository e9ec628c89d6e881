/*
 * Binds the disk code's three outside dependencies to the real system, wrapping each host function
 * in a lambda that can be replaced by another callable of the same signature.
 */
#include "main/disks/DiskTools.h"

#include "host/core/DispatchQueue.h"
#include "host/fs/Volumes.h"
#include "main/disks/CommandRunner.h"

namespace velmora {

DiskTools DiskTools::platform() {
  DiskTools tools;
  tools.run = [](const std::string& path, const std::vector<std::string>& arguments, std::optional<double> timeout) {
    return runCommand(path, arguments, timeout);
  };
  tools.mountedVolumes = [](bool skipHidden) { return host::fs::mountedVolumeURLs(skipHidden); };
  tools.sleep = [](double seconds) { host::core::sleepFor(seconds); };
  return tools;
}

}  // namespace velmora

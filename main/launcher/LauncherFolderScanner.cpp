#include "main/launcher/LauncherFolderScanner.h"

namespace velmora {

std::string launcherStandardizedPath(const host::fs::URL& url) { return url.standardized().path(); }

bool isInLauncherPrioritySubtree(const std::string& path, const std::string& priorityPath) {
  if (path == priorityPath) return true;
  const std::string prefix = priorityPath == "/" ? priorityPath : priorityPath + "/";
  return path.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace velmora

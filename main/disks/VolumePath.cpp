/*
 * Reduces a path or file URL to one spelling, so callers can compare volumes by plain string
 * equality.
 */
#include "main/disks/VolumePath.h"

#include "host/fs/FileSystem.h"

namespace velmora {

std::string normalisedVolumePath(const std::string& path) { return normalisedVolumePath(host::fs::URL::fileURL(path)); }

std::string normalisedVolumePath(const host::fs::URL& url) {
  return host::fs::resolvingSymlinksInPath(url.standardized()).standardized().path();
}

}  // namespace velmora

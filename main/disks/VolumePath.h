#pragma once

#include <string>

#include "host/fs/URL.h"

namespace velmora {

// How the disk tools compare volumes: the path as a file URL, standardised, with symbolic links
// resolved, taken as its path, so a path through a link and a trailing slash meet the plain path.
std::string normalisedVolumePath(const std::string& path);
std::string normalisedVolumePath(const host::fs::URL& url);

}  // namespace velmora

#pragma once

#include <string>

#include "host/gfx/Image.h"

namespace host::workspace {

// The workspace's icon for the item at a platform path, 32 × 32 points, described as
// "workspace:KIND". Links are followed, and the kind is the first that fits: "application" for a
// folder whose extension is app (any letter case), "package" for any other package, "volume" for a
// mounted volume's mount point, "folder" for another folder, and "document" for anything else and
// for a path where nothing exists. Any thread.
gfx::Image iconForFile(const std::string& path);

}  // namespace host::workspace

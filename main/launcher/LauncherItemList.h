#pragma once

#include <cstddef>
#include <vector>

#include "main/launcher/LauncherPopoverItem.h"

namespace velmora {

class LauncherStore;

// What the root launcher lists: the rows and how many of them are volume rows.
struct LauncherRootList {
  std::vector<LauncherPopoverItem> rows;
  std::size_t volumeCount = 0;
};

// The kinds in the section order (each folded into a group when organised), then the portable
// volumes, then the manage row, with a separator only between two parts that are not empty. Asks the
// file system for kinds and names now.
LauncherRootList launcherRootList(const LauncherStore& store);

}  // namespace velmora

#pragma once

#include <vector>

#include "host/fs/URL.h"
#include "main/launcher/LauncherPopoverItem.h"

namespace velmora {

// What listing one folder gives the launcher: its rows, and the folders to crawl next.
struct LauncherFolderListing {
  std::vector<LauncherPopoverItem> rows;
  std::vector<host::fs::URL> subfolders;
};

// Lists one folder for a child launcher: hidden files left out; folders (a link to one included)
// first, then everything else, each group in the Finder's name order, each an `item` row titled by
// its name on disk (extension and all); with `foldersOnly` the rows hold the folders alone. The
// Desktop folder also shows the desktop volumes it does not hold already. Subfolders are the folders
// to descend into, never a link or a package, whatever `foldersOnly` says. What cannot be listed
// gives nothing. Touches no scanner state: any thread.
LauncherFolderListing scanLauncherFolder(const host::fs::URL& folder, const std::vector<host::fs::URL>& desktopVolumes,
                                         bool foldersOnly);

}  // namespace velmora

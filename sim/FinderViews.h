#pragma once

#include "sim/Applications.h"
#include "sim/FolderListings.h"
#include "sim/GeneratedTree.h"

namespace sim {

class Desktop;

// What a Finder window shows, as accessibility elements: the toolbar, the sidebar and the folder's
// items in icon, list or column view, over the real folder in the root. The items' elements are
// made only when asked for.
std::vector<GenNode> finderWindowChildren(const Desktop& desktop, const WindowModel& window, FolderListings& listings);
// The desktop: a scroll area holding a desktop group with the icons of the user's Desktop folder.
GenNode finderDesktop(const Desktop& desktop, FolderListings& listings);
// A plain application window's content.
std::vector<GenNode> plainWindowChildren(const WindowModel& window);

}  // namespace sim

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/fs/URL.h"
#include "host/ui/Control.h"

namespace velmora {

class FinderRow;

// What the Finder row's volume, rename and Trash buttons do. Each shows its popover beside the
// pressed button and acts when the user confirms there; a refusal beeps. Every one does nothing once
// the row is gone. Main thread (a volume's rename runs its tool on a worker).
void presentFinderEject(const std::shared_ptr<host::ui::Button>& button, const std::weak_ptr<FinderRow>& row,
                        const std::string& displayName, const host::fs::URL& volume);
void presentFinderVolumeRename(const std::shared_ptr<host::ui::Button>& button, const std::weak_ptr<FinderRow>& row,
                               const std::string& displayName, const host::fs::URL& volume);
void presentFinderItemRename(const std::shared_ptr<host::ui::Button>& button, const std::weak_ptr<FinderRow>& row,
                             const host::fs::URL& item);
void presentFinderErase(const std::shared_ptr<host::ui::Button>& button, const std::weak_ptr<FinderRow>& row,
                        const host::fs::URL& volume);
void confirmMoveToTrash(const std::shared_ptr<host::ui::Button>& button, const std::weak_ptr<FinderRow>& row,
                        const std::vector<host::fs::URL>& urls, const std::string& title, std::int32_t finderPid);

// The steps behind them: the eject, the rename of an item in place (refused with a beep, the menu
// left open), the volume rename through the disk tool, and the Trash shortcut sent to Finder.
void ejectVolumeFromMenu(const host::fs::URL& volume, const std::weak_ptr<FinderRow>& row);
void renameItem(const host::fs::URL& item, const std::string& enteredName, const std::weak_ptr<FinderRow>& row);
void renameVolumeFromMenu(const host::fs::URL& volume, const std::string& name, const std::weak_ptr<FinderRow>& row);
void renameVolume(const host::fs::URL& volume, const std::string& name);
// The Trash confirmed: closes the menu unless it stays open (an Adjust press, or a right-button
// confirmation), and sends the shortcut 0.05 s later.
void confirmedFinderTrash(const std::weak_ptr<FinderRow>& row, const std::vector<host::fs::URL>& urls,
                          std::int32_t finderPid, bool keepMenuOpen);
void sendFinderTrashShortcut(const std::weak_ptr<FinderRow>& row, const std::vector<host::fs::URL>& urls,
                             std::int32_t finderPid);

}  // namespace velmora

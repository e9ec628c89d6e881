#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/fs/URL.h"

namespace velmora {

// The buttons the Finder context row may carry.
enum class FinderRowButton { getInfo, diskInformation, eject, renameVolume, eraseDisk, renameItem, moveToTrash };

// What the row's case is decided from.
struct FinderRowFacts {
  std::size_t count = 0;
  bool anyVolumeRoot = false;
  // Only for a single item.
  bool isExternal = false;
  // A single item with a directory form or a true directory value (a package included); an item
  // whose values cannot be read is not one.
  bool isDirectory = false;
  // Finder's File > Get Info exists and is enabled.
  bool getInfoEnabled = false;
  // The external volume is neither a mounted disk image nor a backup volume or one not classified
  // yet.
  bool eraseOffered = false;
};

struct FinderRowPlan {
  std::vector<FinderRowButton> buttons;  // left to right
  bool hasOpenWithArrow = false;
  // Every symbol sits 4 points further right (a row that offers Erase Disk…).
  bool symbolsShifted = false;
  bool operator==(const FinderRowPlan&) const = default;
};

// The row's case table; no buttons at all for no items.
FinderRowPlan planFinderContextRow(const FinderRowFacts& facts);

struct FinderRowButtonLook {
  const char* symbolName;
  const char* toolTip;
};
FinderRowButtonLook finderRowButtonLook(FinderRowButton button);

// The row's title: a single item's display name, or "N items".
std::string finderRowTitle(const std::vector<host::fs::URL>& urls);
// The Open area's tool tip: "Open " and the title, or "Open N selected items".
std::string finderOpenToolTip(std::size_t count, const std::string& title);

// Whether the URL is "/", names an item directly inside "/Volumes", or is a mounted volume's root.
bool isVolumeRootURL(const host::fs::URL& url);
// Whether the URL is the root of a mounted volume that is external by its values.
bool isExternalVolumeURL(const host::fs::URL& url);
// The rule behind it: not internal and local, or ejectable; otherwise removable.
bool isExternalByVolumeValues(std::optional<bool> isInternal, std::optional<bool> isLocal,
                              std::optional<bool> isEjectable, std::optional<bool> isRemovable);

// What a rename of an item comes to: refused (a volume root; a name empty after trimming, "." or
// "..", or holding "/", ":" or a NUL), nothing to do (its own name), or a move to the trimmed name.
enum class ItemRenameStep { refuse, keep, move };
struct ItemRenameDecision {
  ItemRenameStep step = ItemRenameStep::refuse;
  std::string name;
  bool operator==(const ItemRenameDecision&) const = default;
};
ItemRenameDecision decideItemRename(bool isVolumeRoot, const std::string& currentName, const std::string& entered);

// The Trash confirmation's question: Move “TITLE” to Trash? for one item, Move these N items to
// Trash? for several.
std::string finderTrashQuestion(std::size_t count, const std::string& title);

}  // namespace velmora

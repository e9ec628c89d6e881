/*
 * Holds the decisions behind the Finder context row: its buttons, their looks, its texts, and what
 * a typed name leads to. The row plan, button looks and rename decision follow from their
 * arguments alone, while the volume tests and the title of a single item ask the file system.
 * Volumes are matched by normalised path, and no state is kept between calls.
 */
#include "main/finder/FinderContextRules.h"

#include "host/coding/Text.h"
#include "host/fs/FileSystem.h"
#include "host/fs/Volumes.h"
#include "main/disks/VolumePath.h"

namespace velmora {

FinderRowPlan planFinderContextRow(const FinderRowFacts& facts) {
  using B = FinderRowButton;
  FinderRowPlan plan;
  if (facts.count == 0) return plan;
  auto& buttons = plan.buttons;
  const bool single = facts.count == 1;
  // This case comes before the volume-root test, which would otherwise end the row at Get Info for
  // an external volume that is flagged as both. With information and erasing on offer the row is
  // Disk Information, Eject, Rename, Erase Disk.
  if (single && facts.isExternal) {
    if (facts.getInfoEnabled) buttons.push_back(B::diskInformation);
    buttons.insert(buttons.end(), {B::eject, B::renameVolume});
    if (facts.eraseOffered) {
      buttons.push_back(B::eraseDisk);
      plan.symbolsShifted = true;
    }
    return plan;
  }
  if (facts.getInfoEnabled) buttons.push_back(B::getInfo);
  // One volume root in the selection removes Rename and Trash for all of it. The row is then empty
  // if Get Info is disabled.
  if (facts.anyVolumeRoot) return plan;
  if (single) {
    buttons.insert(buttons.end(), {B::renameItem, B::moveToTrash});
    plan.hasOpenWithArrow = !facts.isDirectory;
  } else {
    buttons.push_back(B::moveToTrash);
  }
  return plan;
}

FinderRowButtonLook finderRowButtonLook(FinderRowButton button) {
  switch (button) {
    case FinderRowButton::getInfo:
      return {"info.circle", "Get Info"};
    case FinderRowButton::diskInformation:
      return {"info.circle", "Disk Information"};
    case FinderRowButton::eject:
      return {"eject", "Eject"};
    case FinderRowButton::renameVolume:
    case FinderRowButton::renameItem:
      return {"pencil", "Rename\u2026"};
    case FinderRowButton::eraseDisk:
      return {"externaldrive", "Erase Disk\u2026"};
    case FinderRowButton::moveToTrash:
      return {"trash", "Move to Trash"};
  }
  // Reached only by a value outside the enumeration; the texts are empty, not null.
  return {"", ""};
}

std::string finderRowTitle(const std::vector<host::fs::URL>& urls) {
  if (urls.size() == 1) return host::fs::displayName(host::fs::URL::fileURL(urls.front().filePathURL().path()));
  // An empty selection comes out as "0 items".
  return std::to_string(urls.size()) + " items";
}

std::string finderOpenToolTip(std::size_t count, const std::string& title) {
  if (count == 1) return "Open " + title;
  return "Open " + std::to_string(count) + " selected items";
}

bool isVolumeRootURL(const host::fs::URL& given) {
  const auto url = given.filePathURL();
  if (!url.isFileURL()) return false;
  const auto path = url.standardized().path();
  if (path == "/") return true;
  constexpr std::string_view volumes = "/Volumes/";
  if (path.starts_with(volumes)) {
    // "/Volumes/Disk" leaves "Disk" and is accepted by its name alone, without checking that
    // something is mounted there. "/Volumes/Disk/a" still holds a slash and goes on to the mount
    // list.
    const auto rest = std::string_view(path).substr(volumes.size());
    if (!rest.empty() && rest.find('/') == std::string_view::npos) return true;
  }
  const auto mounted = host::fs::mountedVolumeURLs();
  if (!mounted) return false;
  const auto wanted = normalisedVolumePath(url);
  for (const auto& volume : *mounted)
    if (normalisedVolumePath(volume) == wanted) return true;
  return false;
}

bool isExternalByVolumeValues(std::optional<bool> isInternal, std::optional<bool> isLocal,
                              std::optional<bool> isEjectable, std::optional<bool> isRemovable) {
  // An unset optional equals neither true nor false, so an unknown value does not satisfy these
  // tests. With only isRemovable known and true, the last line decides.
  if ((isInternal == false && isLocal == true) || isEjectable == true) return true;
  return isRemovable.value_or(false);
}

bool isExternalVolumeURL(const host::fs::URL& url) {
  const auto mounted = host::fs::mountedVolumes();
  if (!mounted) return false;
  const auto wanted = normalisedVolumePath(url.filePathURL());
  // The first volume mounted at this path decides; a path below a mount point matches none.
  for (const auto& volume : *mounted)
    if (normalisedVolumePath(volume.mountPoint) == wanted)
      return isExternalByVolumeValues(volume.isInternal, volume.isLocal, volume.isEjectable, volume.isRemovable);
  return false;
}

ItemRenameDecision decideItemRename(bool isVolumeRoot, const std::string& currentName, const std::string& entered) {
  if (isVolumeRoot) return {};
  // Trimming comes first, so " .. " is refused like "..". The explicit length 3 below keeps the
  // NUL in the searched set, as a view made from the literal alone would stop before it.
  auto name = host::coding::trimmingWhitespaceAndNewlines(entered);
  // "." and ".." name a folder itself or its parent, and a NUL would end the name early.
  if (name.empty() || name.find_first_of(std::string_view("/:\0", 3)) != std::string::npos || name == "." ||
      name == "..")
    return {};
  // The comparison is exact, so going from "Report" to "report" is a move.
  if (name == currentName) return {ItemRenameStep::keep, name};
  return {ItemRenameStep::move, name};
}

std::string finderTrashQuestion(std::size_t count, const std::string& title) {
  if (count == 1) return "Move \u201c" + title + "\u201d to Trash?";
  return "Move these " + std::to_string(count) + " items to Trash?";
}

}  // namespace velmora

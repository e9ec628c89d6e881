// The launcher's volume rows: their Eject, Rename and Erase buttons, the actions behind them, and
// the root's volumes section rebuilt on mounts, unmounts and Time Machine refreshes.
#include <memory>
#include <set>
#include <utility>

#include "host/core/DispatchQueue.h"
#include "host/fs/Volumes.h"
#include "host/gfx/Image.h"
#include "host/ui/Beep.h"
#include "host/ui/LayoutConstraint.h"
#include "host/workspace/WorkspaceVolumes.h"
#include "main/disks/CommandRunner.h"
#include "main/disks/USBEraseFlow.h"
#include "main/disks/VLMTimeMachineVolumes.h"
#include "main/launcher/Launcher.h"
#include "main/launcher/LauncherVolumeRowRules.h"

namespace velmora {

using host::fs::URL;
using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;

namespace {

// Climbs the weak parent links until one no longer locks, so a launcher with no living parent is
// its own root. The result is a bare reference that owns nothing: use it at once, while the chain
// is alive.
LauncherPopoverController& rootOf(LauncherPopoverController& launcher) {
  auto* root = &launcher;
  while (auto parent = root->parentLauncher.lock()) root = parent.get();
  return *root;
}

// The control a volume's erase popovers hang from in a table: the Erase button of the volume's
// first row, else that row's last button (its Erase button comes back once the volume is
// classified again); none when no row shows the volume.
std::shared_ptr<host::ui::View> eraseAnchorOfVolume(const host::ui::TableView& table, const std::string& path) {
  // Rows are scanned from the top, and the first with a matching button decides, even when a lower
  // row of the same volume has an Erase button.
  for (int row = 0; row < table.numberOfRows(); ++row) {
    const auto cell = table.viewAtColumn(0, row);
    if (!cell) continue;
    std::shared_ptr<LauncherVolumeButton> last;
    for (const auto& view : cell->subviews()) {
      auto button = std::dynamic_pointer_cast<LauncherVolumeButton>(view);
      // The identifier is the path `makeVolumeButton` stored, compared as plain text, so `path`
      // has to be spelled the same way.
      if (!button || button->identifier != path) continue;
      if (button->action == "eraseVolume:") return button;
      // Overwritten by each later match, so it ends as the button added last: Rename, for a row
      // with just Eject and Rename.
      last = button;
    }
    if (last) return last;
  }
  return nullptr;
}

// A failed listing gives an empty set, the same as no mounted volumes. Paths are standardized
// because `renamedVolumeURL` expects its earlier mount points in that form.
std::set<std::string> mountedVolumePaths() {
  std::set<std::string> paths;
  for (const auto& volume : host::fs::mountedVolumeURLs().value_or(std::vector<URL>{}))
    paths.insert(launcherStandardizedPath(volume));
  return paths;
}

}  // namespace

// Does nothing below the root or while the launcher is not presented.
void LauncherPopoverController::refreshVolumeRows(bool onlyIfChanged) {
  if (!isRoot() || !launcherIsPresented) return;
  // Runs before the `onlyIfChanged` test because the rows below are read from the inventory's
  // entries, which have to be current on a forced rebuild too.
  const bool changed = volumeInventory->update(currentLauncherVolumeEntries(*store));
  if (onlyIfChanged && !changed) return;
  std::vector<LauncherPopoverItem> volumeRows;
  // With mounted drives hidden the list stays empty, and the rebuild then takes out volume rows
  // shown earlier.
  if (store->showMountedDrives())
    for (const auto& entry : volumeInventory->entries())
      volumeRows.push_back(LauncherPopoverItem::item(entry.title, entry.url));
  // `items` is moved from here and refilled on the next line. The count has to be stored along
  // with it, since the next rebuild uses it to tell which rows belong to the section.
  auto section = rebuildingVolumeSection(std::move(items), dynamicVolumeCount, volumeRows);
  items = std::move(section.items);
  dynamicVolumeCount = section.dynamicVolumeCount;
  reloadItems();
}

// Ties a button to its volume by storing the path as its identifier. `volumeURLOfButton` turns
// that back into a URL when the action arrives, so no row index is kept that a rebuild could make
// wrong.
std::shared_ptr<LauncherVolumeButton> LauncherPopoverController::makeVolumeButton(const std::string& symbolName,
                                                                                  const std::string& toolTip,
                                                                                  const std::string& action,
                                                                                  const URL& volumeURL) {
  auto button = std::make_shared<LauncherVolumeButton>();
  button->bezelStyle = host::ui::BezelStyle::inline_;
  button->isBordered = false;
  button->imagePosition = host::ui::ImagePosition::imageOnly;
  button->toolTip = toolTip;
  // Weak, so that a button does not keep its launcher alive.
  button->target = weak_from_this();
  button->action = action;
  // Otherwise constraints derived from the button's frame would compete with the width and height
  // set below.
  button->translatesAutoresizingMaskIntoConstraints = false;
  // When the system lacks the symbol, the button has no image but keeps its tooltip, size and
  // action.
  if (auto symbol = host::gfx::Image::systemSymbol(symbolName, toolTip))
    button->image =
        std::make_shared<host::gfx::Image>(symbol->withSymbolConfiguration({13, host::gfx::FontWeight::regular, {}}));
  const double side = symbolName == "eject" ? LauncherRowLayout::ejectSide : LauncherRowLayout::buttonSide;
  LayoutConstraint::activate({LayoutConstraint::make(button, LayoutAttribute::width, side),
                              LayoutConstraint::make(button, LayoutAttribute::height, side)});
  button->identifier = volumeURL.path();
  return button;
}

// None for a sender that is not a view or carries no path; the Eject, Rename and Erase actions
// then do nothing.
std::optional<URL> LauncherPopoverController::volumeURLOfButton(const host::ui::Object& button) const {
  const auto* view = dynamic_cast<const host::ui::View*>(&button);
  if (!view || view->identifier.empty()) return std::nullopt;
  return URL::fileURL(view->identifier);
}

void LauncherPopoverController::addVolumeButtons(host::ui::TableCellView& cell,
                                                 const std::shared_ptr<host::ui::TextField>& label,
                                                 const URL& volumeURL) {
  auto cellView = std::static_pointer_cast<host::ui::View>(cell.shared_from_this());
  // With low hugging and higher compression resistance, the label takes up the spare width before
  // the buttons yet resists being squeezed below its text.
  label->setContentHuggingPriority(250, host::ui::LayoutOrientation::horizontal);
  label->setContentCompressionResistancePriority(750, host::ui::LayoutOrientation::horizontal);
  // Listed from leading to trailing. This is also the order of the subviews, which decides the
  // fallback button in `eraseAnchorOfVolume`.
  std::vector<std::shared_ptr<LauncherVolumeButton>> buttons = {
      makeVolumeButton("eject", "Eject", "ejectVolume:", volumeURL),
      makeVolumeButton("pencil", "Rename…", "renameVolume:", volumeURL)};
  if (launcherVolumeButtonCount(volumeURL) == 3)
    buttons.push_back(makeVolumeButton("externaldrive", "Erase Disk…", "eraseVolume:", volumeURL));
  std::vector<std::shared_ptr<LayoutConstraint>> constraints = {LayoutConstraint::make(
      label, LayoutAttribute::trailing, buttons.front(), LayoutAttribute::leading, -LauncherRowLayout::buttonGap)};
  // Each button is placed against the one after it, the last against the cell's trailing edge.
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    cell.addSubview(buttons[i]);
    constraints.push_back(
        LayoutConstraint::make(buttons[i], LayoutAttribute::centerY, cellView, LayoutAttribute::centerY, 0));
    constraints.push_back(
        i + 1 < buttons.size()
            ? LayoutConstraint::make(buttons[i], LayoutAttribute::trailing, buttons[i + 1], LayoutAttribute::leading, 0)
            : LayoutConstraint::make(buttons[i], LayoutAttribute::trailing, cellView, LayoutAttribute::trailing,
                                     -LauncherRowLayout::trailing));
  }
  // Activated after the loop, since the constraint of button i names button i + 1, which joins the
  // cell one pass later. With three buttons, Eject ends where Rename starts, Rename ends where
  // Erase starts, and Erase stops `trailing` points short of the cell's edge.
  LayoutConstraint::activate(constraints);
}

void LauncherPopoverController::ejectVolume(const std::shared_ptr<host::ui::Object>& sender) {
  auto button = std::dynamic_pointer_cast<host::ui::View>(sender);
  const auto volume = sender ? volumeURLOfButton(*sender) : std::nullopt;
  if (!button || !volume) return;
  // Read at the press and handed to the popover; the `keepOpen` that comes back is the one acted
  // on.
  const bool keep = volumeButtonAdjustAction;
  presentEjectPopover(button, store->rowTitle(*volume), keep,
                      [weak = weak_from_this(), volume = *volume](bool keepOpen) {
                        if (auto self = weak.lock()) self->finishEject(volume, keepOpen);
                      });
}

void LauncherPopoverController::renameVolume(const std::shared_ptr<host::ui::Object>& sender) {
  auto button = std::dynamic_pointer_cast<host::ui::View>(sender);
  const auto volume = sender ? volumeURLOfButton(*sender) : std::nullopt;
  if (!button || !volume) return;
  const bool keep = volumeButtonAdjustAction;
  // The callback holds its own copy of the URL and a weak link to the launcher, so rebuilt rows do
  // not disturb it and a launcher that is gone ends it quietly.
  presentRenamePopover(button, store->rowTitle(*volume), keep,
                       [weak = weak_from_this(), volume = *volume](const std::string& name, bool keepOpen) {
                         if (auto self = weak.lock()) self->performVolumeRename(volume, name, keepOpen);
                       });
}

void LauncherPopoverController::eraseVolume(const std::shared_ptr<host::ui::Object>& sender) {
  auto button = std::dynamic_pointer_cast<host::ui::Control>(sender);
  const auto volume = sender ? volumeURLOfButton(*sender) : std::nullopt;
  if (!button || !volume) return;
  // Rows of such volumes have no Erase button; a stale one refuses all the same.
  if (VLMTimeMachineVolumes::shared()->isBackupVolume(*volume) != false) {
    host::ui::beep();
    return;
  }
  const bool keep = volumeButtonAdjustAction;
  USBEraseFlowCoordinator::shared()->presentErase(
      *volume, button, keep,
      [weak = weak_from_this(), volume = *volume](const URL& newVolume, bool keepOpen) {
        auto self = weak.lock();
        if (!self) return;
        // Starts at the root because the volume may have rows at several levels of the chain.
        if (keepOpen)
          rootOf(*self).replaceVolumeRows(volume, newVolume);
        else
          self->closeChain();
      },
      // A mount or an unmount during the preflight rebuilds the rows, and the pressed button with them;
      // a launcher closed meanwhile shows the result at the pointer.
      [weak = weak_from_this(), path = button->identifier]() -> std::shared_ptr<host::ui::View> {
        auto self = weak.lock();
        if (!self || !self->launcherIsPresented || !self->tableView) return nullptr;
        return eraseAnchorOfVolume(*self->tableView, path);
      });
}

void LauncherPopoverController::finishEject(const URL& volumeURL, bool keepOpen) {
  // Holds this launcher until the method returns, whatever references the row edits and
  // `closeChain` let go.
  auto keep = shared_from_this();
  // A result that tests true is the failure: the rows stay as they were and the chain stays open.
  if (host::workspace::unmountAndEjectDevice(volumeURL)) {
    host::ui::beep();
    return;
  }
  rootOf(*this).removeVolumeRows(volumeURL);
  if (!keepOpen) closeChain();
}

void LauncherPopoverController::performVolumeRename(const URL& volumeURL, const std::string& newName, bool keepOpen) {
  // Taken before the rename, so that a mount point the renamed volume could not have can be told.
  auto before = mountedVolumePaths();
  // The command runs on a global queue so that the main thread is not held up; the result goes
  // back to the main queue, where the rows are edited.
  host::core::DispatchQueue::global(host::core::QualityOfService::UserInitiated)
      .async([weak = weak_from_this(), volumeURL, newName, keepOpen, before = std::move(before)] {
        auto result =
            std::make_shared<CommandResult>(runCommand(kDiskutilPath, {"renameVolume", volumeURL.path(), newName}, 15));
        host::core::DispatchQueue::main().async([weak, result, volumeURL, newName, keepOpen, before] {
          if (auto self = weak.lock()) self->finishVolumeRename(*result, keepOpen, volumeURL, newName, before);
        });
      });
}

void LauncherPopoverController::finishVolumeRename(const CommandResult& result, bool keepOpen, const URL& volumeURL,
                                                   const std::string& newName,
                                                   const std::set<std::string>& mountedBefore) {
  // On failure the launcher stays open even when `keepOpen` is false.
  if (result.status != 0) {
    host::ui::beep();
    return;
  }
  if (!keepOpen) {
    closeChain();
    return;
  }
  auto& root = rootOf(*this);
  // Say A becomes B while another volume already holds /Volumes/B: that path is in
  // `mountedBefore`, so a single new mount point such as "/Volumes/B 1" is taken instead. When no
  // single volume fits, the root's section is rebuilt from what is mounted now.
  if (auto renamed = renamedVolumeURL(volumeURL, newName, mountedBefore,
                                      host::fs::mountedVolumeURLs().value_or(std::vector<URL>{})))
    root.replaceVolumeRows(volumeURL, *renamed);
  else
    root.refreshVolumeRows(false);
}

// Works down the chain from this launcher, each level editing its own rows. The root also updates
// the inventory, so a later `refreshVolumeRows(true)` compares against the volumes present now.
void LauncherPopoverController::removeVolumeRows(const URL& volumeURL) {
  if (isRoot()) volumeInventory->update(currentLauncherVolumeEntries(*store));
  items = removingVolumeRows(std::move(items), launcherStandardizedPath(volumeURL));
  if (childLauncher) childLauncher->removeVolumeRows(volumeURL);
  reloadItems();
}

void LauncherPopoverController::replaceVolumeRows(const URL& oldURL, const URL& newURL) {
  if (isRoot()) volumeInventory->update(currentLauncherVolumeEntries(*store));
  // The new title comes from the store, not from the name typed for a rename, so it is made the
  // same way as the titles in the popovers.
  items = replacingVolumeRows(items, launcherStandardizedPath(oldURL), newURL, store->rowTitle(newURL));
  if (childLauncher) childLauncher->replaceVolumeRows(oldURL, newURL);
  reloadItems();
}

}  // namespace velmora

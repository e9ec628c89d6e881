/*
 * Carries out the eject, rename, erase and Trash buttons of the Finder row, in general as a
 * popover at the pressed button and a second function that its confirmation calls. The row is held
 * weakly throughout and checked again at each stage, because the menu may have gone while the
 * popover was open. An eject or an item rename closes the menu only once it has succeeded, while a
 * volume rename closes it first and then runs on a worker. Trash has a third, delayed stage that
 * posts a keystroke to Finder, and the test for mounted volumes is repeated at all three.
 */
#include "main/menu/FinderRowActions.h"

#include "host/core/DispatchQueue.h"
#include "host/core/Log.h"
#include "host/fs/FileSystem.h"
#include "host/ui/Beep.h"
#include "host/workspace/Workspace.h"
#include "host/workspace/WorkspaceVolumes.h"
#include "main/actions/KeystrokePoster.h"
#include "main/disks/CommandRunner.h"
#include "main/disks/USBEraseFlow.h"
#include "main/disks/VLMTimeMachineVolumes.h"
#include "main/finder/FinderContextRules.h"
#include "main/interception/MenuTap.h"
#include "main/menu/FinderRow.h"

namespace velmora {

using host::fs::URL;

namespace {

// One volume root is enough to block the whole selection. An empty selection gives false.
bool anyVolumeRoot(const std::vector<URL>& urls) {
  return std::any_of(urls.begin(), urls.end(), [](const URL& url) { return isVolumeRootURL(url); });
}

void dismissMenuOf(const std::weak_ptr<FinderRow>& row) {
  if (auto self = row.lock()) self->context().menu.dismissMenu();
}

}  // namespace

// The callback ignores its flag, so a successful eject closes the menu however it was confirmed.
void presentFinderEject(const std::shared_ptr<host::ui::Button>& button, const std::weak_ptr<FinderRow>& row,
                        const std::string& displayName, const URL& volume) {
  if (!row.lock() || !button) return;
  presentEjectPopover(button, displayName, false, [row, volume](bool) { ejectVolumeFromMenu(volume, row); });
}

void ejectVolumeFromMenu(const URL& volume, const std::weak_ptr<FinderRow>& row) {
  if (!row.lock()) return;
  // The call returns an error, so a value here means that the eject failed. The menu then stays
  // open.
  if (host::workspace::unmountAndEjectDevice(volume)) {
    host::ui::beep();
    return;
  }
  dismissMenuOf(row);
}

void presentFinderVolumeRename(const std::shared_ptr<host::ui::Button>& button, const std::weak_ptr<FinderRow>& row,
                               const std::string& displayName, const URL& volume) {
  if (!row.lock() || !button) return;
  presentRenamePopover(button, displayName, false,
                       [row, volume](const std::string& name, bool) { renameVolumeFromMenu(volume, name, row); });
}

// The menu closes before the rename is tried, so a failure can only be made known by a beep.
void renameVolumeFromMenu(const URL& volume, const std::string& name, const std::weak_ptr<FinderRow>& row) {
  if (!row.lock()) return;
  // Closing the menu lets go of the popover's callback, which holds these.
  const auto url = volume;
  const auto newName = name;
  dismissMenuOf(row);
  // `diskutil` is waited for, so it runs off the main thread.
  host::core::DispatchQueue::global(host::core::QualityOfService::UserInitiated).async([url, newName] {
    renameVolume(url, newName);
  });
}

void renameVolume(const URL& volume, const std::string& name) {
  // The name is one entry of the argument list, so "My Disk" arrives as one argument, without
  // quoting.
  const auto result = runCommand("/usr/sbin/diskutil", {"renameVolume", volume.path(), name}, 15);
  if (result.status != 0) host::core::DispatchQueue::main().async([] { host::ui::beep(); });
}

void presentFinderItemRename(const std::shared_ptr<host::ui::Button>& button, const std::weak_ptr<FinderRow>& row,
                             const URL& item) {
  if (!row.lock() || !button) return;
  presentRenamePopover(button, item.lastPathComponent(), false,
                       [row, item](const std::string& name, bool) { renameItem(item, name, row); });
}

void renameItem(const URL& given, const std::string& enteredName, const std::weak_ptr<FinderRow>& row) {
  if (!row.lock()) return;
  const auto item = given;
  // The rule set sees whether the item is a volume root, its present name and the entered one, and
  // answers with a step. For a move it also supplies the name to use, which replaces `enteredName`
  // from here on.
  const auto decision = decideItemRename(isVolumeRootURL(item), item.lastPathComponent(), enteredName);
  switch (decision.step) {
    case ItemRenameStep::refuse:
      host::ui::beep();
      return;
    // Nothing has to be moved, which counts as done: the menu closes without a beep.
    case ItemRenameStep::keep:
      dismissMenuOf(row);
      return;
    case ItemRenameStep::move:
      break;
  }
  // The item stays in its folder: /Work/a.txt with the decided name "b.txt" becomes /Work/b.txt.
  const auto destination = item.deletingLastPathComponent().appendingPathComponent(decision.name);
  // The check stays although the move never replaces: a name taken now is refused before trying.
  if (host::fs::fileExists(destination) || !host::fs::moveItem(item, destination).ok()) {
    host::ui::beep();
    return;
  }
  dismissMenuOf(row);
}

void presentFinderErase(const std::shared_ptr<host::ui::Button>& button, const std::weak_ptr<FinderRow>& row,
                        const URL& volume) {
  if (!row.lock() || !button) return;
  // Only a definite false lets the erase go on. If the answer is still unknown, the volume is
  // treated as a backup volume and refused.
  if (VLMTimeMachineVolumes::shared()->isBackupVolume(volume) != false) {
    host::ui::beep();
    return;
  }
  USBEraseFlowCoordinator::shared()->presentErase(volume, button, false,
                                                  [row](const URL&, bool) { dismissMenuOf(row); });
}

void confirmMoveToTrash(const std::shared_ptr<host::ui::Button>& button, const std::weak_ptr<FinderRow>& row,
                        const std::vector<URL>& urls, const std::string& title, std::int32_t finderPid) {
  auto self = row.lock();
  if (!self || !button) return;
  if (anyVolumeRoot(urls)) {
    host::core::Log::write("Velmora: blocked Trash for mounted volume selection");
    return;
  }
  // Read now and captured, because the flag belongs to the press in progress and may be cleared
  // before the user confirms. Either this or the popover's own choice is enough to keep the menu
  // open.
  const bool byAdjust = self->invokingTrashByAdjust();
  presentTrashPopover(
      button, finderTrashQuestion(urls.size(), title), false,
      [row, urls, finderPid, byAdjust](bool keep) { confirmedFinderTrash(row, urls, finderPid, byAdjust || keep); });
}

void confirmedFinderTrash(const std::weak_ptr<FinderRow>& row, const std::vector<URL>& given, std::int32_t finderPid,
                          bool keepMenuOpen) {
  auto self = row.lock();
  if (!self) return;
  // Asked again because time has passed since the popover was shown.
  if (anyVolumeRoot(given)) {
    host::core::Log::write("Velmora: blocked confirmed Trash for mounted volume");
    return;
  }
  // Closing the menu lets go of the popover's callback, which holds the selection.
  const auto urls = given;
  if (!keepMenuOpen) self->context().menu.dismissMenu();
  host::core::DispatchQueue::main().asyncAfter(
      0.05, [row, urls, finderPid] { sendFinderTrashShortcut(row, urls, finderPid); });
}

// The last stage. The keystroke carries no paths, so Finder acts on its own selection; `urls`
// serves only the volume test.
void sendFinderTrashShortcut(const std::weak_ptr<FinderRow>& row, const std::vector<URL>& urls,
                             std::int32_t finderPid) {
  auto self = row.lock();
  if (!self) return;
  const auto& context = self->context();
  // The callback is tested before it is called, since calling an empty `std::function` throws. A
  // failed condition ends the stage silently.
  if (!context.tap->isIntercepting() || !context.mayUseFeatures || !context.mayUseFeatures()) return;
  if (anyVolumeRoot(urls)) {
    host::core::Log::write("Velmora: blocked delayed Trash for mounted volume");
    return;
  }
  const auto front = host::workspace::frontmostApplication();
  // The shortcut goes to whichever application is in front, so that must be the Finder process the
  // menu was built for. Both the process and the bundle identifier have to match; otherwise it is
  // logged and a beep sounds.
  if (front && front->processIdentifier == finderPid && front->bundleIdentifier == "com.apple.finder") {
    context.poster->postKeystroke(51, host::events::kFlagCommand);
    // The row's items are on their way to the Trash, so a menu that stayed open must not go on
    // offering actions for them.
    self->removeFinderContextRow();
    return;
  }
  host::core::Log::write("Velmora Trash shortcut not sent: Finder is not frontmost");
  host::ui::beep();
}

}  // namespace velmora

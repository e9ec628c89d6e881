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
#include "main/menu/MenuSession.h"

namespace velmora {

using host::fs::URL;

namespace {

bool anyVolumeRoot(const std::vector<URL>& urls) {
  return std::any_of(urls.begin(), urls.end(), [](const URL& url) { return isVolumeRootURL(url); });
}

void dismissMenuOf(const std::weak_ptr<MenuSession>& controller) {
  if (auto self = controller.lock()) self->dismissMenu();
}

}  // namespace

void presentFinderEject(const std::shared_ptr<host::ui::Button>& button, const std::weak_ptr<MenuSession>& controller,
                        const std::string& displayName, const URL& volume) {
  if (!controller.lock() || !button) return;
  presentEjectPopover(button, displayName, false,
                      [controller, volume](bool) { ejectVolumeFromMenu(volume, controller); });
}

void ejectVolumeFromMenu(const URL& volume, const std::weak_ptr<MenuSession>& controller) {
  if (!controller.lock()) return;
  if (host::workspace::unmountAndEjectDevice(volume)) {
    host::ui::beep();
    return;
  }
  dismissMenuOf(controller);
}

void presentFinderVolumeRename(const std::shared_ptr<host::ui::Button>& button,
                               const std::weak_ptr<MenuSession>& controller, const std::string& displayName,
                               const URL& volume) {
  if (!controller.lock() || !button) return;
  presentRenamePopover(button, displayName, false, [controller, volume](const std::string& name, bool) {
    renameVolumeFromMenu(volume, name, controller);
  });
}

void renameVolumeFromMenu(const URL& volume, const std::string& name, const std::weak_ptr<MenuSession>& controller) {
  if (!controller.lock()) return;
  // Closing the menu lets go of the popover's callback, which holds these.
  const auto url = volume;
  const auto newName = name;
  dismissMenuOf(controller);
  host::core::DispatchQueue::global(host::core::QualityOfService::UserInitiated).async([url, newName] {
    renameVolume(url, newName);
  });
}

void renameVolume(const URL& volume, const std::string& name) {
  const auto result = runCommand("/usr/sbin/diskutil", {"renameVolume", volume.path(), name}, 15);
  if (result.status != 0) host::core::DispatchQueue::main().async([] { host::ui::beep(); });
}

void presentFinderItemRename(const std::shared_ptr<host::ui::Button>& button,
                             const std::weak_ptr<MenuSession>& controller, const URL& item) {
  if (!controller.lock() || !button) return;
  presentRenamePopover(button, item.lastPathComponent(), false,
                       [controller, item](const std::string& name, bool) { renameItem(item, name, controller); });
}

void renameItem(const URL& given, const std::string& enteredName, const std::weak_ptr<MenuSession>& controller) {
  if (!controller.lock()) return;
  const auto item = given;
  const auto decision = decideItemRename(isVolumeRootURL(item), item.lastPathComponent(), enteredName);
  switch (decision.step) {
    case ItemRenameStep::refuse:
      host::ui::beep();
      return;
    case ItemRenameStep::keep:
      dismissMenuOf(controller);
      return;
    case ItemRenameStep::move:
      break;
  }
  const auto destination = item.deletingLastPathComponent().appendingPathComponent(decision.name);
  // The check stays although the move never replaces: a name taken now is refused before trying.
  if (host::fs::fileExists(destination) || !host::fs::moveItem(item, destination).ok()) {
    host::ui::beep();
    return;
  }
  dismissMenuOf(controller);
}

void presentFinderErase(const std::shared_ptr<host::ui::Button>& button, const std::weak_ptr<MenuSession>& controller,
                        const URL& volume) {
  if (!controller.lock() || !button) return;
  if (VLMTimeMachineVolumes::shared()->isBackupVolume(volume) != false) {
    host::ui::beep();
    return;
  }
  USBEraseFlowCoordinator::shared()->presentErase(volume, button, false,
                                                  [controller](const URL&, bool) { dismissMenuOf(controller); });
}

void confirmMoveToTrash(const std::shared_ptr<host::ui::Button>& button, const std::weak_ptr<MenuSession>& controller,
                        const std::vector<URL>& urls, const std::string& title, std::int32_t finderPid) {
  auto self = controller.lock();
  if (!self || !button) return;
  if (anyVolumeRoot(urls)) {
    host::core::Log::write("Velmora: blocked Trash for mounted volume selection");
    return;
  }
  const bool byAdjust = self->invokingFinderTrashByAdjust;
  presentTrashPopover(button, finderTrashQuestion(urls.size(), title), false,
                      [controller, urls, finderPid, byAdjust](bool keep) {
                        confirmedFinderTrash(controller, urls, finderPid, byAdjust || keep);
                      });
}

void confirmedFinderTrash(const std::weak_ptr<MenuSession>& controller, const std::vector<URL>& given,
                          std::int32_t finderPid, bool keepMenuOpen) {
  auto self = controller.lock();
  if (!self) return;
  if (anyVolumeRoot(given)) {
    host::core::Log::write("Velmora: blocked confirmed Trash for mounted volume");
    return;
  }
  // Closing the menu lets go of the popover's callback, which holds the selection.
  const auto urls = given;
  if (!keepMenuOpen) self->dismissMenu();
  host::core::DispatchQueue::main().asyncAfter(
      0.05, [controller, urls, finderPid] { sendFinderTrashShortcut(controller, urls, finderPid); });
}

void sendFinderTrashShortcut(const std::weak_ptr<MenuSession>& controller, const std::vector<URL>& urls,
                             std::int32_t finderPid) {
  auto self = controller.lock();
  if (!self) return;
  if (!self->context().tap->isIntercepting() || !self->context().mayUseFeatures || !self->context().mayUseFeatures())
    return;
  if (anyVolumeRoot(urls)) {
    host::core::Log::write("Velmora: blocked delayed Trash for mounted volume");
    return;
  }
  const auto front = host::workspace::frontmostApplication();
  if (front && front->processIdentifier == finderPid && front->bundleIdentifier == "com.apple.finder") {
    self->context().poster->postKeystroke(51, host::events::kFlagCommand);
    self->removeFinderContextRow();
    return;
  }
  host::core::Log::write("Velmora Trash shortcut not sent: Finder is not frontmost");
  host::ui::beep();
}

}  // namespace velmora

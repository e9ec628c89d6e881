// Pointer tracking, child launchers and volume rows are being built beside the controller; until
// they are, the controller's calls into them do nothing here, and this file goes when they come.
#include "main/Launcher.h"
#include "main/menu/MenuButtons.h"

namespace velmora {

std::shared_ptr<LauncherVolumeButton> LauncherPopoverController::volumeButtonAtScreenPoint(
    host::gfx::Point point) const {
  auto window = tableView ? tableView->window() : nullptr;
  if (!window) return nullptr;
  const auto inTable = tableView->convertPointFromView(window->convertPointFromScreen(point), nullptr);
  const auto row = tableView->rowAtPoint(inTable);
  if (!row) return nullptr;
  return descendantViewAtScreenPoint<LauncherVolumeButton>(tableView->viewAtColumn(0, *row), point);
}

void LauncherPopoverController::installPointerMonitors() {}
void LauncherPopoverController::openChildLauncher(int, std::vector<LauncherPopoverItem>) {}
void LauncherPopoverController::refreshVolumeRows(bool) {}
void LauncherPopoverController::addVolumeButtons(host::ui::TableCellView&, const std::shared_ptr<host::ui::TextField>&,
                                                 const host::fs::URL&) {}
void LauncherPopoverController::ejectVolume(const std::shared_ptr<host::ui::Object>&) {}
void LauncherPopoverController::renameVolume(const std::shared_ptr<host::ui::Object>&) {}
void LauncherPopoverController::eraseVolume(const std::shared_ptr<host::ui::Object>&) {}

}  // namespace velmora

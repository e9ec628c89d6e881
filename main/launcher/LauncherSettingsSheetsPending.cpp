#include "main/launcher/LauncherSettingsController.h"

// Placeholders until the sheets land; this file goes away with them.
namespace velmora {

void LauncherSettingsController::addFilesOrFolders() {}
void LauncherSettingsController::pasteWebsiteButtonPressed(const std::shared_ptr<host::ui::Object>&) {}
void LauncherSettingsController::changeDisplayName(const std::shared_ptr<host::ui::Object>&) {}
void LauncherSettingsController::showSortOptions() {}
void LauncherSettingsController::showCategoryOrder() {}

}  // namespace velmora

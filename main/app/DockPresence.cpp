// The delegate's side of the Dock: the icon and its clock view following "ShowLauncherInDock", the
// face following "ClockForLauncherIcon", and the icon's menu.
#include <any>
#include <string>

#include "host/ui/Application.h"
#include "host/ui/DockTile.h"
#include "main/app/AppDelegate.h"
#include "main/app/AppSettings.h"
#include "main/app/ClockView.h"
#include "main/app/SettingsWindowController.h"
#include "main/support/Views.h"

namespace velmora {

namespace {

host::ui::DockTile& dockTile() { return host::ui::Application::shared().dockTile(); }

// The face a Dock menu item names, when it names one.
std::optional<ClockFace> faceOfItem(const host::ui::MenuItem& item) {
  // The pointer form of any_cast gives null, not an exception, when the item holds nothing or
  // another type. The match is exact, so the object must be stored as a std::string.
  const auto* text = std::any_cast<std::string>(&item.representedObject);
  if (!text) return std::nullopt;
  return clockFaceFromString(*text);
}

}  // namespace

// Brings the Dock in line with the setting and may be called repeatedly. Hiding detaches the view
// but keeps clockView, so showing the icon again reuses it with its face.
void AppDelegate::applyDockPresence() {
  auto& application = host::ui::Application::shared();
  if (!readShowLauncherInDock(*velmoraDefaults)) {
    dockTile().setContentView(nullptr);
    application.setActivationPolicy(host::ui::ActivationPolicy::Accessory);
    return;
  }
  application.setActivationPolicy(host::ui::ActivationPolicy::Regular);
  if (!clockView) clockView = ClockView::make({{0, 0}, {128, 128}});
  dockTile().setContentView(clockView);
  applyDockClockFace();
  dockTile().display();
}

// Changes the face only when its kind disagrees with the setting. With the setting on, a digital
// face stays digital, while a launcher face becomes analogue; with it off, a clock face becomes
// the glass launcher.
void AppDelegate::applyDockClockFace() {
  if (!clockView) return;
  const bool clock = readClockForLauncherIcon(*velmoraDefaults);
  const bool showsClock = isClockFace(clockView->face());
  if (clock && !showsClock)
    clockView->setFace(ClockFace::analogue);
  else if (!clock && showsClock)
    clockView->setFace(ClockFace::launcherGlass);
  dockTile().display();
}

std::shared_ptr<host::ui::Menu> AppDelegate::applicationDockMenu() {
  if (!readShowLauncherInDock(*velmoraDefaults)) return nullptr;
  std::weak_ptr<AppDelegate> self = weak_from_this();
  auto faceItem = [&](ClockFace face) {
    auto item = host::ui::MenuItem::make(dockMenuTitle(face), kSelectDockFaceAction, "");
    item->target = self;
    // The stored name is wrapped in a std::string because faceOfItem looks for exactly that type;
    // a bare const char* would not be found.
    item->representedObject = std::string(toString(face));
    item->state = stateFor(clockView && clockView->face() == face);
    return item;
  };
  auto submenu = [&](const char* title, std::initializer_list<ClockFace> faces) {
    auto item = host::ui::MenuItem::make(title);
    auto menu = host::ui::Menu::make(title);
    for (const auto face : faces) menu->addItem(faceItem(face));
    item->setSubmenu(menu);
    return item;
  };
  auto menu = host::ui::Menu::make();
  menu->addItem(submenu("Clock Face", {ClockFace::digital, ClockFace::analogue, ClockFace::velmora}));
  menu->addItem(submenu("Launcher Face", {ClockFace::launcherGlass, ClockFace::launcherSolid}));
  menu->addItem(host::ui::MenuItem::separatorItem());
  auto hide = host::ui::MenuItem::make("Hide Dock Icon", kHideLauncherDockIconAction, "");
  hide->target = self;
  menu->addItem(hide);
  return menu;
}

// The setting is written first, since applyDockClockFace reads it. Choosing Digital while Glass is
// shown first switches the view to analogue there, and setFace below then applies the exact
// choice. If the setting were left unchanged, the next applyDockClockFace would undo a choice of
// the other kind.
void AppDelegate::selectDockFace(const host::ui::MenuItem& item) {
  const auto face = faceOfItem(item);
  if (!face) return;
  const bool clock = isClockFace(*face);
  velmoraDefaults->set(kClockForLauncherIcon, clock);
  applyDockClockFace();
  // The settings window may not exist yet; when it does, its checkbox is brought in line with the
  // new value.
  if (settingsWindowController) settingsWindowController->clockForLauncherIconCheckbox->state = stateFor(clock);
  if (clockView) clockView->setFace(*face);
  dockTile().display();
}

void AppDelegate::hideLauncherDockIcon() {
  // Stored before applyDockPresence, which reads the setting to decide whether to remove the icon.
  velmoraDefaults->set(kShowLauncherInDock, false);
  applyDockPresence();
  if (settingsWindowController) {
    settingsWindowController->showLauncherInDockCheckbox->state = host::ui::ControlStateValue::off;
    settingsWindowController->updateLauncherControlsEnabled();
  }
}

// Answers whether the action belongs to the Dock, not whether it changed something: a face action
// whose sender isn't a menu item is still reported as handled.
bool AppDelegate::performDockAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) {
  if (action == kHideLauncherDockIconAction) {
    hideLauncherDockIcon();
    return true;
  }
  if (action == kSelectDockFaceAction) {
    if (auto item = std::dynamic_pointer_cast<host::ui::MenuItem>(sender)) selectDockFace(*item);
    return true;
  }
  return false;
}

}  // namespace velmora

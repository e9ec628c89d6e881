/*
 * Builds the working objects in the order their members are declared, since the later ones are
 * made from the earlier, and then gives the menu's context pointers back to them. The tap's
 * switches are read once here and again at each change notice of the standard defaults.
 */
#include "main/app/VelmoraController.h"

#include "host/defaults/Defaults.h"
#include "host/events/EventTap.h"
#include "main/app/AppSettings.h"
#include "main/menu/DesktopNavigationRow.h"

namespace velmora {

VelmoraController::VelmoraController()
    : menu(std::make_shared<MenuSession>(settings, mayUseFeatures)),
      tap(std::make_shared<PointerTap>(settings, *menu, mayUseFeatures)),
      poster(std::make_shared<KeystrokePoster>([this] { return tap->eventTap != nullptr; }, mayUseFeatures)),
      desktops(std::make_shared<DesktopSwitcher>(*poster, *menu->rows().desktopRow)) {
  menu->context().tap = tap.get();
  menu->context().poster = poster.get();
  menu->context().desktops = desktops.get();
  readTapSwitches(*host::defaults::Defaults::standard(), settings);
  // The callback holds a bare `this`, so the destructor has to remove the observer.
  settingsObserver_ = host::defaults::notificationCenter().addObserver(
      host::defaults::didChangeNotification,
      [this](const std::string&) { readTapSwitches(*host::defaults::Defaults::standard(), settings); });
}

VelmoraController::~VelmoraController() {
  host::defaults::notificationCenter().removeObserver(settingsObserver_);
  // The tap calls back into the menu; it must not outlive it.
  if (tap && tap->eventTap) tap->eventTap->invalidate();
}

}  // namespace velmora

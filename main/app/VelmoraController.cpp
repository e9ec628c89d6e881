#include "main/app/VelmoraController.h"

#include "host/defaults/Defaults.h"
#include "host/events/EventTap.h"
#include "main/app/AppSettings.h"
#include "main/menu/PersistentMenu.h"

namespace velmora {
namespace {

// The open menu as the tap sees it.
class ControllerTapMenu final : public TapMenu {
 public:
  explicit ControllerTapMenu(MenuSession& session) : c_(session) {}

  void presentMenuAtPoint(int kind, std::optional<host::ax::Element> element, bool afterHold, double x,
                          double y) override {
    c_.presentMenuAtPoint(kind, std::move(element), afterHold, x, y);
  }
  void dismissMenu() override { c_.dismissMenu(); }
  bool isShowingMenu() const override { return c_.isShowingMenu; }
  bool isPanelOpen() const override { return c_.persistentMenuSession != nullptr; }
  bool panelContainsPoint(host::gfx::Point framework) const override {
    return c_.persistentMenuSession && c_.persistentMenuSession->containsPoint(framework);
  }
  MenuAdjustTarget findMenuAdjust(double x, double y) override { return c_.findMenuAdjust(x, y); }
  void runMenuAdjust(const MenuAdjustTarget& target) override { c_.runMenuAdjust(target); }
  std::function<void()> takePendingMailFlagRelease() override { return c_.takePendingMailFlagRelease(); }
  bool isQuickActionUnderPointer(std::string_view toolTip) const override {
    return c_.isQuickActionUnderPointer(toolTip);
  }
  void adjustOptionCopyUnderPointerToSavedCopies() override { c_.adjustOptionCopyUnderPointerToSavedCopies(); }
  bool isPointInSavedCopiesPanel(host::gfx::Point point) const override { return c_.isPointInSavedCopiesPanel(point); }
  bool isPointerInSavedCopiesPanel(const std::function<host::gfx::Point()>& pointer) const override {
    return c_.isPointerInSavedCopiesPanel(pointer);
  }
  void interceptionStopped() override { c_.interceptionStopped(); }

 private:
  MenuSession& c_;
};

// The open menu as desktop switching sees it.
class ControllerDesktopMenu final : public DesktopSwitchMenu {
 public:
  explicit ControllerDesktopMenu(MenuSession& session) : c_(session) {}

  void dismissMenu() override { c_.dismissMenu(); }
  std::pair<std::optional<bool>, std::optional<host::gfx::Point>> takeQuickButtonReopening() override {
    return c_.takeQuickButtonReopening();
  }
  void reopenMenu(DesktopAnchorSide side, const std::optional<host::ax::Element>& window,
                  host::gfx::Point anchor) override {
    c_.presentMenuAtPoint(static_cast<int>(side), window, false, anchor.x, anchor.y);
  }

 private:
  MenuSession& c_;
};

}  // namespace

VelmoraController::VelmoraController()
    : menu(std::make_shared<MenuSession>(settings, mayUseFeatures)),
      tapMenu_(std::make_unique<ControllerTapMenu>(*menu)),
      desktopMenu_(std::make_unique<ControllerDesktopMenu>(*menu)),
      tap(std::make_shared<PointerTap>(settings, *tapMenu_, mayUseFeatures)),
      poster(std::make_shared<KeystrokePoster>([this] { return tap->eventTap != nullptr; }, mayUseFeatures)),
      desktops(std::make_shared<DesktopSwitcher>(*poster, *desktopMenu_)) {
  menu->tap = tap.get();
  menu->poster = poster.get();
  menu->desktops = desktops.get();
  readTapSwitches(*host::defaults::Defaults::standard(), settings);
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

/*
 * Joins the pointer tap to the menu session through an adapter that forwards the tap's requests
 * and answers its questions from the session's state. Control also runs the other way, as the
 * session gets a plain pointer to the tap. The adapter holds only a reference, so the session must
 * outlive it, and the tap must be invalidated before the menu goes.
 */
#include "main/interception/VelmoraController.h"

#include "host/core/DispatchQueue.h"
#include "host/events/EventTap.h"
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
  std::function<void()> takePendingMailFlagRelease() override {
    // A moved-from function has an unspecified value, so the member is cleared explicitly; a
    // second call then returns an empty function and the release runs once.
    auto release = std::move(c_.pendingMailFlagRelease);
    c_.pendingMailFlagRelease = nullptr;
    return release;
  }
  bool isQuickActionUnderPointer(std::string_view toolTip) const override {
    return c_.isQuickActionUnderPointer(toolTip);
  }
  void adjustOptionCopyUnderPointerToSavedCopies() override { c_.adjustOptionCopyUnderPointerToSavedCopies(); }
  bool isPointInSavedCopiesPanel(host::gfx::Point point) const override { return c_.isPointInSavedCopiesPanel(point); }
  bool isPointerInSavedCopiesPanel(const std::function<host::gfx::Point()>& pointer) const override {
    return c_.isPointerInSavedCopiesPanel(pointer);
  }
  void interceptionStopped() override {
    c_.pendingMailFlagRelease = nullptr;
    // Fresh identifiers make the ones held by work already under way stale.
    c_.quickActionProbeToken = host::core::UUID::make();
    c_.menuBuildGeneration = host::core::UUID::make();
  }

 private:
  MenuSession& c_;
};

}  // namespace

// Each step dereferences the one before, so the class must declare `menu`, `tapMenu_` and `tap` in
// that order, whatever the order written here.
VelmoraController::VelmoraController()
    : menu(std::make_shared<MenuSession>(settings, mayUseFeatures)),
      tapMenu_(std::make_unique<ControllerTapMenu>(*menu)),
      tap(std::make_shared<PointerTap>(settings, *tapMenu_, [this] { return mayUseFeatures(); })) {
  menu->tap = tap.get();
}

VelmoraController::~VelmoraController() {
  // The tap calls back into the menu; it must not outlive it.
  if (tap && tap->eventTap) tap->eventTap->invalidate();
}

}  // namespace velmora

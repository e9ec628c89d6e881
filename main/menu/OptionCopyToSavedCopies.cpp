// The Option-left or middle press on the menu's "Copy" button: the copy is made, and the Saved Copies
// shelf stores what it puts on the pasteboard.
#include "host/core/DispatchQueue.h"
#include "host/system/Pasteboard.h"
#include "host/ui/Application.h"
#include "host/workspace/Workspace.h"
#include "main/actions/SavedCopiesController.h"
#include "main/menu/MenuButtons.h"
#include "main/menu/MenuQuickActionButton.h"
#include "main/menu/QuickActionsRow.h"

namespace velmora {

namespace {

constexpr int kCaptureAttempts = 12;

}  // namespace

// The first running application with this identifier decides. If its name is empty, the search
// stops and the identifier itself is returned; an empty identifier without a named match gives
// "Application".
std::string savedCopySourceName(const std::string& bundleID) {
  for (const auto& application : host::workspace::runningApplications())
    if (application.bundleIdentifier && *application.bundleIdentifier == bundleID) {
      if (!application.localizedName.empty()) return application.localizedName;
      break;
    }
  return bundleID.empty() ? "Application" : bundleID;
}

void QuickActions::adjustOptionCopyToSavedCopies(const std::shared_ptr<MenuQuickActionButton>& button) {
  if (!button || !button->isEnabled() || button->action.empty()) return;
  const std::string source = savedCopySourceName(context_.menu.openedFor().bundleID);
  // Read before the copy is sent, so that the capture can compare the pasteboard with its state
  // before the press.
  const std::int64_t changeCount = host::system::Pasteboard::general().changeCount();
  std::weak_ptr<QuickActions> weakSelf = weak_from_this();
  std::weak_ptr<MenuQuickActionButton> weakButton = button;
  // The work runs in a later turn of the main queue and holds row and button weakly: if either is
  // gone by then, nothing is copied or dismissed.
  host::core::DispatchQueue::main().async([weakSelf, weakButton, action = button->action, changeCount, source] {
    auto self = weakSelf.lock();
    auto pressed = weakButton.lock();
    if (!self || !pressed) return;
    // The menu is dismissed last, because the button holds its target weakly and the target is
    // kept only until the menu ends.
    host::ui::Application::shared().sendAction(action, pressed->target.lock(), pressed);
    SavedCopiesController::shared()->captureAfterCopy(kCaptureAttempts, changeCount, source);
    self->context_.menu.dismissMenu();
  });
}

void QuickActions::adjustOptionCopyUnderPointerToSavedCopies() {
  adjustOptionCopyToSavedCopies(quickActionButtonUnderPointer(context_.menu.currentMenu()));
}

// Remembers the shelf without owning it, and asks for the shared one again once the remembered one
// is gone.
std::shared_ptr<SavedCopiesController> QuickActions::savedCopiesShelf() const {
  if (auto shelf = savedCopiesShelf_.lock()) return shelf;
  auto shelf = SavedCopiesController::shared();
  savedCopiesShelf_ = shelf;
  return shelf;
}

// The pointer is read only when the panel exists and is visible.
bool QuickActions::isPointerInSavedCopiesPanel(const std::function<host::gfx::Point()>& pointer) const {
  const auto shelf = savedCopiesShelf();
  return shelf->panel && shelf->panel->isVisible() && shelf->panelContainsPoint(pointer());
}

}  // namespace velmora

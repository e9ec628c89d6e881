/*
 * Stateless helpers that read the sender of an action, choose control states, build layout pieces
 * and tidy up menus and popovers.
 */
#include "main/support/Views.h"

#include "host/ui/Control.h"
#include "host/ui/LayoutConstraint.h"
#include "host/ui/Popover.h"
#include "host/ui/View.h"

namespace velmora {

host::ui::ControlStateValue stateFor(bool on) {
  return on ? host::ui::ControlStateValue::on : host::ui::ControlStateValue::off;
}

// The casts give null for a null sender or another type, so those count as off, as does a button
// in any state but on.
bool isOn(const std::shared_ptr<host::ui::Object>& sender) {
  if (auto button = std::dynamic_pointer_cast<host::ui::Button>(sender))
    return button->state == host::ui::ControlStateValue::on;
  if (auto toggle = std::dynamic_pointer_cast<host::ui::Switch>(sender))
    return toggle->state == host::ui::ControlStateValue::on;
  return false;
}

std::string identifierOf(const std::shared_ptr<host::ui::Object>& sender) {
  auto view = std::dynamic_pointer_cast<host::ui::View>(sender);
  return view ? view->identifier : std::string();
}

bool isDark(host::ui::AppearanceName appearance) {
  using host::ui::AppearanceName;
  // Matching against the two base appearances lets other variants count as dark when dark is their
  // nearest match.
  return host::ui::bestMatch(appearance, {AppearanceName::darkAqua, AppearanceName::aqua}) == AppearanceName::darkAqua;
}

std::shared_ptr<host::ui::View> flexibleSpacer() {
  using host::ui::LayoutOrientation;
  auto spacer = std::make_shared<host::ui::View>();
  // Otherwise the view's frame would become constraints of its own and keep it from stretching.
  spacer->translatesAutoresizingMaskIntoConstraints = false;
  spacer->setContentHuggingPriority(250, LayoutOrientation::horizontal);
  spacer->setContentCompressionResistancePriority(250, LayoutOrientation::horizontal);
  return spacer;
}

void equalWidths(const std::shared_ptr<host::ui::View>& view, const std::shared_ptr<host::ui::View>& other) {
  using host::ui::LayoutAttribute;
  host::ui::LayoutConstraint::make(view, LayoutAttribute::width, other, LayoutAttribute::width, 0)->setActive(true);
}

bool lastIsSeparator(const host::ui::Menu& menu) {
  // The count is tested first because back() on an empty list is undefined.
  return menu.numberOfItems() > 0 && menu.itemArray().back()->isSeparatorItem();
}

void closeAndForget(std::shared_ptr<host::ui::Popover>& popover) {
  if (popover) popover->close();
  // The caller's own pointer is cleared, so a second call does nothing.
  popover.reset();
}

}  // namespace velmora

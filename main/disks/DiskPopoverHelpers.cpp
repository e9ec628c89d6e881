/*
 * Connects live popovers to the plain rules of `stepPointerExit` and `popoverAreaContains`: the
 * code here finds which popover is shown and where its content lies on screen, and the rules
 * decide. The caller keeps the tracking state from one call to the next. Another helper lays out
 * the column from which a popover's height is later worked out.
 */
#include "main/disks/DiskPopoverHelpers.h"

#include "host/ui/LayoutConstraint.h"
#include "host/ui/Window.h"
#include "main/disks/DiskPopoverRules.h"

namespace velmora {

using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;

std::optional<host::gfx::Rect> popoverContentOnScreen(const host::ui::Popover& popover) {
  const auto& controller = popover.contentViewController;
  if (!controller || !controller->isViewLoaded()) return std::nullopt;
  const auto view = controller->view();
  const auto window = view->window();
  if (!window) return std::nullopt;
  // Converting to no view gives window coordinates, which the window then turns into screen ones.
  return window->convertRectToScreen(view->convertRectToView(view->bounds(), nullptr));
}

bool trackPointerExit(PopoverList popovers, std::weak_ptr<host::ui::Popover>& tracked, bool& entered,
                      host::gfx::Point screenPoint) {
  std::shared_ptr<host::ui::Popover> candidate;
  for (const auto* popover : popovers)
    if (*popover && (*popover)->isShown()) {
      candidate = *popover;
      break;
    }
  if (!candidate) {
    tracked.reset();
    entered = false;
    return false;
  }
  // Compared before `tracked` is replaced, because the step must know that the popover is new in
  // order to drop an `entered` left over from the one before.
  const bool isTracked = tracked.lock() == candidate;
  if (!isTracked) tracked = candidate;
  const auto step = stepPointerExit(isTracked, popoverContentOnScreen(*candidate), screenPoint, entered);
  if (step.forgetTracked) tracked.reset();
  return step.left;
}

bool anyPopoverContainsPoint(PopoverList popovers, host::gfx::Point screenPoint) {
  for (const auto* popover : popovers) {
    if (!*popover || !(*popover)->isShown()) continue;
    const auto content = popoverContentOnScreen(**popover);
    if (content && popoverAreaContains(*content, 2, screenPoint)) return true;
  }
  return false;
}

void pinContentStack(const std::shared_ptr<host::ui::StackView>& stack,
                     const std::shared_ptr<host::ui::View>& container, double spacing) {
  stack->orientation = host::ui::LayoutOrientation::vertical;
  stack->alignment = host::ui::StackViewAlignment::leading;
  stack->spacing = spacing;
  stack->translatesAutoresizingMaskIntoConstraints = false;
  container->addSubview(stack);
  // There is no bottom constraint: the column takes the height it needs, and the popover is sized
  // from that.
  LayoutConstraint::activate({
      LayoutConstraint::make(stack, LayoutAttribute::leading, container, LayoutAttribute::leading, 16),
      LayoutConstraint::make(stack, LayoutAttribute::trailing, container, LayoutAttribute::trailing, -16),
      LayoutConstraint::make(stack, LayoutAttribute::top, container, LayoutAttribute::top, 14),
  });
}

}  // namespace velmora

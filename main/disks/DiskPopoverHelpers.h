#pragma once

#include <initializer_list>
#include <memory>

#include "host/gfx/Geometry.h"
#include "host/ui/Popover.h"
#include "host/ui/StackView.h"
#include "host/ui/View.h"

namespace velmora {

// The helpers every popover of the disk tools shares. Main thread only.

// The popovers of one coordinator, in the order it asks about them; absent ones are skipped.
using PopoverList = std::initializer_list<const std::shared_ptr<host::ui::Popover>*>;

// Follows the pointer over the first shown popover of the list: answers true once the pointer, having
// been inside its content (grown by 1 point), has left it. `tracked` and `entered` are the caller's
// and are updated in place; a popover other than the tracked one starts afresh.
bool trackPointerExit(PopoverList popovers, std::weak_ptr<host::ui::Popover>& tracked, bool& entered,
                      host::gfx::Point screenPoint);

// Whether a shown popover of the list has its content in a window, and that content, grown by 2 points
// on every side, holds the point (screen coordinates, origin at the bottom left).
bool anyPopoverContainsPoint(PopoverList popovers, host::gfx::Point screenPoint);

// Stacks a popover's content from its top left: the stack is vertical, leading-aligned, `spacing`
// apart, 16 points in from the container's left and right edges and 14 points down from its top.
void pinContentStack(const std::shared_ptr<host::ui::StackView>& stack,
                     const std::shared_ptr<host::ui::View>& container, double spacing);

// The bounds of a popover's content view on screen; none while it is not in a window.
std::optional<host::gfx::Rect> popoverContentOnScreen(const host::ui::Popover& popover);

}  // namespace velmora

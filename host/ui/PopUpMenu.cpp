#include "host/ui/PopUpMenu.h"

#include <algorithm>

#include "host/core/ProcessGlobals.h"
#include "host/core/RunLoop.h"
#include "host/gfx/Font.h"
#include "host/ui/Application.h"
#include "host/ui/Window.h"

namespace host::ui {
namespace {

constexpr double kPadding = 5;
constexpr double kRowHeight = 22;
constexpr double kSeparatorHeight = 12;

struct Tracking {
  OpenPopUp popUp;
  bool closed = false;
  bool chosen = false;
};

struct PopUpTracking {
  Tracking* current = nullptr;
};

Tracking*& current() { return core::ProcessGlobals::state<PopUpTracking>().current; }

double itemHeight(const MenuItem& item) {
  if (item.hidden) return 0;
  if (item.view)
    return item.view->fittingSize().height > 0 ? item.view->fittingSize().height : item.view->frame().size.height;
  return item.isSeparatorItem() ? kSeparatorHeight : kRowHeight;
}

bool contains(const Menu& menu, const MenuItem& item) {
  for (const auto& i : menu.itemArray()) {
    if (i.get() == &item) return true;
    if (i->hasSubmenu() && contains(*i->submenu(), item)) return true;
  }
  return false;
}

}  // namespace

gfx::Size menuSize(const Menu& menu) {
  const auto font = gfx::Font::menuFont(14);
  double width = 0, height = 2 * kPadding;
  for (const auto& item : menu.itemArray()) {
    if (item->hidden) continue;
    height += itemHeight(*item);
    if (item->view) {
      width = std::max(width, std::max(item->view->fittingSize().width, item->view->frame().size.width));
    } else if (!item->isSeparatorItem()) {
      width = std::max(width, font.widthOfString(item->title) + 42 + (item->hasSubmenu() ? 20 : 0));
    }
  }
  return {std::max(width, 60.0), height};
}

bool popUpMenu(const std::shared_ptr<Menu>& menu, const std::shared_ptr<MenuItem>& positioningItem, gfx::Point location,
               const std::shared_ptr<View>& inView) {
  if (!menu || current()) return false;
  gfx::Point screenTopLeft = location;
  if (inView) {
    if (auto window = inView->window())
      screenTopLeft = window->convertPointToScreen(inView->convertPointToView(location, nullptr));
  }
  const auto size = menuSize(*menu);
  double itemOffset = kPadding;
  if (positioningItem) {
    for (const auto& item : menu->itemArray()) {
      if (item == positioningItem) break;
      itemOffset += itemHeight(*item);
    }
  }
  // The menu's top edge is above the item by the item's offset.
  const double top = screenTopLeft.y + (positioningItem ? itemOffset : 0);
  Tracking tracking;
  tracking.popUp = {menu, {{screenTopLeft.x, top - size.height}, size}, nullptr};
  current() = &tracking;
  core::RunLoop::main().run(core::RunLoopMode::EventTracking, [&] { return tracking.closed; });
  current() = nullptr;
  return tracking.chosen;
}

std::optional<OpenPopUp> openPopUp() {
  if (!current()) return std::nullopt;
  return current()->popUp;
}

void cancelPopUpTracking(const std::shared_ptr<Menu>& menu) {
  if (current() && (!menu || current()->popUp.menu == menu)) current()->closed = true;
}

bool choosePopUpItem(const std::shared_ptr<MenuItem>& item) {
  auto tracking = current();
  if (!tracking || !item || !contains(*tracking->popUp.menu, *item)) return false;
  if (!item->enabled || item->isSeparatorItem() || item->hasSubmenu()) return false;
  tracking->closed = true;
  tracking->chosen = true;
  if (!item->action.empty()) Application::shared().sendAction(item->action, item->target.lock(), item);
  return true;
}

void highlightPopUpItem(const std::shared_ptr<MenuItem>& item) {
  if (current()) current()->popUp.highlighted = item;
}

std::optional<gfx::Rect> popUpItemFrame(const std::shared_ptr<MenuItem>& item) {
  auto tracking = current();
  if (!tracking) return std::nullopt;
  const auto& frame = tracking->popUp.frame;
  double y = frame.maxY() - kPadding;
  for (const auto& i : tracking->popUp.menu->itemArray()) {
    const double h = itemHeight(*i);
    if (i == item) return gfx::Rect{{frame.minX(), y - h}, {frame.size.width, h}};
    y -= h;
  }
  return std::nullopt;
}

}  // namespace host::ui

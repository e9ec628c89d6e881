/*
 * Keeps the process's status items in one list, oldest first, and works out from it how wide each
 * item is, where it lies and what a choice from its menu does. No position is stored: frame()
 * starts at the trailing edge the backend reports and takes off the widths of older items, so a
 * changed title or length shifts the newer ones at the next call. StatusBar changes the list and
 * an item's inBar_ together, and frame() reads both.
 */
#include "host/ui/StatusBar.h"

#include <algorithm>

#include "host/core/ProcessGlobals.h"
#include "host/ui/Application.h"
#include "host/ui/Backend.h"
#include "host/ui/Screen.h"

namespace host::ui {
namespace {

constexpr double kItemPadding = 5;
constexpr double kStatusImageTitleGap = 4;

struct StatusBarState {
  std::vector<std::shared_ptr<StatusItem>> items;
};

StatusBarState& statusBarState() { return core::ProcessGlobals::state<StatusBarState>(); }

}  // namespace

gfx::Font StatusBarButton::font() { return gfx::Font::menuFont(14); }

bool StatusBarButton::showsImage() const { return image && imagePosition != ImagePosition::noImage; }

bool StatusBarButton::showsTitle() const {
  return !title.empty() && (imagePosition != ImagePosition::imageOnly || !showsImage());
}

double StatusBarButton::contentWidth() const {
  double width = 0;
  if (showsImage()) width += image->size.width;
  if (showsTitle()) width += font().widthOfString(title) + (showsImage() ? kStatusImageTitleGap : 0);
  return width;
}

double StatusItem::width() const {
  // Any negative length counts as variable; zero is a fixed width.
  if (length >= 0) return length;
  // A 16-point image and a 30-point title make 16 + 30 + 4 = 50, so the item takes 60.
  return button_.contentWidth() + 2 * kItemPadding;
}

std::optional<gfx::Rect> StatusItem::frame() const {
  if (!inBar_ || !backend()) return std::nullopt;
  auto trailing = backend()->statusItemsTrailingEdge();
  if (!trailing) return std::nullopt;
  // The oldest item lies rightmost, each newer one to the left of the one before.
  double right = *trailing;
  const auto items = statusBarState().items;
  for (const auto& item : items) {
    const double width = item->width();
    // With the edge at 1000 and older items 30 and 20 wide, a 40-point item starts at 910.
    if (item.get() == this) return frameworkRectFromEventRect({{right - width, 0}, {width, statusBarThickness()}});
    right -= width;
  }
  return std::nullopt;
}

bool StatusItem::chooseMenuItem(const std::shared_ptr<MenuItem>& item) {
  // The menu stays alive until its chosen action has run, whatever the action does to the item.
  auto shown = menu;
  if (!shown || !item) return false;
  // Runs before the checks, so they read the hidden and enabled flags as the update leaves them.
  shown->update();
  if (shown->indexOfItem(item) < 0 || item->hidden || item->isSeparatorItem() || item->hasSubmenu() || !item->enabled)
    return false;
  // An item without an action still counts as chosen: nothing is sent, yet the result is true.
  if (!item->action.empty()) Application::shared().sendAction(item->action, item->target.lock(), item);
  return true;
}

StatusBar& StatusBar::system() {
  static StatusBar bar;
  return bar;
}

std::shared_ptr<StatusItem> StatusBar::statusItem(double length) {
  auto item = std::make_shared<StatusItem>();
  item->length = length;
  item->inBar_ = true;
  statusBarState().items.push_back(item);
  return item;
}

void StatusBar::removeStatusItem(const std::shared_ptr<StatusItem>& item) {
  auto& items = statusBarState().items;
  auto it = std::find(items.begin(), items.end(), item);
  if (it == items.end()) return;
  (*it)->inBar_ = false;
  // Erasing invalidates the iterator, so the flag is cleared through it first.
  items.erase(it);
}

std::vector<std::shared_ptr<StatusItem>> StatusBar::items() const { return statusBarState().items; }

double StatusBar::thickness() const { return statusBarThickness(); }

}  // namespace host::ui

/*
 * Builds menus and their items, and keeps two back links in step: from an item to its menu, and
 * from a submenu to the menu holding its item. insertItem, removeItem and setSubmenu maintain
 * both, so changes to items_ go through them. update asks the items' targets which items are
 * enabled.
 */
#include "host/ui/Menu.h"

#include <algorithm>

namespace host::ui {

// std::any_cast matches the exact type held, so an unsigned or a string gives nothing, as does an
// empty object.
std::optional<double> numberValue(const std::any& object) {
  if (auto* d = std::any_cast<double>(&object)) return *d;
  if (auto* f = std::any_cast<float>(&object)) return *f;
  if (auto* i = std::any_cast<int>(&object)) return *i;
  if (auto* l = std::any_cast<long>(&object)) return static_cast<double>(*l);
  if (auto* ll = std::any_cast<long long>(&object)) return static_cast<double>(*ll);
  if (auto* b = std::any_cast<bool>(&object)) return *b ? 1.0 : 0.0;
  return std::nullopt;
}

std::shared_ptr<MenuItem> MenuItem::make(std::string title, std::string action, std::string keyEquivalent) {
  auto item = std::make_shared<MenuItem>();
  item->title = std::move(title);
  item->action = std::move(action);
  item->keyEquivalent = std::move(keyEquivalent);
  return item;
}

std::shared_ptr<MenuItem> MenuItem::separatorItem() {
  auto item = std::make_shared<MenuItem>();
  item->separator_ = true;
  // update passes over items without an action, so a separator without one stays disabled.
  item->enabled = false;
  return item;
}

void MenuItem::setSubmenu(std::shared_ptr<Menu> submenu) {
  if (submenu_) submenu_->supermenu_.reset();
  submenu_ = std::move(submenu);
  // If the item is in no menu yet, this link is empty too, and insertItem fills it in later.
  if (submenu_) submenu_->supermenu_ = menu_;
}

std::shared_ptr<Menu> Menu::make(std::string title) {
  auto menu = std::make_shared<Menu>();
  menu->title = std::move(title);
  return menu;
}

void Menu::addItem(const std::shared_ptr<MenuItem>& item) { insertItem(item, numberOfItems()); }

void Menu::insertItem(const std::shared_ptr<MenuItem>& item, int index) {
  if (!item) return;
  // Detaching comes before the clamp because the owner may be this very menu: moving an item to
  // index 3 of three leaves two, and the index becomes 2.
  if (auto owner = item->menu()) owner->removeItem(item);
  index = std::clamp(index, 0, numberOfItems());
  items_.insert(items_.begin() + index, item);
  auto self = std::static_pointer_cast<Menu>(shared_from_this());
  item->menu_ = self;
  if (item->submenu_) item->submenu_->supermenu_ = self;
}

void Menu::removeItem(const std::shared_ptr<MenuItem>& item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  (*it)->menu_.reset();
  if ((*it)->submenu_) (*it)->submenu_->supermenu_.reset();
  // Erased last, since `item` may refer to this very element, as it does when removeAllItems
  // calls.
  items_.erase(it);
}

void Menu::removeAllItems() {
  while (!items_.empty()) removeItem(items_.back());
}

int Menu::indexOfItem(const std::shared_ptr<MenuItem>& item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void Menu::update() {
  if (!autoenablesItems) return;
  // A validation may change the menu; the items as they were are updated.
  const auto items = items_;
  for (const auto& item : items) {
    if (item->action.empty()) continue;
    // The target stays alive while it validates, whatever the validation does.
    auto target = item->target.lock();
    // An item whose target is gone is disabled; a target is asked to validate only an action it
    // responds to.
    item->enabled = target && target->respondsToAction(item->action) && target->validateMenuItem(item);
  }
}

}  // namespace host::ui

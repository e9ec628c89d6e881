#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/gfx/Image.h"
#include "host/ui/Event.h"
#include "host/ui/Object.h"

namespace host::ui {

class Menu;
class View;

enum class ControlStateValue { off, on, mixed };

// A number held as a represented object (the platform's number objects: integers, reals and
// Booleans); nothing for any other value or none.
std::optional<double> numberValue(const std::any& object);

// One entry of a menu. Main thread only.
class MenuItem : public Object {
 public:
  static std::shared_ptr<MenuItem> make(std::string title = {}, std::string action = {},
                                        std::string keyEquivalent = {});
  static std::shared_ptr<MenuItem> separatorItem();

  std::string title;
  std::string identifier;
  long tag = 0;
  std::any representedObject;
  bool enabled = true;
  bool hidden = false;
  ControlStateValue state = ControlStateValue::off;
  std::shared_ptr<gfx::Image> image;
  std::string keyEquivalent;
  std::uint64_t keyEquivalentModifierMask = EventModifierFlags::command;
  std::string toolTip;
  // A view shown in place of the title; the item owns it.
  std::shared_ptr<View> view;
  // Held weakly, as the platform holds targets.
  std::weak_ptr<ActionTarget> target;
  // The action's selector name, empty for none.
  std::string action;

  bool isSeparatorItem() const { return separator_; }
  bool hasSubmenu() const { return submenu_ != nullptr; }
  const std::shared_ptr<Menu>& submenu() const { return submenu_; }
  // Also makes this item's menu the submenu's supermenu.
  void setSubmenu(std::shared_ptr<Menu> submenu);
  // The menu holding this item; none when it is in no menu.
  std::shared_ptr<Menu> menu() const { return menu_.lock(); }

 private:
  friend class Menu;
  bool separator_ = false;
  std::shared_ptr<Menu> submenu_;
  std::weak_ptr<Menu> menu_;
};

// A menu: a title and its items in order. Main thread only.
class Menu : public Object {
 public:
  static std::shared_ptr<Menu> make(std::string title = {});

  std::string title;
  // With automatic enabling on, `update` sets each item's enabled state from its target.
  bool autoenablesItems = true;

  const std::vector<std::shared_ptr<MenuItem>>& itemArray() const { return items_; }
  int numberOfItems() const { return static_cast<int>(items_.size()); }
  // Adding an item that is in another menu takes it out of that one first.
  void addItem(const std::shared_ptr<MenuItem>& item);
  // An index past the end appends.
  void insertItem(const std::shared_ptr<MenuItem>& item, int index);
  // Does nothing for an item that is not in this menu.
  void removeItem(const std::shared_ptr<MenuItem>& item);
  void removeAllItems();
  // -1 when the item is not in this menu.
  int indexOfItem(const std::shared_ptr<MenuItem>& item) const;

  // The menu whose item has this menu as its submenu; none for a top-level menu.
  std::shared_ptr<Menu> supermenu() const { return supermenu_.lock(); }

  // With automatic enabling on: every item with an action is enabled exactly when its target still
  // exists, responds to that action and, asked through `validateMenuItem`, answers true. An item
  // without a target stays disabled: nothing else answers actions here. Without automatic enabling
  // nothing changes.
  void update();

 private:
  friend class MenuItem;
  std::vector<std::shared_ptr<MenuItem>> items_;
  std::weak_ptr<Menu> supermenu_;
};

}  // namespace host::ui

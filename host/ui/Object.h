#pragma once

#include <memory>
#include <string_view>

namespace host::ui {

// The base of the toolkit's shared objects (menus, items, views, windows), so that any of them can
// be the sender of an action.
class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
};

class MenuItem;

// The receiver of a target-action message. Items and controls hold their target weakly.
class ActionTarget {
 public:
  virtual ~ActionTarget() = default;
  virtual bool respondsToAction(std::string_view action) const = 0;
  virtual void performAction(std::string_view action, const std::shared_ptr<Object>& sender) = 0;
  // Asked while a menu with automatic enabling is updated, for each of its items whose target this is
  // and whose action it answers: whether the item is enabled. A target that does not validate
  // enables them all.
  virtual bool validateMenuItem(const std::shared_ptr<MenuItem>& item) {
    (void)item;
    return true;
  }
};

}  // namespace host::ui

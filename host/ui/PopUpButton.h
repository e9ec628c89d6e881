#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/ui/Control.h"
#include "host/ui/Menu.h"

namespace host::ui {

// A button that shows the selected item of its menu. A press opens the menu as the pop-up menu
// (`popUpMenu`) with the selected item over the button, marked on; choosing an item there selects
// it and then sends the button's action, while cancelling changes nothing. The items' targets and
// actions are the button's while its menu is open. Titles need not be unique: items are added as
// given.
//
// A pull-down button instead always shows its first item's title, and a press opens the menu of
// its other items below the button, none of them marked by the button (an item's own state shows).
// Choosing an item there sends the item's own action to the item's own target when the item has
// an action, else the button's action to the button's target; the item becomes the selected one.
// Main thread only.
class PopUpButton : public Button {
 public:
  explicit PopUpButton(gfx::Rect frame = {}, bool pullsDown = false);

  bool pullsDown = false;

  const std::shared_ptr<Menu>& menu() const { return menu_; }
  // The first item added to an empty button is selected.
  void addItemWithTitle(std::string title);
  void addItemsWithTitles(const std::vector<std::string>& titles);
  void removeAllItems();
  int numberOfItems() const { return menu_->numberOfItems(); }
  std::shared_ptr<MenuItem> itemAtIndex(int index) const;

  // -1 when nothing is selected.
  int indexOfSelectedItem() const;
  std::shared_ptr<MenuItem> selectedItem() const { return selected_.lock(); }
  // Empty when nothing is selected.
  std::string titleOfSelectedItem() const;
  // What the button shows: a pull-down's first item's title; a pop-up's selected item's.
  std::string displayedTitle() const;
  // An index outside the items selects nothing.
  void selectItemAtIndex(int index);
  // An item of another menu, or none, selects nothing.
  void selectItem(const std::shared_ptr<MenuItem>& item);

  // The widest item's title with the bezel's margins and the arrows' room, 21 points high.
  gfx::Size intrinsicContentSize() const override;
  void drawRect(gfx::Rect dirtyRect) override;

  void mouseDown(const Event& event) override;
  void mouseDragged(const Event& event) override;
  void mouseUp(const Event& event) override;

 private:
  void trackPullDown(const Event& event);
  std::shared_ptr<Menu> menu_;
  std::weak_ptr<MenuItem> selected_;
};

}  // namespace host::ui

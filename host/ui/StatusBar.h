#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/gfx/Geometry.h"
#include "host/gfx/Image.h"
#include "host/ui/Control.h"
#include "host/ui/Menu.h"
#include "host/ui/Object.h"

namespace host::ui {

// What a status item shows in the menu bar: an image, a title, or both, and a tool tip.
struct StatusBarButton {
  std::shared_ptr<gfx::Image> image;
  std::string title;
  std::string toolTip;
  ImagePosition imagePosition = ImagePosition::imageLeft;
  // The font of the title: the menu bar's.
  static gfx::Font font();

  // Whether the image shows (there is one and the position is not noImage) and whether the title
  // does (it is not empty and the position is not imageOnly, or there is no image to show).
  bool showsImage() const;
  bool showsTitle() const;
  // The width of what it shows: the image's width, the title's in the menu bar font, and 4 points
  // between them when both show.
  double contentWidth() const;
};

// One item of the system status bar: a button in the menu bar's extras with a menu that opens on a
// click. Main thread only.
class StatusItem : public Object {
 public:
  // A length that follows the button's content.
  static constexpr double variableLength = -1;

  // The length asked for: variableLength, or a width in points.
  double length = variableLength;
  StatusBarButton& button() { return button_; }
  const StatusBarButton& button() const { return button_; }
  std::shared_ptr<Menu> menu;

  // The width the item takes in the menu bar: its length, or for a variable length the button's
  // content with 5 points on each side (at least 10 points).
  double width() const;
  // Whether it is in the system status bar (not removed).
  bool isInStatusBar() const { return inBar_; }
  // Its frame on screen (framework coordinates): none when it is not in the bar, without a desktop,
  // and while the menu bar is hidden.
  std::optional<gfx::Rect> frame() const;

  // The user clicks the item and chooses `item` in its menu: the menu is validated as when it opens
  // (Menu::update); the chosen item's action is sent once the menu has closed. False, sending
  // nothing, when the item has no menu, `item` is not a visible item of it, or it is disabled or a
  // separator.
  bool chooseMenuItem(const std::shared_ptr<MenuItem>& item);

 private:
  friend class StatusBar;
  StatusBarButton button_;
  bool inBar_ = false;
};

// The system status bar: the program's status items, which the menu bar shows among its extras, to
// the left of the system's own, the newest leftmost. What it holds belongs to the process
// (`core::ProcessGlobals`). Main thread only.
class StatusBar {
 public:
  static StatusBar& system();

  // A new item of that length, shown at once.
  std::shared_ptr<StatusItem> statusItem(double length);
  // Takes the item out of the bar; nothing when it is not there.
  void removeStatusItem(const std::shared_ptr<StatusItem>& item);
  // The items in the bar, oldest first.
  std::vector<std::shared_ptr<StatusItem>> items() const;
  // The bar's thickness (statusBarThickness).
  double thickness() const;

 private:
  StatusBar() = default;
};

}  // namespace host::ui

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "main/interception/MenuAdjustTarget.h"
#include "main/menu/OpenMenu.h"

namespace host::ui {
class MenuItem;
}

namespace velmora {

class FinderContextActionButton;
class FinderRow;
class FinderTagsRow;
class MailFlagsRow;
class MenuMirror;
class MenuQuickActionButton;
class QuickActions;

// The Undo or Redo button whose state an action with this title changes: "Redo" after an undo, "Undo"
// after a redo (the title trimmed and compared without case, alone or followed by a space and more).
std::optional<std::string> adjustCounterpart(const std::string& title);

// Adjust presses inside the open menu. What a press at an event point lands on is found first (a tag
// or flag view, a quick button, the Finder row's Move to Trash button, an item, or just the menu);
// running it keeps the menu open and has the quick buttons' states read again over the next 0.6 s.
// Main thread only; deferred work holds it weakly.
class MenuAdjuster final : public std::enable_shared_from_this<MenuAdjuster> {
 public:
  MenuAdjuster(MenuRowContext& context, MenuMirror& mirror, QuickActions& quickActions, FinderTagsRow& tags,
               MailFlagsRow& mailFlags, FinderRow& finderRow);

  MenuAdjustTarget findMenuAdjust(double x, double y);
  void runMenuAdjust(const MenuAdjustTarget& target);

 private:
  // Whether the pointer is over the open menu (the panel, or the program's own menu elements).
  bool isPointerOverOwnMenu(double x, double y) const;
  std::shared_ptr<host::ui::MenuItem> ownMenuItemForAdjust(double x, double y) const;
  // A Mail flag view takes its colour when the button comes up, as a click would give it; a tag view
  // at once.
  void adjustPressMenuViews(const MenuAdjustTarget& target);
  void adjustQuickActionButton(const std::shared_ptr<MenuQuickActionButton>& button);
  // The Move to Trash, on the next turn and only while its menu is still the open one.
  void adjustFinderActionButton(const std::shared_ptr<FinderContextActionButton>& button);
  // The item's action; the mirrored items are read again afterwards.
  void adjustOwnMenuItem(const std::shared_ptr<host::ui::MenuItem>& item);

  MenuRowContext& context_;
  MenuMirror& mirror_;
  QuickActions& quickActions_;
  FinderTagsRow& tags_;
  MailFlagsRow& mailFlags_;
  FinderRow& finderRow_;
};

}  // namespace velmora

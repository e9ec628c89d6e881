#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/gfx/Geometry.h"
#include "main/interception/TapDecision.h"

namespace host::ui {
class Menu;
class MenuItem;
class View;
}  // namespace host::ui

namespace velmora {

class FinderContextActionButton;
class MenuQuickActionButton;

// What an Adjust press inside the open menu landed on, found before anything runs.
struct MenuAdjustTarget {
  MenuAdjust kind = MenuAdjust::none;
  // A tag or flag view, the menu whose item holds it, and the press in the view's own coordinates.
  std::shared_ptr<host::ui::View> view;
  std::shared_ptr<host::ui::Menu> menu;
  host::gfx::Point viewPoint{0, 0};
  std::shared_ptr<MenuQuickActionButton> quickButton;
  std::shared_ptr<FinderContextActionButton> finderButton;
  std::shared_ptr<host::ui::MenuItem> item;
};

}  // namespace velmora

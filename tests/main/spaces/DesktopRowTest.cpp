#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "host/ui/Menu.h"
#include "main/app/VelmoraController.h"
#include "main/menu/DesktopIdentifierView.h"
#include "main/menu/MenuQuickActionButton.h"
#include "support/ProgramHarness.h"

namespace desktop_row_test {

using testing_support::ProgramHarness;
using namespace velmora;

namespace {

// The row's views left to right: "Name" for an enabled button, "(Name)" for a disabled one, "-Name"
// for a hidden one, and "#tool tip" for the desktop number.
std::vector<std::string> rowViews(const host::ui::View& view) {
  std::vector<std::string> out;
  for (const auto& sub : view.subviews()) {
    if (auto button = std::dynamic_pointer_cast<MenuQuickActionButton>(sub)) {
      out.push_back(button->isHidden()    ? "-" + button->toolTip
                    : button->isEnabled() ? button->toolTip
                                          : "(" + button->toolTip + ")");
      continue;
    }
    if (auto number = std::dynamic_pointer_cast<DesktopIdentifierView>(sub)) {
      out.push_back("#" + number->toolTip);
      continue;
    }
    for (const auto& inner : rowViews(*sub)) out.push_back(inner);
  }
  return out;
}

// The views' names alone: the enabled marks taken off and the number's tool tip left out.
std::vector<std::string> names(const std::vector<std::string>& views) {
  std::vector<std::string> out;
  for (const auto& view : views) {
    if (view.front() == '#')
      out.push_back(view.size() > 1 ? "#" : "# without a tool tip");
    else if (view.front() == '(')
      out.push_back(view.substr(1, view.size() - 2));
    else
      out.push_back(view);
  }
  return out;
}

struct Row {
  std::vector<std::string> views;
  double width = 0;
  bool imagesMade = true;
};

// Shows the menu over the editor, or over the desktop with no window, and reads its desktop row.
Row showRow(const std::string& defaults, host::gfx::Point at, bool withoutPrivateInterfaces = false) {
  ProgramHarness harness(R"({"apps": [{"kind": "editor", "frontmost": true,
      "windows": [{"title": "Untitled", "frame": [100, 100, 800, 600]}]}], "defaults": )" +
                         defaults + "}");
  if (withoutPrivateInterfaces) harness.desktop->missingPrivateInterfaces = {"SkyLight", "HIServices"};
  Row row;
  harness.launch([&] {
    auto& c = harness.controller();
    harness.desktop->pointer = at;
    c.menu->presentMenuAtPoint(MenuPlacement::panelAtPoint(), std::nullopt, false, at.x, at.y);
    ASSERT_TRUE(c.menu->currentMenu());
    for (const auto& item : c.menu->currentMenu()->itemArray()) {
      if (item->identifier != "VelmoraDesktopNavigationRow") continue;
      row.views = rowViews(*item->view);
      row.width = std::any_cast<double>(item->representedObject);
      std::function<void(const host::ui::View&)> images = [&](const host::ui::View& view) {
        for (const auto& sub : view.subviews()) {
          if (auto button = std::dynamic_pointer_cast<MenuQuickActionButton>(sub))
            row.imagesMade = row.imagesMade && button->compositeImageProvider &&
                             button->compositeImageProvider(host::gfx::Color::rgb(0, 0, 0));
          images(*sub);
        }
      };
      images(*item->view);
    }
  });
  return row;
}

// What each button's state is follows from the window server's answers (the enable rules' own
// tests); here, what stands in the row and how wide it is.
TEST(DesktopRow, TheNumberIsHiddenUntilChosenAndHiddenButtonsKeepTheWidth) {
  const auto byDefault = showRow("{}", {300, 300});
  EXPECT_EQ(names(byDefault.views), (std::vector<std::string>{"Previous Desktop", "Move Window to Previous Desktop",
                                                              "Move Window to Next Desktop", "Next Desktop"}));
  EXPECT_EQ(byDefault.width, 134);
  EXPECT_TRUE(byDefault.imagesMade);
  const auto nextHidden = showRow(R"({"DisabledMenuButtons": ["Next Desktop"]})", {300, 300});
  EXPECT_EQ(names(nextHidden.views), (std::vector<std::string>{"Previous Desktop", "Move Window to Previous Desktop",
                                                               "#", "Move Window to Next Desktop", "-Next Desktop"}));
  EXPECT_EQ(nextHidden.width, 164);
}

TEST(DesktopRow, WithoutTheWindowServersInterfacesEverySwitchIsEnabled) {
  // Failed queries count as true; the moves need a window that can move. Nothing is hidden here, so
  // the desktop number shows too.
  const char* nothingHidden = R"({"DisabledMenuButtons": []})";
  const auto overWindow = showRow(nothingHidden, {300, 300}, true);
  EXPECT_EQ(overWindow.views, (std::vector<std::string>{"Previous Desktop", "Move Window to Previous Desktop",
                                                        "#Current Desktop could not be identified",
                                                        "Move Window to Next Desktop", "Next Desktop"}));
  EXPECT_EQ(overWindow.width, 164);
  const auto overNothing = showRow(nothingHidden, {1200, 800}, true);
  EXPECT_EQ(overNothing.views, (std::vector<std::string>{"Previous Desktop", "(Move Window to Previous Desktop)",
                                                         "#Current Desktop could not be identified",
                                                         "(Move Window to Next Desktop)", "Next Desktop"}));
}

TEST(DesktopRow, TheMoveButtonsNeedAWindowThatCanMove) {
  // Away from the editor's window the pointer is over Finder's desktop, which no move can take.
  const auto row = showRow("{}", {1200, 800});
  ASSERT_EQ(row.views.size(), 4u);
  EXPECT_EQ(row.views[1], "(Move Window to Previous Desktop)");
  EXPECT_EQ(row.views[2], "(Move Window to Next Desktop)");
}

}  // namespace

}  // namespace desktop_row_test

/*
 * Checks which action the launcher chooses for a click or a table row, by feeding plain values to
 * the two decision functions and comparing the results, with no window or event involved. The
 * click tests start from a click in the launcher's own window and change single fields to reach
 * the other cases. Together they fix an order of precedence: an absent launcher first, then a
 * suppressed right release, then whose window was hit, then the row or button.
 */
#include <gtest/gtest.h>

#include "main/launcher/LauncherClickRules.h"

namespace velmora {
namespace launcher_click_rules_test {

using Action = LauncherClickAction;
using Row = LauncherRowKind;
using Type = LauncherLocalClick::Type;

// The fields not set here keep their defaults, and the tests rely on those meaning a presented
// launcher and a click in its own window. A row of nullopt stands for a click below the rows.
LauncherLocalClick click(Type type, bool isRoot, std::optional<Row> row, bool onButton = false) {
  LauncherLocalClick c;
  c.type = type;
  c.isRoot = isRoot;
  c.row = row;
  c.onVolumeButton = onButton;
  return c;
}

TEST(LauncherClickRules, ClicksInTheLaunchersOwnWindow) {
  struct Case {
    const char* name;
    LauncherLocalClick click;
    Action expected;
  };
  // A volume button outranks the row it sits on: a right press that would open the item presses
  // the button, and a left press in a child passes instead of closing the chain.
  const Case cases[] = {
      {"right on item opens, keeps open", click(Type::rightMouseDown, true, Row::item), Action::openItem},
      {"right on group opens its child", click(Type::rightMouseDown, false, Row::group), Action::openGroup},
      {"right on separator swallowed", click(Type::rightMouseDown, true, Row::separator), Action::swallow},
      {"right on manage swallowed", click(Type::rightMouseDown, true, Row::manage), Action::swallow},
      {"right below the rows swallowed", click(Type::rightMouseDown, false, std::nullopt), Action::swallow},
      {"right on a volume button presses it", click(Type::rightMouseDown, true, Row::item, true),
       Action::pressVolumeButton},
      {"right release swallowed", click(Type::rightMouseUp, true, Row::item), Action::swallow},
      {"left in the root goes to the table", click(Type::leftMouseDown, true, Row::item), Action::pass},
      {"left on a child's item closes the chain", click(Type::leftMouseDown, false, Row::item),
       Action::closeChainThenOpenItem},
      {"left on a child's group opens it", click(Type::leftMouseDown, false, Row::group), Action::openGroup},
      {"left on a child's separator passes", click(Type::leftMouseDown, false, Row::separator), Action::pass},
      {"left on a child's manage row passes", click(Type::leftMouseDown, false, Row::manage), Action::pass},
      {"left below a child's rows passes", click(Type::leftMouseDown, false, std::nullopt), Action::pass},
      {"left on a child's volume button passes", click(Type::leftMouseDown, false, Row::item, true), Action::pass},
  };
  for (const auto& c : cases) EXPECT_EQ(launcherLocalClickAction(c.click), c.expected) << c.name;
}

TEST(LauncherClickRules, SuppressedReleaseAndAbsentLauncher) {
  auto release = click(Type::rightMouseUp, true, Row::item);
  release.suppressRightMouseUp = true;
  EXPECT_EQ(launcherLocalClickAction(release), Action::clearSuppressionAndSwallow);
  // The suppressed release is dealt with before the window is looked at; otherwise this click
  // would close the launcher and pass, as in the next test.
  release.inOwnWindow = false;
  EXPECT_EQ(launcherLocalClickAction(release), Action::clearSuppressionAndSwallow);
  // The flag belongs to right releases alone.
  auto press = click(Type::rightMouseDown, true, Row::item);
  press.suppressRightMouseUp = true;
  EXPECT_EQ(launcherLocalClickAction(press), Action::openItem);

  // The suppression flag is still set here, so the result shows that an absent launcher outranks
  // it and lets the click through.
  release.presented = false;
  EXPECT_EQ(launcherLocalClickAction(release), Action::pass);
}

TEST(LauncherClickRules, ClicksInOtherWindowsCloseUnlessTheChainOrADiskPopoverOwnsThem) {
  // The right release is included: swallowed in the launcher's own window, it closes the launcher
  // when it lands elsewhere.
  for (auto type : {Type::leftMouseDown, Type::rightMouseDown, Type::rightMouseUp}) {
    auto other = click(type, true, std::nullopt);
    other.inOwnWindow = false;
    EXPECT_EQ(launcherLocalClickAction(other), Action::closeThenPass);
    // Each variant starts from a fresh copy, so exactly one exemption is set at a time and each
    // must suffice alone.
    auto below = other;
    below.windowBelowInChain = true;
    EXPECT_EQ(launcherLocalClickAction(below), Action::pass);
    auto disk = other;
    disk.pointerInDiskPopover = true;
    EXPECT_EQ(launcherLocalClickAction(disk), Action::pass);
  }
}

// A left click in the root passes to the table, and this decides what the table then does. An item
// closes the chain first, unlike a right click, which opens the item and leaves the launcher open.
TEST(LauncherClickRules, TableAction) {
  EXPECT_EQ(launcherTableAction(Row::item), Action::closeChainThenOpenItem);
  EXPECT_EQ(launcherTableAction(Row::group), Action::openGroup);
  EXPECT_EQ(launcherTableAction(Row::separator), Action::nothing);
  EXPECT_EQ(launcherTableAction(Row::manage), Action::closeChainThenManage);
}

}  // namespace launcher_click_rules_test
}  // namespace velmora

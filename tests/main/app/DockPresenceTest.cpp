// The Dock icon through the delegate: the clock view's face and timer for what is stored, the Dock
// menu's items, and choosing in it.
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "host/core/Clock.h"
#include "host/defaults/Defaults.h"
#include "host/ui/Application.h"
#include "host/ui/DockTile.h"
#include "host/ui/Menu.h"
#include "main/app/AppDelegate.h"
#include "main/app/ClockView.h"
#include "support/ProgramHarness.h"

namespace dock_presence_test {

using testing_support::ProgramHarness;
using namespace velmora;

namespace {

// 10:15:42 in London (summer time) at virtual time 0.
constexpr const char* kFixture =
    R"({"now": "2026-06-15T09:15:42Z", "timeZone": "Europe/London", "defaults": {"ShowLauncherInDock": true}})";

// Builds an item that the delegate can act on. The face is identified by the std::string in
// representedObject and not by the title, so a plain C string there would not do.
std::shared_ptr<host::ui::MenuItem> faceItem(ClockFace face) {
  auto item = host::ui::MenuItem::make(dockMenuTitle(face), AppDelegate::kSelectDockFaceAction);
  item->representedObject = std::string(toString(face));
  return item;
}

// The faces' items as "Title" or "Title [on]", submenu by submenu.
std::vector<std::string> faceItems(const host::ui::Menu& menu) {
  std::vector<std::string> lines;
  for (const auto& item : menu.itemArray()) {
    // The faces sit one level down, so top-level items without a submenu are passed over.
    if (!item->hasSubmenu()) continue;
    for (const auto& face : item->submenu()->itemArray())
      lines.push_back(face->title + (face->state == host::ui::ControlStateValue::on ? " [on]" : ""));
  }
  return lines;
}

// Drives one view through the faces in turn. Faces with and without a timer alternate, so each
// step has to create a timer or drop the one left by the face before.
TEST(DockPresence, EachFaceGetsItsOwnTimer) {
  ProgramHarness harness(kFixture);
  harness.launch([&] {
    auto delegate = harness.program;
    auto& view = *delegate->clockView;
    // Read once for all rows, which works because virtual time does not advance while the loop
    // runs.
    const double now = host::core::Clock::now();
    struct Case {
      ClockFace face;
      bool timer;
      double firstIn;
      double interval;
    };
    // Digital at 10:15:42: first at 10:16:00, then every minute.
    const Case cases[] = {{ClockFace::digital, true, 18, 60},
                          {ClockFace::launcherSolid, false, 0, 0},
                          {ClockFace::analogue, true, 1, 1},
                          {ClockFace::launcherGlass, false, 0, 0},
                          {ClockFace::velmora, true, 1, 1}};
    for (const auto& c : cases) {
      delegate->selectDockFace(*faceItem(c.face));
      EXPECT_EQ(view.face(), c.face);
      ASSERT_EQ(view.timer != nullptr, c.timer) << toString(c.face);
      // The checks below dereference the timer, so faces without one stop here.
      if (!c.timer) continue;
      EXPECT_DOUBLE_EQ(view.timer->fireDate() - now, c.firstIn) << toString(c.face);
      EXPECT_EQ(view.timer->interval(), c.interval) << toString(c.face);
      EXPECT_TRUE(view.timer->repeats());
      EXPECT_EQ(host::defaults::Defaults::standard()->stringForKey("ClockFace"), toString(c.face));
      // Two keys are written: the face's name, and whether it is a clock or a launcher face.
      EXPECT_EQ(host::defaults::Defaults::standard()->boolForKey("ClockForLauncherIcon"), isClockFace(c.face));
    }
  });
}

TEST(DockPresence, AnItemThatNamesNoFaceDoesNothing) {
  ProgramHarness harness(kFixture);
  harness.launch([&] {
    auto delegate = harness.program;
    const auto defaults = host::defaults::Defaults::standard();
    // With no face stored, the view starts as analogue. The loop relies on this to show that
    // nothing changed.
    ASSERT_EQ(delegate->clockView->face(), ClockFace::analogue);
    // The last object holds a const char*, not a std::string, so it is refused although its text
    // names a face. "Digital" is refused because names are matched with their case.
    const std::any objects[] = {std::any(), std::any(3), std::any(std::string("Digital")), std::any(std::string("")),
                                std::any("digital")};
    for (const auto& object : objects) {
      auto item = host::ui::MenuItem::make("Digital", AppDelegate::kSelectDockFaceAction);
      item->representedObject = object;
      // Goes through the application's action dispatch, the way a menu choice arrives, instead of
      // calling the delegate directly.
      host::ui::Application::shared().sendAction(AppDelegate::kSelectDockFaceAction, delegate, item);
      EXPECT_EQ(delegate->clockView->face(), ClockFace::analogue);
      EXPECT_FALSE(defaults->hasObject("ClockForLauncherIcon"));
    }
  });
}

// The menu depends on the ShowLauncherInDock setting, but its tick depends on the clock view.
// Setting the key is enough to get a menu, while the view appears only after applyDockPresence.
TEST(DockPresence, MenuTicksTheShownFaceAndNoneBeforeTheViewExists) {
  ProgramHarness harness(R"({"defaults": {"ClockForLauncherIcon": false}})");
  harness.launch([&] {
    auto delegate = harness.program;
    EXPECT_FALSE(delegate->applicationDockMenu());
    host::defaults::Defaults::standard()->set("ShowLauncherInDock", true);
    auto menu = delegate->applicationDockMenu();
    ASSERT_TRUE(menu);
    // Clock faces fill the first submenu and launcher faces the second, where Glass comes before
    // Solid, unlike in kAllClockFaces.
    EXPECT_EQ(faceItems(*menu), (std::vector<std::string>{"Digital", "Analogue", "Velmora", "Glass", "Solid"}));
    // Without a view, choosing still stores the kind of face.
    delegate->selectDockFace(*faceItem(ClockFace::digital));
    EXPECT_TRUE(host::defaults::Defaults::standard()->boolForKey("ClockForLauncherIcon"));
    EXPECT_FALSE(delegate->clockView);

    // Choosing digital without a view stored only that a clock is wanted, not which one. The new
    // view therefore comes up as analogue, and that is the item ticked.
    delegate->applyDockPresence();
    ASSERT_TRUE(delegate->clockView);
    EXPECT_EQ(host::ui::Application::shared().dockTile().contentView(), delegate->clockView);
    EXPECT_EQ(faceItems(*delegate->applicationDockMenu()),
              (std::vector<std::string>{"Digital", "Analogue [on]", "Velmora", "Glass", "Solid"}));
    const auto shown = delegate->applicationDockMenu();
    for (const auto& group : shown->itemArray()) {
      if (!group->hasSubmenu()) continue;
      for (const auto& item : group->submenu()->itemArray()) {
        // Face items carry no keyboard shortcut.
        EXPECT_EQ(item->keyEquivalent, "") << item->title;
      }
    }
  });
}

}  // namespace

}  // namespace dock_presence_test

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/events/Event.h"
#include "host/ui/Application.h"
#include "host/ui/MenuScrolling.h"
#include "host/ui/PopUpMenu.h"
#include "host/ui/Screen.h"
#include "host/ui/ScreenRendering.h"
#include "host/ui/Window.h"
#include "support/DesktopFixture.h"
#include "support/Goldens.h"

namespace pop_up_menu_test {

using host::gfx::Point;
using host::gfx::Rect;
using host::ui::Menu;
using host::ui::MenuItem;
using host::ui::OpenPopUp;

namespace {

constexpr std::uint16_t kEscape = 53;

// A custom item's view that shows its own menu as a pop-up at its bottom-right corner when the
// pointer comes onto it, as a row's Open With arrow shows its menu at a corner.
class MenuOpeningView : public host::ui::View {
 public:
  MenuOpeningView(Rect frame, std::shared_ptr<Menu> menu) : View(frame), child(std::move(menu)) {}
  void updateTrackingAreas() override {
    if (area) removeTrackingArea(area);
    area = std::make_shared<host::ui::TrackingArea>(Rect{},
                                                    host::ui::TrackingAreaOptions::mouseEnteredAndExited |
                                                        host::ui::TrackingAreaOptions::activeAlways |
                                                        host::ui::TrackingAreaOptions::inVisibleRect,
                                                    std::static_pointer_cast<View>(shared_from_this()));
    addTrackingArea(area);
  }
  void mouseEntered(const host::ui::Event&) override {
    const auto b = bounds();
    auto self = std::static_pointer_cast<View>(shared_from_this());
    results.push_back(host::ui::popUpMenu(child, nullptr, {b.maxX(), b.minY()}, self));
  }

  std::shared_ptr<Menu> child;
  std::shared_ptr<host::ui::TrackingArea> area;
  std::vector<bool> results;
};

class PopUpMenuTest : public testing_support::DesktopTest {
 protected:
  std::string fixtureJSON() const override {
    return R"({"apps": [{"kind": "editor", "frontmost": true,
                         "windows": [{"title": "Notes", "frame": [0, 30, 1440, 860], "text": "hello"}]}]})";
  }

  // Shows the menu with its top-left corner at a point (event coordinates) and runs the steps inside
  // its tracking, one each time its loop asks for input (a step that opens another pop-up runs the
  // next steps inside that one); once they are done the tracking is cancelled. Answers whether an
  // item was chosen.
  bool track(const std::shared_ptr<Menu>& menu, Point at, std::vector<std::function<void()>> steps) {
    std::size_t next = 0;
    auto& loop = host::core::RunLoop::main();
    loop.setDriver([&] {
      if (next < steps.size()) {
        steps[next++]();
        return true;
      }
      host::ui::cancelPopUpTracking(nullptr);
      return false;
    });
    const bool chosen = host::ui::popUpMenu(menu, nullptr, host::ui::frameworkPointFromEventPoint(at), nullptr);
    loop.setDriver(nullptr);
    EXPECT_EQ(next, steps.size()) << "the pop-up ended before every step ran";
    return chosen;
  }

  static std::vector<OpenPopUp> levels() { return host::ui::openPopUpLevels(); }
  // The middle of an item's row in the open level that shows it, in event coordinates.
  static Point rowCentre(const std::shared_ptr<MenuItem>& item) {
    const auto frame = host::ui::popUpItemFrame(item);
    EXPECT_TRUE(frame) << item->title;
    return frame ? host::ui::eventPointFromFrameworkPoint({frame->midX(), frame->midY()}) : Point{};
  }
  static Rect screenFrameOf(const host::ui::View& view) {
    return view.window()->convertRectToScreen(view.convertRectToView(view.bounds(), nullptr));
  }

  std::shared_ptr<MenuItem> add(const std::shared_ptr<Menu>& menu, const std::string& title) {
    auto item = MenuItem::make(title, "invoke:");
    item->target = target;
    menu->addItem(item);
    return item;
  }

  std::shared_ptr<testing_support::RecordingTarget> target = std::make_shared<testing_support::RecordingTarget>();
};

// The rows follow the pointer: an enabled row takes the highlight, a row with a submenu opens it with
// its first row beside the row, the submenu's rows highlight in their own level, and a disabled row
// closes the submenu and takes no highlight.
TEST_F(PopUpMenuTest, RowsFollowThePointerAndASubmenuOpensBesideItsRow) {
  auto menu = Menu::make();
  auto open = add(menu, "Open");
  auto recent = MenuItem::make("Recent");
  auto submenu = Menu::make("Recent");
  add(submenu, "One");
  auto two = add(submenu, "Two");
  recent->setSubmenu(submenu);
  menu->addItem(recent);
  auto off = add(menu, "Off");
  off->enabled = false;

  const bool chosen = track(menu, {300, 300},
                            {[&] {
                               ASSERT_EQ(levels().size(), 1u);
                               EXPECT_EQ(levels()[0].window->frame(), levels()[0].frame);
                               EXPECT_TRUE(levels()[0].window->isVisible());
                               EXPECT_EQ(levels()[0].highlighted, nullptr);
                               moveTo(rowCentre(open));
                               EXPECT_EQ(levels()[0].highlighted, open);
                             },
                             [&] {
                               moveTo(rowCentre(recent));
                               ASSERT_EQ(levels().size(), 2u);
                               EXPECT_EQ(levels()[0].highlighted, recent);
                               const auto row = *host::ui::popUpItemFrame(recent);
                               EXPECT_EQ(levels()[1].menu, submenu);
                               EXPECT_EQ(levels()[1].frame.minX(), levels()[0].frame.maxX());
                               // Its first row lies beside the row: the level's top is 5 points of margin above the
                               // row's.
                               EXPECT_EQ(levels()[1].frame.maxY(), row.maxY() + 5);
                             },
                             [&] {
                               moveTo(rowCentre(two));
                               ASSERT_EQ(levels().size(), 2u);
                               EXPECT_EQ(levels()[1].highlighted, two);
                               EXPECT_EQ(levels()[0].highlighted, recent);
                             },
                             [&] {
                               moveTo(rowCentre(off));
                               ASSERT_EQ(levels().size(), 1u);
                               EXPECT_EQ(levels()[0].highlighted, nullptr);
                             }});
  EXPECT_FALSE(chosen);
  EXPECT_TRUE(target->senders.empty());
  EXPECT_TRUE(host::ui::Window::orderedWindows().empty());
}

// The release of the press that opened a pop-up (a pop-up button's click) chooses nothing; a click on
// a row chooses it: every level closes and its action is sent. A click on a submenu's row chooses
// there.
TEST_F(PopUpMenuTest, AReleaseChoosesOnlyAfterAPressInsideTheMenu) {
  auto menu = Menu::make();
  auto open = add(menu, "Open");
  auto recent = MenuItem::make("Recent");
  auto submenu = Menu::make("Recent");
  auto one = add(submenu, "One");
  recent->setSubmenu(submenu);
  menu->addItem(recent);

  moveTo({310, 310});
  sim::postMousePress(*desktop, sim::MouseButton::left, 0);
  EXPECT_TRUE(track(menu, {300, 300},
                    {[&] {
                       sim::postMouseRelease(*desktop, sim::MouseButton::left);
                       EXPECT_TRUE(host::ui::openPopUp());
                       EXPECT_EQ(levels()[0].highlighted, open);
                       EXPECT_TRUE(target->senders.empty());
                       // Pressing on a row with a submenu chooses nothing either.
                       moveTo(rowCentre(recent));
                       click();
                       EXPECT_EQ(levels().size(), 2u);
                     },
                     [&] {
                       moveTo(rowCentre(one));
                       click();
                       EXPECT_FALSE(host::ui::openPopUp());
                     }}));
  ASSERT_EQ(target->senders.size(), 1u);
  EXPECT_EQ(target->senders[0], one);
  EXPECT_TRUE(host::ui::Window::orderedWindows().empty());
}

// A custom item's view may show a menu of its own as a pop-up: it opens at the corner the view names,
// in front. Moving onto another row closes it and leaves the first pop-up open; Escape closes both,
// and the key reaches no application.
TEST_F(PopUpMenuTest, APopUpShownFromAPopUpClosesWithItOrOnAnotherRow) {
  auto child = Menu::make("Child");
  add(child, "Inner");
  auto menu = Menu::make();
  // Wider than the view: the view's row runs on past it.
  auto first = add(menu, "First, with a title longer than the view");
  auto viewItem = MenuItem::make();
  auto view = std::make_shared<MenuOpeningView>(Rect{{0, 0}, {120, 24}}, child);
  viewItem->view = view;
  menu->addItem(viewItem);
  desktop->takeDeliveredEvents();

  const bool chosen = track(menu, {300, 300},
                            {[&] { moveTo(centreOf(*view)); },
                             [&] {
                               // Inside the child's tracking.
                               ASSERT_EQ(levels().size(), 2u);
                               EXPECT_EQ(levels()[1].menu, child);
                               const auto corner = screenFrameOf(*view);
                               EXPECT_EQ(levels()[1].frame.minX(), corner.maxX());
                               EXPECT_EQ(levels()[1].frame.maxY(), corner.minY());
                               EXPECT_EQ(host::ui::openPopUp()->menu, child);
                               // Showing the child again while it is open does nothing.
                               EXPECT_FALSE(host::ui::popUpMenu(child, nullptr, {0, 0}, nullptr));
                               moveTo(rowCentre(first));
                               ASSERT_EQ(levels().size(), 1u);
                               EXPECT_EQ(levels()[0].highlighted, first);
                             },
                             [&] { moveTo(centreOf(*view)); },
                             [&] {
                               ASSERT_EQ(levels().size(), 2u);
                               // Moving off the view along the row that showed the child keeps it open.
                               ASSERT_GT(levels()[0].frame.width(), 160);
                               moveTo({centreOf(*view).x + 100, centreOf(*view).y});
                               EXPECT_EQ(levels().size(), 2u);
                               sim::postKey(*desktop, kEscape, 0);
                               EXPECT_TRUE(levels().empty());
                             }});
  EXPECT_FALSE(chosen);
  EXPECT_EQ(view->results, (std::vector<bool>{false, false}));
  EXPECT_TRUE(host::ui::Window::orderedWindows().empty());
  for (const auto& event : desktop->takeDeliveredEvents())
    EXPECT_FALSE(event.type == host::events::EventType::keyDown || event.type == host::events::EventType::keyUp);
}

// A press on the first pop-up closes the one shown from it and goes on to the first; a press outside
// every level ends the tracking of every pop-up and reaches no application.
TEST_F(PopUpMenuTest, APressOnTheFirstPopUpClosesTheOneInFrontAndOneOutsideClosesAll) {
  auto child = Menu::make("Child");
  add(child, "Inner");
  auto menu = Menu::make();
  add(menu, "First");
  auto viewItem = MenuItem::make();
  auto view = std::make_shared<MenuOpeningView>(Rect{{0, 0}, {200, 24}}, child);
  viewItem->view = view;
  menu->addItem(viewItem);
  desktop->takeDeliveredEvents();

  track(menu, {300, 300},
        {[&] { moveTo(centreOf(*view)); },
         [&] {
           // The margin above the first row is no row: the child stays open until the press.
           moveTo({310, 302});
           EXPECT_EQ(levels().size(), 2u);
           click();
           EXPECT_EQ(levels().size(), 1u);
         },
         [&] { moveTo(centreOf(*view)); },
         [&] {
           ASSERT_EQ(levels().size(), 2u);
           moveTo({100, 700});
           sim::postMousePress(*desktop, sim::MouseButton::left, 0);
           EXPECT_TRUE(levels().empty());
         }});
  sim::postMouseRelease(*desktop, sim::MouseButton::left);
  EXPECT_EQ(view->results, (std::vector<bool>{false, false}));
  EXPECT_TRUE(target->senders.empty());
  // The editor under the press saw none of it.
  for (const auto& event : desktop->takeDeliveredEvents()) EXPECT_FALSE(host::events::isMouseDown(event.type));
}

// What the screen shows: the level's window where its frame is, with its rows, a state mark, an
// image, a disabled row, a separator, a submenu arrow, the row under the pointer highlighted and a
// custom item's view; in both appearances.
TEST_F(PopUpMenuTest, APopUpIsDrawnAsAWindowWhereItsFrameIs) {
  for (const bool dark : {false, true}) {
    host::ui::Application::shared().setAppearance(dark ? host::ui::AppearanceName::darkAqua
                                                       : host::ui::AppearanceName::aqua);
    auto menu = Menu::make();
    auto copy = add(menu, "Copy");
    copy->state = host::ui::ControlStateValue::on;
    auto reveal = add(menu, "Reveal in Finder");
    reveal->image = std::make_shared<host::gfx::Image>(*host::gfx::Image::systemSymbol("folder", "Finder"));
    add(menu, "Paste")->enabled = false;
    menu->addItem(MenuItem::separatorItem());
    auto share = MenuItem::make("Share");
    share->setSubmenu(Menu::make("Share"));
    menu->addItem(share);
    auto box = std::make_shared<host::ui::View>(Rect{{0, 0}, {120, 26}});
    box->wantsLayer = true;
    box->layer.backgroundColor = host::gfx::Color::systemOrange();
    auto boxItem = MenuItem::make();
    boxItem->view = box;
    menu->addItem(boxItem);

    std::optional<host::gfx::Bitmap> picture;
    Rect frame;
    track(menu, {40, 40}, {[&] {
            moveTo(rowCentre(reveal));
            frame = levels()[0].frame;
            picture = host::ui::renderScreen(frame.insetBy(-20, -20), 2);
          }});
    ASSERT_TRUE(picture);
    // A menu of 22-point rows, a 12-point separator and the view's own height, 5 points above and
    // below; as wide as its widest title with room for marks and the arrow.
    EXPECT_EQ(frame.height(), 4 * 22 + 12 + 26 + 10);
    testing_support::expectMatchesGolden(*picture, dark ? "pop-up-menu-dark.png" : "pop-up-menu-light.png");
  }
}

// A menu taller than the visible frame is cut to it and opens at its first row. The wheel scrolls it
// as far as the rows go; a row scrolled out of sight has no frame, the part of a row under an arrow
// is no row (a release there chooses nothing), and a click on a row in sight chooses it.
TEST_F(PopUpMenuTest, AMenuTallerThanTheVisibleFrameIsCutToItAndScrolls) {
  auto menu = Menu::make();
  std::vector<std::shared_ptr<MenuItem>> items;
  for (int i = 1; i <= 60; ++i) items.push_back(add(menu, "Mailbox " + std::to_string(i)));
  const auto visible = host::ui::Screen::main()->visibleFrame;

  EXPECT_TRUE(track(
      menu, {300, 300},
      {[&] {
         ASSERT_EQ(levels().size(), 1u);
         const auto frame = levels()[0].frame;
         EXPECT_EQ(frame.minY(), visible.minY());
         EXPECT_EQ(frame.height(), visible.height());
         EXPECT_EQ(frame.minX(), 300);
         // The first row lies just below the top arrow's strip, which shows nothing yet.
         ASSERT_TRUE(host::ui::popUpItemFrame(items.front()));
         EXPECT_EQ(host::ui::popUpItemFrame(items.front())->maxY(), frame.maxY() - host::ui::kMenuScrollArrowHeight);
         EXPECT_FALSE(host::ui::popUpItemFrame(items.back()));
         moveTo(rowCentre(items[3]));
         sim::postScrollWheel(*desktop, -100000);
         EXPECT_FALSE(host::ui::popUpItemFrame(items.front()));
         ASSERT_TRUE(host::ui::popUpItemFrame(items.back()));
         EXPECT_EQ(host::ui::popUpItemFrame(items.back())->minY(), frame.minY() + host::ui::kMenuScrollArrowHeight);
         // Half a row back: a row cut by the top arrow lies partly under it. A press on a row
         // released there chooses nothing.
         sim::postScrollWheel(*desktop, 11);
         moveTo(rowCentre(items[40]));
         sim::postMousePress(*desktop, sim::MouseButton::left, 0);
         moveTo(host::ui::eventPointFromFrameworkPoint({frame.midX(), frame.maxY() - 9}));
         sim::postMouseRelease(*desktop, sim::MouseButton::left);
         EXPECT_TRUE(host::ui::openPopUp());
       },
       [&] {
         sim::postScrollWheel(*desktop, 100000);
         moveTo(rowCentre(items.front()));
         click();
       }}));
  ASSERT_EQ(target->senders.size(), 1u);
  EXPECT_EQ(target->senders[0], items.front());
}

// A level that fits keeps its measured height and scrolls nowhere; the room must hold both arrows and
// a row before a level is cut; the offset stays between the first row and the last.
TEST(MenuScrolling, HeightAndOffsetKernel) {
  using host::ui::menuLevelHeight;
  EXPECT_FALSE(menuLevelHeight(500, 876, 22).scrolls);
  EXPECT_EQ(menuLevelHeight(500, 876, 22).height, 500);
  EXPECT_FALSE(menuLevelHeight(876, 876, 22).scrolls);
  EXPECT_TRUE(menuLevelHeight(1330, 876, 22).scrolls);
  EXPECT_EQ(menuLevelHeight(1330, 876, 22).height, 876);
  EXPECT_FALSE(menuLevelHeight(1330, 58, 22).scrolls);
  EXPECT_TRUE(menuLevelHeight(1330, 59, 22).scrolls);
  using host::ui::scrolledMenuOffset;
  EXPECT_EQ(scrolledMenuOffset(0, 50, 1320, 840), 0);
  EXPECT_EQ(scrolledMenuOffset(0, -50, 1320, 840), 50);
  EXPECT_EQ(scrolledMenuOffset(100, -5000, 1320, 840), 480);
  EXPECT_EQ(scrolledMenuOffset(0, -50, 300, 840), 0);
}

}  // namespace

}  // namespace pop_up_menu_test

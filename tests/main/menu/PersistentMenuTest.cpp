/*
 * Opens panel menus on a simulated desktop, moves and clicks the pointer, and checks the sizes,
 * frames, highlights, timing and actions that follow. The base fixture's helper hooks a session's
 * callbacks to counters and lists before it shows the session, so reports are recorded from the
 * start. Tests then read the session's levels, where index 0 is the root panel and a higher index
 * is a child opened from the level before it. Event points count y down from the top of the main
 * screen while panel frames count y up from its bottom, so points are converted on the way in and
 * out.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/core/ProcessGlobals.h"
#include "host/core/RunLoop.h"
#include "host/ui/Application.h"
#include "host/ui/Control.h"
#include "host/ui/Screen.h"
#include "main/menu/PersistentMenu.h"
#include "support/DesktopFixture.h"

namespace persistent_menu_test {

using host::gfx::Point;
using host::gfx::Rect;
using host::gfx::Size;
using host::ui::Menu;
using host::ui::MenuItem;
using testing_support::RecordingTarget;
using velmora::PersistentMenuSession;

namespace {

std::shared_ptr<Menu> makeMenu(const std::string& title, std::vector<std::shared_ptr<MenuItem>> items) {
  auto menu = Menu::make(title);
  // Turned off so that the enabled flag a test sets on an item stays as set; the tests of disabled
  // rows depend on it.
  menu->autoenablesItems = false;
  for (auto& item : items) menu->addItem(item);
  return menu;
}

std::shared_ptr<MenuItem> withSubmenu(const std::string& title, std::shared_ptr<Menu> submenu) {
  auto item = MenuItem::make(title);
  item->setSubmenu(std::move(submenu));
  return item;
}

// A custom item whose view has this frame size and no fitting size of its own.
std::shared_ptr<MenuItem> customItem(Size size, const std::string& identifier = {},
                                     std::optional<double> represented = std::nullopt) {
  // The item has no title; the measuring cases take its width from the view or from the number in
  // representedObject, never from text.
  auto item = MenuItem::make();
  item->identifier = identifier;
  if (represented) item->representedObject = *represented;
  // The frame passed here is the natural size of the row. Layout later resizes this same view, so
  // a test that reopens a menu works with a view whose frame has already changed.
  item->view = std::make_shared<host::ui::View>(Rect{{0, 0}, size});
  return item;
}

// A button inside a custom row that accepts the first click, as the program's row buttons do.
class RowButton : public host::ui::Button {
 public:
  using Button::Button;
  bool acceptsFirstMouse(const host::ui::Event&) override { return true; }
};

// Fixture shared by the menu tests. GoogleTest builds a new object for each test, so the counters
// and lists start empty. The callbacks set in open capture this object, so a session must not
// report to them once the fixture is gone.
class PersistentMenuTest : public testing_support::DesktopTest {
 protected:
  // Items with the action "invoke:" sent to `target`.
  std::shared_ptr<MenuItem> actionItem(const std::string& title) {
    auto item = MenuItem::make(title, "invoke:");
    // The item does not keep its target alive, as the test with the expired target shows; the
    // fixture's own pointer does that for the length of the test.
    item->target = target;
    return item;
  }

  // Takes a point with y counted down from the top and converts it: on a main screen 900 points
  // high, (100, 100) becomes (100, 800), which is where the panel's top-left corner goes. The
  // callbacks are set before show so that nothing reported while opening is missed. A test that
  // needs another hook in place before show has to build its session by hand.
  std::shared_ptr<PersistentMenuSession> open(std::shared_ptr<Menu> menu, Point eventTopLeft = {100, 100}) {
    auto session = std::make_shared<PersistentMenuSession>(menu, host::ui::frameworkPointFromEventPoint(eventTopLeft));
    session->onDismiss = [this] { ++dismissals; };
    session->onHighlightChanged = [this](const std::shared_ptr<MenuItem>& item, std::optional<Rect> rect) {
      // A cleared highlight arrives as a null item and is written as "(none)", so the list keeps
      // clearing apart from a report about an item with an empty title.
      highlights.push_back(item ? item->title : "(none)");
      lastHighlightRect = rect;
    };
    session->onOpenWithVisibilityChanged = [this](bool visible) { openWithReports.push_back(visible); };
    session->show();
    return session;
  }

  // The index counts the entries of the level's rows, not the menu's items: separators, hidden
  // items and custom views are left out. In a menu of Copy, a custom view and Paste, index 1 is
  // Paste. A wrong index throws through at() instead of reading past the end.
  std::shared_ptr<velmora::PersistentMenuRowView> row(const PersistentMenuSession& session, std::size_t level,
                                                      std::size_t index) {
    return session.levels.at(level)->rows.at(index);
  }

  // Reads the flag on every row of one level instead of the session's single highlightedItem, so
  // two rows lit at once in a level would both show up in the result.
  std::vector<std::string> highlightedTitles(const PersistentMenuSession& session, std::size_t level) {
    std::vector<std::string> titles;
    for (const auto& each : session.levels.at(level)->rows)
      if (each->highlighted) titles.push_back(each->item->title);
    return titles;
  }

  // Moves the main run loop forward so that timers come due. Successive waits add up: 0.4 and then
  // 0.1 reach a deadline half a second away.
  void wait(double seconds) { host::core::RunLoop::main().advance(seconds); }

  std::shared_ptr<RecordingTarget> target = std::make_shared<RecordingTarget>();
  int dismissals = 0;
  std::vector<std::string> highlights;
  // Empty before the first report and again after a report that the highlight was cleared.
  std::optional<Rect> lastHighlightRect;
  // One entry per report in order, so {true, false} means the protection began once and ended
  // once, with no repeats.
  std::vector<bool> openWithReports;
};

// ---- Measuring

struct MeasureCase {
  const char* name;
  // A function instead of a finished list, because the parameters are made when the suite is
  // registered, while the menu items should be built afresh inside the running test.
  std::function<std::vector<std::shared_ptr<MenuItem>>()> items;
  Size expected;
};

class MeasureTest : public PersistentMenuTest, public ::testing::WithParamInterface<MeasureCase> {};

// Checks the measured size and the real panel frame separately. They agree because the borderless
// panel adds nothing around its content.
TEST_P(MeasureTest, PanelSize) {
  auto session = open(makeMenu("", GetParam().items()));
  ASSERT_EQ(session->levels.size(), 1u);
  EXPECT_EQ(session->levels[0]->preferredSize, GetParam().expected);
  EXPECT_EQ(session->levels[0]->panel->frame().size, GetParam().expected);
}

// Changes the item it is given and returns the same pointer, so it can be used inline in a list of
// items.
std::shared_ptr<MenuItem> hidden(std::shared_ptr<MenuItem> item) {
  item->hidden = true;
  return item;
}

// The height is 10 points of margin plus the rows: 24 for a title and 3 for a separator, so Copy
// gives 34. The result is at least 82 by 24, which is why a lone separator, 10 + 3 = 13, still
// gives 24. The width stops at 420.
INSTANTIATE_TEST_SUITE_P(
    PersistentMenu, MeasureTest,
    ::testing::Values(
        MeasureCase{"Empty", [] { return std::vector<std::shared_ptr<MenuItem>>{}; }, {82, 24}},
        MeasureCase{"AllHidden",
                    [] {
                      // Hidden items add no height, so this menu measures the same as an empty
                      // one.
                      return std::vector{hidden(MenuItem::make("Copy")), hidden(MenuItem::separatorItem())};
                    },
                    {82, 24}},
        MeasureCase{"OneSeparator", [] { return std::vector{MenuItem::separatorItem()}; }, {82, 24}},
        MeasureCase{"ShortTitle", [] { return std::vector{MenuItem::make("Copy")}; }, {82, 34}},
        MeasureCase{"LongTitleCapped", [] { return std::vector{MenuItem::make(std::string(40, 'W'))}; }, {420, 34}},
        // 27 (mark) + 4 + 71 ("Applications" at 13 points) + 24 (arrow) + 22 (image)
        MeasureCase{"MarkImageAndSubmenu",
                    [] {
                      auto item = withSubmenu("Applications", makeMenu("Applications", {}));
                      // A mark of either kind widens the space before the title from 14 points to
                      // 27. The height is 10 + 24 + 3 = 37, the 3 being the separator below.
                      item->state = host::ui::ControlStateValue::mixed;
                      item->image = std::make_shared<host::gfx::Image>(host::gfx::Image::named("folder"));
                      return std::vector{item, MenuItem::separatorItem()};
                    },
                    {148, 37}},
        MeasureCase{"StatedRowWidth",
                    [] {
                      // With this identifier the number 300 is taken as the whole panel width,
                      // without the 12 points that are added to a view's own width. The height
                      // still comes from the view: 10 + 30.
                      return std::vector{customItem({100, 30}, "VelmoraQuickActionsRow", 300)};
                    },
                    {300, 40}},
        MeasureCase{"StatedRowWidthCapped",
                    [] {
                      // A stated width is subject to the same limit as a title, so 500 comes down
                      // to 420.
                      return std::vector{customItem({100, 30}, "VelmoraDesktopNavigationRow", 500)};
                    },
                    {420, 40}},
        MeasureCase{"NumberOnOtherIdentifierIgnored",
                    [] {
                      // The number counts only together with certain identifiers. Here it is
                      // passed over and the view's own width is used: 100 + 12 = 112.
                      return std::vector{customItem({100, 30}, "custom-boundary", 300)};
                    },
                    {112, 40}},
        MeasureCase{"RowWithoutNumber",
                    [] {
                      // An identifier without a number falls back to the view's width: 150 + 12 =
                      // 162.
                      return std::vector{customItem({150, 30}, "VelmoraFinderContextRow")};
                    },
                    {162, 40}},
        MeasureCase{"ZeroHeightRowGets32",
                    [] {
                      // A view with no height gets a row of 32 instead of the usual lower limit of
                      // 24, hence 10 + 32 = 42.
                      return std::vector{customItem({0, 0})};
                    },
                    {82, 42}},
        MeasureCase{"LowRowRaisedTo24",
                    [] {
                      // The height of 10 is raised to 24, and the width of 60 + 12 = 72 is raised
                      // to the least panel width of 82.
                      return std::vector{customItem({60, 10})};
                    },
                    {82, 34}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Frames here count y down from the top of the flipped content. Starting at the margin of 5, each
// piece begins where the last one ended: 5 + 24 = 29, 29 + 3 = 32, 32 + 30 = 62. Rows are inset 2
// points on each side and the separator 5, so 132 leaves widths of 128 and 122.
TEST_F(PersistentMenuTest, LayoutPlacesRowsSeparatorsAndCustomViewsTopDown) {
  auto custom = customItem({120, 30});
  auto session = open(makeMenu("", {MenuItem::make("Copy"), MenuItem::separatorItem(), hidden(MenuItem::make("X")),
                                    custom, MenuItem::make("Paste")}));
  const auto& level = *session->levels[0];
  const double width = level.preferredSize.width;  // 132: the custom view's 120 + 12
  ASSERT_EQ(width, 132);
  auto subviews = level.panel->contentView()->subviews();
  // Four subviews from five items: the hidden one gets no view and leaves no gap.
  ASSERT_EQ(subviews.size(), 4u);
  EXPECT_EQ(subviews[0]->frame(), (Rect{{2, 5}, {128, 24}}));
  EXPECT_EQ(subviews[1]->frame(), (Rect{{5, 29}, {122, 3}}));
  EXPECT_EQ(subviews[2]->frame(), (Rect{{2, 32}, {128, 30}}));
  EXPECT_EQ(subviews[3]->frame(), (Rect{{2, 62}, {128, 24}}));
  // The custom view sits in its holder, inset 2 by 1, and follows the holder's width.
  EXPECT_EQ(custom->view->superview(), subviews[2]);
  EXPECT_EQ(custom->view->frame(), (Rect{{2, 1}, {124, 28}}));
  EXPECT_EQ(custom->view->autoresizingMask, host::ui::AutoresizingMask::widthSizable |
                                                host::ui::AutoresizingMask::minYMargin |
                                                host::ui::AutoresizingMask::maxYMargin);
  // Only Copy and Paste become row views; the custom view and the separator are in the panel but
  // not in rows.
  EXPECT_EQ(level.rows.size(), 2u);
}

TEST_F(PersistentMenuTest, PanelIsABorderlessFloatingPanelThatNeverBecomesKey) {
  auto session = open(makeMenu("", {actionItem("Copy")}));
  auto panel = session->levels[0]->panel;
  EXPECT_EQ(panel->styleMask(), host::ui::WindowStyleMask::nonactivatingPanel);
  EXPECT_EQ(panel->level, 101);
  EXPECT_EQ(panel->collectionBehavior, 321u);
  EXPECT_TRUE(panel->isFloatingPanel() && panel->hasShadow && !panel->opaque && !panel->hidesOnDeactivate);
  EXPECT_TRUE(panel->isVisible());
  auto content = std::dynamic_pointer_cast<velmora::PersistentMenuContentView>(panel->contentView());
  ASSERT_TRUE(content);
  EXPECT_TRUE(content->isFlipped());
  EXPECT_EQ(content->material, host::ui::VisualEffectMaterial::popover);
  EXPECT_EQ(content->layer.cornerRadius, 7);
  EXPECT_TRUE(content->layer.masksToBounds);
  // A colour is planted on the layer first, so that the check after the change of appearance
  // proves it was cleared and not merely never set.
  content->layer.backgroundColor = host::gfx::Color::labelColor();
  host::ui::Application::shared().setAppearance(host::ui::AppearanceName::darkAqua);
  EXPECT_FALSE(content->layer.backgroundColor);

  moveTo(centreOf(*row(*session, 0, 0)));
  click();
  // The click chooses Copy and closes the menu, so the local pointer taken above keeps the panel
  // available for this last question.
  EXPECT_FALSE(panel->isKeyWindow());
}

// ---- Placement

struct PlacementCase {
  const char* name;
  Point eventTopLeft;
  int rows;
  Rect expected;  // framework coordinates
};

// Runs the placement cases on two screens of different heights, which brings in negative y values
// on the second one.
class PlacementTest : public PersistentMenuTest, public ::testing::WithParamInterface<PlacementCase> {
 protected:
  // These frames count y down from the top. The second screen is 1080 high beside a main screen of
  // 900, so its lower edge lies at 900 − 1080 = −180 once y counts up.
  std::string fixtureJSON() const override {
    return R"({"screens": [{"frame": [0, 0, 1440, 900]}, {"frame": [1440, 0, 1920, 1080]}]})";
  }
};

// A panel keeps 4 points clear of the visible frame's edges. At the right this gives 1440 − 4 − 82
// = 1354; under the menu bar the top stops at 876 − 4 = 872, so y is 872 − 34 = 838. Forty rows
// would need 970 points and are cut to 876 − 8 = 868.
TEST_P(PlacementTest, RootPanelFrame) {
  std::vector<std::shared_ptr<MenuItem>> items;
  for (int i = 0; i < GetParam().rows; ++i) items.push_back(MenuItem::make("Copy"));
  auto session = open(makeMenu("", items), GetParam().eventTopLeft);
  EXPECT_EQ(session->levels[0]->panel->frame(), GetParam().expected);
}

// The main screen's visible frame is (0, 0, 1440, 876); the second one's (1440, -180, 1920, 1056).
INSTANTIATE_TEST_SUITE_P(
    PersistentMenu, PlacementTest,
    ::testing::Values(PlacementCase{"TopLeftAtPoint", {100, 100}, 1, {{100, 766}, {82, 34}}},
                      PlacementCase{"ClampedAtRightNotFlipped", {1430, 100}, 1, {{1354, 766}, {82, 34}}},
                      PlacementCase{"ClampedAtBottom", {100, 890}, 1, {{100, 4}, {82, 34}}},
                      PlacementCase{"ClampedBelowMenuBar", {100, 5}, 1, {{100, 838}, {82, 34}}},
                      PlacementCase{"SecondScreen", {3350, 1070}, 1, {{3274, -176}, {82, 34}}},
                      PlacementCase{"OffEveryScreenUsesMain", {5000, 100}, 1, {{1354, 766}, {82, 34}}},
                      PlacementCase{"TallerThanScreenIsCutToTheVisibleFrame", {100, 100}, 40, {{100, 4}, {82, 868}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PersistentMenuTest, WithoutScreensAssumesA1920By1080VisibleFrame) {
  auto withoutScreens = desktop->backends();
  // Only this copy loses its user interface backend; installing it leaves the session no screens
  // to ask about.
  withoutScreens.ui = nullptr;
  host::core::ProcessGlobals::install(withoutScreens);
  // The point is already in framework coordinates, unlike the one open takes. The expected frame
  // follows from the assumed screen: x is 1920 − 4 − 82 = 1834 and y is 500 − 34 = 466.
  auto session = std::make_shared<PersistentMenuSession>(makeMenu("", {MenuItem::make("Copy")}), Point{1900, 500});
  session->show();
  EXPECT_EQ(session->levels[0]->panel->frame(), (Rect{{1834, 466}, {82, 34}}));
  session->dismiss();
}

// A child overlaps its row by 2 points and starts 4 points above the row's top, which lines its
// first row up near the parent row. When the right side has no room, the same overlap is kept on
// the left.
TEST_F(PersistentMenuTest, SubmenuOpensBesideItsRowOrToTheLeftAtTheScreenEdge) {
  auto submenu = makeMenu("Share", {actionItem("Mail")});
  auto session = open(makeMenu("", {withSubmenu("Share", submenu)}), {100, 100});
  moveTo(centreOf(*row(*session, 0, 0)));
  ASSERT_EQ(session->levels.size(), 2u);
  // The row is (102, 771, 78, 24): the child's top-left corner is (178, 799).
  EXPECT_EQ(session->levels[1]->panel->frame(), (Rect{{178, 765}, {82, 34}}));
  session->dismiss();

  session = open(makeMenu("", {withSubmenu("Share", submenu)}), {1300, 100});
  moveTo(centreOf(*row(*session, 0, 0)));
  ASSERT_EQ(session->levels.size(), 2u);
  // 1378 + 82 passes 1436, so the child opens left of the row: 1302 − 82 + 2.
  EXPECT_EQ(session->levels[1]->panel->frame().minX(), 1222);
}

// ---- Hovering

TEST_F(PersistentMenuTest, HoverHighlightsOpensSubmenusAtOnceAndKeepsThemWhileTheirRowStays) {
  auto deeper = makeMenu("More", {actionItem("Deep")});
  auto share = makeMenu("Share", {actionItem("Mail"), withSubmenu("More", deeper)});
  auto disabled = actionItem("Paste");
  disabled->enabled = false;
  auto session = open(makeMenu("", {actionItem("Copy"), disabled, withSubmenu("Share", share)}));

  // A disabled row is highlighted and reported like any other; being disabled matters only when it
  // is chosen.
  moveTo(centreOf(*row(*session, 0, 1)));
  EXPECT_EQ(highlightedTitles(*session, 0), std::vector<std::string>{"Paste"});
  EXPECT_EQ(session->highlightedItem, disabled);
  EXPECT_EQ(lastHighlightRect, session->rowScreenRect(*row(*session, 0, 1)));

  moveTo(centreOf(*row(*session, 0, 2)));
  ASSERT_EQ(session->levels.size(), 2u);
  auto sharePanel = session->levels[1]->panel;
  moveTo(centreOf(*row(*session, 1, 1)));
  // The third level opens while the Share row stays lit, so each level shows one step of the path
  // to the deepest menu.
  ASSERT_EQ(session->levels.size(), 3u);
  EXPECT_EQ(highlightedTitles(*session, 0), std::vector<std::string>{"Share"});
  EXPECT_EQ(highlightedTitles(*session, 1), std::vector<std::string>{"More"});

  // Back onto the Share row: its submenu is already shown, so nothing closes.
  moveTo(centreOf(*row(*session, 0, 2)));
  ASSERT_EQ(session->levels.size(), 3u);
  EXPECT_EQ(session->levels[1]->panel, sharePanel);

  // Leaving a row for the panel's margin keeps the highlight.
  const auto panelFrame = host::ui::eventRectFromFrameworkRect(session->levels[0]->panel->frame());
  // Two points below the panel's top edge is still margin, since the first row starts at 5.
  moveTo({panelFrame.minX() + 20, panelFrame.minY() + 2});
  EXPECT_EQ(highlightedTitles(*session, 0), std::vector<std::string>{"Share"});

  moveTo(centreOf(*row(*session, 0, 0)));
  EXPECT_EQ(session->levels.size(), 1u);
  EXPECT_FALSE(sharePanel->isVisible());
  // Share is listed twice because the highlight came back to it from More. The move into the
  // margin adds no entry.
  EXPECT_EQ(highlights, (std::vector<std::string>{"Paste", "Share", "More", "Share", "Copy"}));
}

// A custom view has no row to light, so entering it must both report an empty highlight and close
// the child that belonged to another row.
TEST_F(PersistentMenuTest, EnteringACustomRowClearsTheHighlightAndClosesDeeperLevels) {
  auto custom = customItem({120, 30});
  auto session = open(makeMenu("", {withSubmenu("Share", makeMenu("Share", {actionItem("Mail")})), custom}));
  moveTo(centreOf(*row(*session, 0, 0)));
  ASSERT_EQ(session->levels.size(), 2u);
  moveTo(centreOf(*custom->view));
  EXPECT_EQ(session->levels.size(), 1u);
  EXPECT_TRUE(highlightedTitles(*session, 0).empty());
  EXPECT_FALSE(session->highlightedItem);
  EXPECT_EQ(highlights.back(), "(none)");
  EXPECT_FALSE(lastHighlightRect);
}

TEST_F(PersistentMenuTest, ReopeningALevelMeasuresItsCustomRowsAsBefore) {
  auto custom = customItem({120, 30});
  auto session = open(makeMenu("", {withSubmenu("Tags", makeMenu("Tags", {custom})), actionItem("Copy")}));
  // Layout shrinks the custom view from 120 by 30 to fit its holder, which leaves it 124 by 28.
  // Measuring that frame on the next opening would give 136 by 38, so the repeated rounds check
  // that the first size, 132 by 40, is kept.
  for (int round = 0; round < 3; ++round) {
    moveTo(centreOf(*row(*session, 0, 0)));
    ASSERT_EQ(session->levels.size(), 2u);
    EXPECT_EQ(session->levels[1]->preferredSize, (Size{132, 40})) << round;
    EXPECT_EQ(custom->view->frame().size, (Size{124, 28}));
    moveTo(centreOf(*row(*session, 0, 1)));
  }
}

// An item claimed through hasCustomSubmenu is treated as having a submenu that the session does
// not open itself: hovering it closes the other child, and a release on it sends nothing even
// though it has an action.
TEST_F(PersistentMenuTest, ClaimedItemsDrawAnArrowButOnlyCloseDeeperLevelsAndIgnoreReleases) {
  auto claimed = actionItem("Open With");
  auto session = std::make_shared<PersistentMenuSession>(
      makeMenu("", {withSubmenu("Share", makeMenu("Share", {actionItem("Mail")})), claimed}),
      host::ui::frameworkPointFromEventPoint({100, 100}));
  // Has to be set before show, since show measures the rows and the answer decides whether room
  // for the arrow is added.
  session->hasCustomSubmenu = [claimed](const std::shared_ptr<MenuItem>& item) { return item == claimed; };
  session->show();
  // 14 + 4 + 62 ("Open With") + 24: the arrow's room is reserved.
  EXPECT_EQ(session->levels[0]->preferredSize.width, 104);
  moveTo(centreOf(*row(*session, 0, 0)));
  ASSERT_EQ(session->levels.size(), 2u);
  moveTo(centreOf(*row(*session, 0, 1)));
  EXPECT_EQ(session->levels.size(), 1u);
  click();
  EXPECT_TRUE(target->senders.empty());
  EXPECT_FALSE(session->isDismissed);
  session->dismiss();
}

// ---- Open With protection

class OpenWithTest : public PersistentMenuTest {
 protected:
  // Builds a root of Copy, a custom row with a button, and Paste, then opens the Open With menu
  // from the button. Each test therefore starts with two levels, the pointer on the button and one
  // report of true.
  void SetUp() override {
    PersistentMenuTest::SetUp();
    auto row = std::make_shared<host::ui::View>(Rect{{0, 0}, {120, 30}});
    button = std::make_shared<RowButton>(Rect{{4, 2}, {24, 24}});
    row->addSubview(button);
    auto custom = MenuItem::make();
    custom->view = row;
    openWith = makeMenu("Open With", {actionItem("Editor"), actionItem("Browser")});
    session = open(makeMenu("", {actionItem("Copy"), custom, actionItem("Paste")}));
    moveTo(centreOf(*button));
    session->showChildMenu(openWith, button);
  }

  // A point of a root row left of the Open With panel, which covers the rest of the rows below
  // the button.
  static Point leftPartOf(const host::ui::View& view) {
    // Rows start at x 102 and the child panel at 130, two points inside the button's right edge at
    // 132. Six points into the row is 108, clear of the child, whereas the row's centre at 166
    // would be under it.
    const auto r = host::ui::eventRectFromFrameworkRect(screenRect(view));
    return {r.minX() + 6, r.midY()};
  }

  std::shared_ptr<RowButton> button;
  std::shared_ptr<Menu> openWith;
  std::shared_ptr<PersistentMenuSession> session;
};

// The child is placed against the button by the same offsets as a submenu against its row: 2
// points of overlap and 4 points above.
TEST_F(OpenWithTest, ChildMenuOpensBesideTheControlAndIsProtected) {
  ASSERT_EQ(session->levels.size(), 2u);
  const auto r = screenRect(*button);
  EXPECT_EQ(session->levels[1]->panel->frame().minX(), r.maxX() - 2);
  EXPECT_EQ(session->levels[1]->panel->frame().maxY(), r.maxY() + 4);
  EXPECT_TRUE(session->isOpenWithProtected());
  EXPECT_EQ(openWithReports, std::vector<bool>{true});
  // Showing it again changes nothing.
  auto panel = session->levels[1]->panel;
  session->showChildMenu(openWith, button);
  EXPECT_EQ(session->levels[1]->panel, panel);
  EXPECT_EQ(openWithReports, std::vector<bool>{true});
}

TEST_F(OpenWithTest, RootHoverWaitsHalfASecondThenTakesOverIfThePointerStayed) {
  // Makes sure the point really belongs to the root panel; if the child covered it, the wait below
  // would test nothing.
  ASSERT_EQ(sim::programWindowAt(leftPartOf(*row(*session, 0, 1))), session->levels[0]->panel);
  moveTo(leftPartOf(*row(*session, 0, 1)));
  wait(0.4);
  EXPECT_EQ(session->levels.size(), 2u);
  EXPECT_TRUE(highlightedTitles(*session, 0).empty());
  // A custom root row is ignored meanwhile.
  session->customRowHovered(0);
  EXPECT_EQ(session->levels.size(), 2u);
  // Completes the half second since the pointer entered Paste. The pointer is still there, so the
  // child closes, the protection ends and Paste is lit without another move.
  wait(0.1);
  EXPECT_EQ(session->levels.size(), 1u);
  EXPECT_EQ(openWithReports, (std::vector<bool>{true, false}));
  EXPECT_EQ(highlightedTitles(*session, 0), std::vector<std::string>{"Paste"});
}

// The pointer's place is judged when the delay runs out, not when the hover began, so a path that
// only crosses a root row on its way to the child closes nothing.
TEST_F(OpenWithTest, RootHoverDoesNothingWhenThePointerMovedIntoOpenWith) {
  moveTo(leftPartOf(*row(*session, 0, 1)));
  moveTo(centreOf(*row(*session, 1, 0)));
  wait(1);
  EXPECT_EQ(session->levels.size(), 2u);
  EXPECT_EQ(highlightedTitles(*session, 1), std::vector<std::string>{"Editor"});
  EXPECT_TRUE(highlightedTitles(*session, 0).empty());
  EXPECT_EQ(openWithReports, std::vector<bool>{true});
}

TEST_F(OpenWithTest, ScheduledDismissClosesOnlyWhileThePointerIsOnTheControl) {
  // The pointer is on the button when this is scheduled but inside the child when it comes due, so
  // nothing closes. The second round leaves it on the button, and the child goes.
  session->scheduleOpenWithDismiss(button);
  moveTo(centreOf(*row(*session, 1, 0)));
  wait(0.5);
  EXPECT_EQ(session->levels.size(), 2u);

  moveTo(centreOf(*button));
  session->scheduleOpenWithDismiss(button);
  wait(0.5);
  EXPECT_EQ(session->levels.size(), 1u);
  EXPECT_EQ(openWithReports, (std::vector<bool>{true, false}));
}

TEST_F(OpenWithTest, AnotherChildMenuEndsTheProtection) {
  session->showChildMenu(makeMenu("Info", {actionItem("Size")}), button);
  // Still two levels: the new child replaces the old one instead of opening on top of it.
  ASSERT_EQ(session->levels.size(), 2u);
  EXPECT_FALSE(session->isOpenWithProtected());
  EXPECT_EQ(openWithReports, (std::vector<bool>{true, false}));
  // Unprotected, a root hover acts at once.
  moveTo(leftPartOf(*row(*session, 0, 0)));
  EXPECT_EQ(session->levels.size(), 1u);
}

TEST_F(OpenWithTest, CollapseToRootReopensTheRootMeasuredAgain) {
  // Added after the root was opened, so it can appear only if the collapse builds the level again.
  session->rootMenu->addItem(actionItem("Select All"));
  const auto highlightsBefore = highlights.size();
  session->collapseToRoot();
  ASSERT_EQ(session->levels.size(), 1u);
  EXPECT_EQ(session->levels[0]->rows.size(), 3u);
  EXPECT_EQ(session->levels[0]->preferredSize.height, 10 + 3 * 24 + 30);
  EXPECT_FALSE(session->isOpenWithProtected());
  EXPECT_EQ(openWithReports, (std::vector<bool>{true, false}));
  // Reopening the root is silent for the highlight; only the end of the protection is reported.
  EXPECT_EQ(highlights.size(), highlightsBefore);
  // One window shows that the old root panel was taken off the screen and not left under the new
  // one.
  EXPECT_EQ(host::ui::Window::orderedWindows().size(), 1u);
}

TEST_F(OpenWithTest, DismissEndsEverythingOnceAndForGood) {
  moveTo(leftPartOf(*row(*session, 0, 1)));  // a deferred root hover is pending
  const auto highlightsBefore = highlights.size();
  session->dismiss();
  // The second call must change nothing; the single dismissal and the single "(none)" below depend
  // on that.
  session->dismiss();
  EXPECT_EQ(dismissals, 1);
  EXPECT_EQ(highlights.size(), highlightsBefore + 1);
  EXPECT_EQ(highlights.back(), "(none)");
  EXPECT_EQ(openWithReports, (std::vector<bool>{true, false}));
  EXPECT_TRUE(session->levels.empty());
  EXPECT_TRUE(host::ui::Window::orderedWindows().empty());

  // Runs past the deadline of the pending hover, which must not bring anything back.
  wait(1);
  // Dismissal is final: none of these three calls opens a level again, so a new menu needs a new
  // session.
  session->showChildMenu(openWith, button);
  session->collapseToRoot();
  session->show();
  EXPECT_TRUE(session->levels.empty());
  EXPECT_TRUE(host::ui::Window::orderedWindows().empty());
  // This point was inside the root panel, which opened with its corner at (100, 100).
  EXPECT_FALSE(session->containsPoint(host::ui::frameworkPointFromEventPoint({110, 110})));
}

// ---- Choosing

TEST_F(PersistentMenuTest, ReleasingOnAnEnabledRowSendsTheActionThenDismisses) {
  auto copy = actionItem("Copy");
  bool dismissedBeforeAction = false;
  auto session = open(makeMenu("", {copy}));
  // Replaces the handler set by open, so it has to count the dismissal itself. It also notes
  // whether the action had arrived by then, which fixes the order: action first, then dismissal.
  session->onDismiss = [&] {
    ++dismissals;
    dismissedBeforeAction = target->senders.empty();
  };
  moveTo(centreOf(*row(*session, 0, 0)));
  click();
  ASSERT_EQ(target->senders.size(), 1u);
  EXPECT_EQ(target->senders[0], copy);
  EXPECT_EQ(dismissals, 1);
  EXPECT_FALSE(dismissedBeforeAction);
  EXPECT_TRUE(session->isDismissed);
  // The program was never made active: rows take the first click.
  EXPECT_FALSE(host::ui::Application::shared().isActive());
}

TEST_F(PersistentMenuTest, ReleasesThatChooseNothingLeaveTheMenuOpen) {
  auto disabled = actionItem("Paste");
  disabled->enabled = false;
  auto noAction = MenuItem::make("Label");
  auto gone = MenuItem::make("Orphan", "invoke:");
  gone->target = std::make_shared<RecordingTarget>();  // expires at once
  auto session =
      open(makeMenu("", {disabled, noAction, withSubmenu("Share", makeMenu("Share", {})), actionItem("Copy"), gone}));
  // In turn a disabled row, a row without an action and a row with a submenu.
  for (std::size_t i : {0, 1, 2}) {
    moveTo(centreOf(*row(*session, 0, i)));
    click();
    EXPECT_FALSE(session->isDismissed) << i;
  }
  // Pressed on one row, released on another.
  moveTo(centreOf(*row(*session, 0, 3)));
  // Press and release are posted apart because choosing needs both on the same row; a release
  // elsewhere drops the press.
  sim::postMousePress(*desktop, sim::MouseButton::left, 0);
  moveTo(centreOf(*row(*session, 0, 0)));
  sim::postMouseRelease(*desktop, sim::MouseButton::left);
  EXPECT_FALSE(session->isDismissed);
  EXPECT_TRUE(target->senders.empty());
  // A target that has gone away takes nothing, but the row still chooses and closes the menu.
  moveTo(centreOf(*row(*session, 0, 4)));
  click();
  EXPECT_TRUE(session->isDismissed);
}

// A level taller than the visible frame shows only part of its rows. A row scrolled out of sight has
// no place on the screen; a press on the part of a row that shows, released on its part under an
// arrow, chooses nothing; scrolled into sight, the row is chosen.
TEST_F(PersistentMenuTest, OnlyTheRowsOfAScrollingLevelThatShowAreReached) {
  std::vector<std::shared_ptr<MenuItem>> items;
  for (int i = 1; i <= 60; ++i) items.push_back(actionItem("Mailbox " + std::to_string(i)));
  // Sixty rows need 10 + 60 × 24 = 1450 points, far more than the screen has, so the level gets a
  // scroller.
  auto session = open(makeMenu("", items), {100, 20});
  ASSERT_TRUE(session->levels.at(0)->scroller);
  const auto last = row(*session, 0, 59);
  EXPECT_TRUE(session->shownRowRect(*row(*session, 0, 0)));
  EXPECT_FALSE(session->shownRowRect(*last));

  // The row cut by the bottom arrow: pressed where it shows, released where the arrow covers it.
  const auto shown = screenRect(*session->levels.at(0)->scroller->rowsView());
  std::shared_ptr<velmora::PersistentMenuRowView> cut;
  // Y counts up here, so the wanted row is the one whose bottom lies below the lower edge of the
  // visible rows and whose top lies above it.
  for (const auto& each : session->levels.at(0)->rows)
    if (const auto r = screenRect(*each); r.minY() < shown.minY() && r.maxY() > shown.minY()) cut = each;
  ASSERT_TRUE(cut);
  const auto cutRect = screenRect(*cut);
  moveTo(host::ui::eventPointFromFrameworkPoint({cutRect.midX(), shown.minY() + 2}));
  sim::postMousePress(*desktop, sim::MouseButton::left, 0);
  // Same row and same column, but near the row's own bottom, which the arrow covers. The row's
  // frame alone would accept this release; what counts is the part that shows.
  moveTo(host::ui::eventPointFromFrameworkPoint({cutRect.midX(), cutRect.minY() + 2}));
  sim::postMouseRelease(*desktop, sim::MouseButton::left);
  EXPECT_FALSE(session->isDismissed);
  EXPECT_TRUE(target->senders.empty());

  // Puts the pointer over the level before the wheel turns. The large negative amount goes past
  // the end, so the list stops at its last row.
  moveTo(centreOf(*row(*session, 0, 3)));
  sim::postScrollWheel(*desktop, -100000);
  EXPECT_FALSE(session->shownRowRect(*row(*session, 0, 0)));
  ASSERT_TRUE(session->shownRowRect(*last));
  EXPECT_EQ(*session->shownRowRect(*last), screenRect(*last));
  moveTo(centreOf(*last));
  click();
  ASSERT_EQ(target->senders.size(), 1u);
  EXPECT_EQ(target->senders[0], items.back());
}

TEST_F(PersistentMenuTest, OptionReleaseGoesToTheOptionClickHandlerFirst) {
  auto copy = actionItem("Copy");
  auto mail = actionItem("Mail");
  auto session = open(makeMenu("", {copy, withSubmenu("Share", makeMenu("Share", {mail}))}));
  std::vector<std::pair<std::string, bool>> optionClicks;
  // Captured by reference, so changing it later changes the handler's answer. True keeps the click
  // from the action and leaves the menu open; false lets it go on as an ordinary choice.
  bool handled = true;
  session->onOptionClick = [&](const std::shared_ptr<MenuItem>& item, bool isRootLevel) {
    optionClicks.emplace_back(item->title, isRootLevel);
    return handled;
  };
  moveTo(centreOf(*row(*session, 0, 1)));
  moveTo(centreOf(*row(*session, 1, 0)));
  click(host::ui::EventModifierFlags::option);
  EXPECT_TRUE(target->senders.empty());
  EXPECT_FALSE(session->isDismissed);

  handled = false;
  moveTo(centreOf(*row(*session, 0, 0)));
  click(host::ui::EventModifierFlags::option);
  // The flag tells the levels apart: Mail was in a submenu, Copy in the root.
  EXPECT_EQ(optionClicks, (std::vector<std::pair<std::string, bool>>{{"Mail", false}, {"Copy", true}}));
  EXPECT_EQ(target->senders, std::vector<std::shared_ptr<host::ui::Object>>{copy});
  EXPECT_TRUE(session->isDismissed);
}

TEST_F(PersistentMenuTest, ContainsPointCoversVisiblePanelsOnly) {
  auto session = open(makeMenu("", {withSubmenu("Share", makeMenu("Share", {actionItem("Mail")}))}));
  const auto root = session->levels[0]->panel->frame();
  // The lower and left edges belong to a panel and the upper and right edges do not, so a point
  // shared by two touching panels would count for one of them.
  EXPECT_TRUE(session->containsPoint({root.minX(), root.minY()}));
  EXPECT_FALSE(session->containsPoint({root.maxX(), root.midY()}));
  EXPECT_FALSE(session->containsPoint({root.midX(), root.maxY()}));
  moveTo(centreOf(*row(*session, 0, 0)));
  const auto child = session->levels[1]->panel->frame();
  EXPECT_TRUE(session->containsPoint({child.midX(), child.midY()}));
  // Closes the levels deeper than index 0 and keeps the root. The child's middle, x 219, lies
  // beyond the root's right edge at 182, so the root cannot answer for it.
  session->closeLevels(0);
  EXPECT_FALSE(session->containsPoint({child.midX(), child.midY()}));
}

TEST_F(PersistentMenuTest, HoveringNeverRunsAnEventTrackingLoop) {
  // Timers of the event-tracking mode alone wait while the pointer only hovers the panel menu.
  int fired = 0;
  // Would fire after 0.1 seconds if the event-tracking mode ever ran; the two waits below give it
  // two seconds to do so.
  auto timer = host::core::Timer::make(0.1, false, [&](host::core::Timer&) { ++fired; });
  host::core::RunLoop::main().addTimer(timer, host::core::RunLoopMode::EventTracking);
  auto session =
      open(makeMenu("", {withSubmenu("Share", makeMenu("Share", {actionItem("Mail")})), actionItem("Copy")}));
  moveTo(centreOf(*row(*session, 0, 0)));
  wait(1);
  moveTo(centreOf(*row(*session, 0, 1)));
  wait(1);
  EXPECT_EQ(fired, 0);
  // The callback refers to the local counter, so the timer is stopped before that counter goes
  // away.
  timer->invalidate();
}

}  // namespace

}  // namespace persistent_menu_test

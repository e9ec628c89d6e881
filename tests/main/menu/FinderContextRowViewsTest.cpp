/*
 * Exercises the views that make up a Finder row: the pile of file icons, the action buttons, the
 * open area that highlights, and the row that places them all. The first tests build single views
 * without a window and read their frames, images or drawn shapes. The hover tests then put a whole
 * row in a borderless window, move a simulated pointer and advance the run loop's clock. Icon
 * loading and the reveal delay both happen on later turns of that loop, so their results are
 * checked only after it has been settled or advanced.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/ui/Window.h"
#include "main/menu/FinderContextActionButton.h"
#include "main/menu/FinderContextFileIconPileView.h"
#include "main/menu/FinderContextRowView.h"
#include "support/DesktopFixture.h"
#include "support/Drawing.h"

namespace finder_context_row_views_test {

using host::fs::URL;
using host::gfx::Color;
using host::gfx::Rect;
using host::ui::AppearanceName;
using velmora::FinderContextActionButton;
using velmora::FinderContextFileIconPileView;
using velmora::FinderContextOpenHoverView;
using velmora::FinderContextRowView;

namespace {

// Files and folders by their form alone (a trailing slash makes a folder), with nothing on disk.
std::vector<URL> items(int files, int folders, bool foldersFirst = false) {
  std::vector<URL> fileURLs, folderURLs;
  for (int i = 0; i < files; ++i) fileURLs.push_back(URL::fileURL("/f" + std::to_string(i) + ".txt"));
  for (int i = 0; i < folders; ++i) folderURLs.push_back(URL::fileURL("/d" + std::to_string(i) + "/"));
  // References let one insert serve both orders: the chosen vector grows in place and is returned,
  // so foldersFirst changes only which kind leads.
  auto& first = foldersFirst ? folderURLs : fileURLs;
  auto& second = foldersFirst ? fileURLs : folderURLs;
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Hands out an image named after the item and remembers who asked, in order.
struct RecordingIcons {
  std::vector<std::string> loaded;
  // Holds one entry for each load made while the pile can be reached, telling whether another load
  // was already queued at that moment.
  std::vector<bool> queuedWhileLoading;
  // Weak, so that recording never keeps a pile alive; the test that drops a pile early depends on
  // this.
  std::weak_ptr<FinderContextFileIconPileView> pile;
  FinderContextFileIconPileView::IconLoader loader() {
    // The loader captures this object by pointer, so a RecordingIcons must outlive every pile that
    // may still load through it.
    return [this](const URL& url) {
      loaded.push_back(url.lastPathComponent());
      if (auto shown = pile.lock()) queuedWhileLoading.push_back(shown->deferredLoadScheduled);
      return std::make_shared<host::gfx::Image>(host::gfx::Image::named(url.lastPathComponent()));
    };
  }
};

std::shared_ptr<FinderContextFileIconPileView> pileOf(const std::vector<URL>& urls, double width,
                                                      RecordingIcons* icons = nullptr) {
  auto pile =
      FinderContextFileIconPileView::make(urls, icons ? icons->loader() : FinderContextFileIconPileView::IconLoader{});
  // Set only after make has returned. The loads made during creation therefore find no pile and
  // leave no entry in queuedWhileLoading.
  if (icons) icons->pile = pile;
  // The width arrives after creation, and this first layout decides how many icons are visible and
  // queues the deferred load.
  pile->setFrame({{0, 0}, {width, 32}});
  return pile;
}

// Frames come in the order of imageViews, front entry first, with hidden views left out, so the
// length is the number of icons shown.
std::vector<Rect> visibleFrames(const FinderContextFileIconPileView& pile) {
  std::vector<Rect> frames;
  for (const auto& view : pile.imageViews)
    if (!view->isHidden()) frames.push_back(view->frame());
  return frames;
}

TEST(FinderContextFileIconPile, ShowsAsManyIconsAsItsWidthAllowsSteppedRightAndUp) {
  // One point short of the 24 a single file icon needs, so nothing is shown.
  EXPECT_TRUE(visibleFrames(*pileOf(items(10, 0), 23)).empty());

  // 30 points: three icons, 3 points apart, each 2 points higher.
  EXPECT_EQ(visibleFrames(*pileOf(items(10, 0), 30)),
            (std::vector<Rect>{{{0, 2}, {24, 24}}, {{3, 4}, {24, 24}}, {{6, 6}, {24, 24}}}));

  // 60 points: all ten, 4 points apart and 4/9 point higher each.
  const auto wide = visibleFrames(*pileOf(items(10, 0), 60));
  // Stops here on a wrong count, since the loop below would otherwise check too few frames and
  // still pass. The spare 60 - 24 = 36 points over nine steps give the 4 points between icons.
  ASSERT_EQ(wide.size(), 10u);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    EXPECT_DOUBLE_EQ(wide[i].minX(), 4.0 * static_cast<double>(i));
    EXPECT_DOUBLE_EQ(wide[i].minY(), 4.0 / 9 * static_cast<double>(i) + 2);
  }

  // Two folders in 40 points: the step stops at 6, and a folder's icon is 20 points, centred lower.
  EXPECT_EQ(visibleFrames(*pileOf(items(0, 2), 40)), (std::vector<Rect>{{{0, 4}, {20, 20}}, {{6, 6}, {20, 20}}}));
}

TEST(FinderContextFileIconPile, HoldsFilesBeforeFoldersAndAtMostTen) {
  auto names = [](const FinderContextFileIconPileView& pile) {
    std::string text;
    for (std::size_t i = 0; i < pile.iconURLs.size(); ++i)
      text += pile.iconURLs[i].lastPathComponent() + (pile.iconIsFolders[i] ? "/ " : " ");
    return text;
  };
  EXPECT_EQ(names(*pileOf(items(12, 3), 40)), "f0.txt f1.txt f2.txt f3.txt f4.txt f5.txt f6.txt f7.txt f8.txt f9.txt ");
  // The folders come first in the input, yet all three files are kept and only seven of the twelve
  // folders fill the places left up to ten.
  EXPECT_EQ(names(*pileOf(items(3, 12, true), 40)), "f0.txt f1.txt f2.txt d0/ d1/ d2/ d3/ d4/ d5/ d6/ ");
  const auto pile = pileOf(items(1, 1), 40);
  EXPECT_EQ(pile->iconSizes, (std::vector<double>{24, 20}));
  // The first entry lies on top: it is the last subview.
  EXPECT_EQ(pile->subviews().back(), pile->imageViews.front());
  // The pile takes no clicks itself, even at a point over an icon, so the view beneath can receive
  // them.
  EXPECT_EQ(pile->hitTest({5, 5}), nullptr);
}

TEST(FinderContextFileIconPile, LoadsThreeIconsAtOnceAndTheVisibleRestOnePerTurn) {
  RecordingIcons icons;
  auto pile = pileOf(items(10, 0), 40, &icons);
  // Three at creation; the layout has queued one more load and nothing else.
  EXPECT_EQ(icons.loaded, (std::vector<std::string>{"f0.txt", "f1.txt", "f2.txt"}));
  EXPECT_TRUE(pile->deferredLoadScheduled);
  host::core::RunLoop::main().settle();
  // 40 points show six icons; each deferred load ran alone, with no other one queued.
  EXPECT_EQ(icons.loaded, (std::vector<std::string>{"f0.txt", "f1.txt", "f2.txt", "f3.txt", "f4.txt", "f5.txt"}));
  // Three entries for the three deferred loads, f3 to f5. The flag has to be lowered before the
  // loader runs, or these would be true.
  EXPECT_EQ(icons.queuedWhileLoading, (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(pile->deferredLoadScheduled);
  // The seventh icon does not fit in 40 points, so its image stays unloaded: 16 spare points at 3
  // or more a step allow five steps, hence six icons.
  EXPECT_FALSE(pile->imageViews[6]->image);

  // Widening reveals the rest, which then load too.
  pile->setFrame({{0, 0}, {60, 32}});
  host::core::RunLoop::main().settle();
  EXPECT_EQ(icons.loaded.size(), 10u);

  // A pile that goes before its turn loads nothing more.
  RecordingIcons later;
  auto gone = pileOf(items(10, 0), 60, &later);
  // Drops the only owning reference while a load is still queued. That queued turn must cope with
  // a pile that no longer exists, and the count stays at the three icons loaded at creation.
  gone.reset();
  host::core::RunLoop::main().settle();
  EXPECT_EQ(later.loaded.size(), 3u);
}

// Enabled buttons change colour with both hover and appearance. Being disabled wins over hover:
// the last case is hovered and still gets a grey.
TEST(FinderContextActionButton, TintFollowsHoverStateAndAppearance) {
  struct Case {
    bool enabled;
    bool hovered;
    AppearanceName appearance;
    Color tint;
  };
  const Case cases[] = {
      {true, false, AppearanceName::aqua, Color::rgb(0, 92 / 255.0, 201 / 255.0)},
      {true, true, AppearanceName::aqua, Color::rgb(8 / 255.0, 37 / 255.0, 77 / 255.0)},
      {true, false, AppearanceName::darkAqua, Color::systemBlue()},
      {true, true, AppearanceName::darkAqua, Color::rgb(1, 1, 1)},
      {false, false, AppearanceName::aqua, Color::calibratedWhite(0.46, 1)},
      {false, true, AppearanceName::darkAqua, Color::calibratedWhite(0.58, 1)},
  };
  for (const auto& c : cases) {
    auto button = velmora::makeFinderContextActionButton("trash", "Move to Trash", {});
    button->setAppearance(c.appearance);
    button->setEnabled(c.enabled);
    button->symbolHovered = c.hovered;
    // The hover flag is written directly, without a pointer event, so the style is rebuilt by hand
    // once all three inputs are set.
    button->restyle();
    const auto& image = button->symbolView->image;
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->symbolConfiguration);
    EXPECT_EQ(image->symbolConfiguration->paletteColors, (std::vector<Color>{c.tint, c.tint, c.tint}));
    EXPECT_EQ(image->symbolConfiguration->pointSize, 13);
    EXPECT_FALSE(image->isTemplate);
    EXPECT_EQ(image->accessibilityDescription, "Move to Trash");
  }
}

TEST(FinderContextActionButton, FactoryMakesABorderlessToolbarButtonWithItsSymbolOffCentre) {
  struct Case {
    const char* symbol;
    double offset;
    double pointSize;
  };
  // The drive symbol is drawn 15 percent larger than the others: 13 * 1.15 = 14.95 points, and its
  // width limit grows alike, 16 * 1.15 = 18.4.
  for (const auto& c : {Case{"externaldrive", -4, 14.95}, Case{"eject", 2, 13}, Case{"pencil", 0, 13}}) {
    auto button = velmora::makeFinderContextActionButton(c.symbol, "Tip", {});
    EXPECT_EQ(button->symbolCentreX->constant, c.offset) << c.symbol;
    EXPECT_EQ(button->symbolView->image->symbolConfiguration->pointSize, c.pointSize);
    EXPECT_EQ(button->bezelStyle, host::ui::BezelStyle::texturedRounded);
    EXPECT_FALSE(button->isBordered);
    EXPECT_EQ(button->toolTip, "Tip");
    EXPECT_EQ(button->action, "invoke:");
    EXPECT_TRUE(button->title.empty());
    // A width of 28 puts the middle at 14, so the offsets place the symbol centres at 10, 16 and
    // 14. The constraint only shows in the frame after the layout pass below.
    button->setFrame({{0, 0}, {28, 26}});
    button->layoutSubtreeIfNeeded();
    EXPECT_DOUBLE_EQ(button->symbolView->frame().midX(), 14 + c.offset) << c.symbol;
    EXPECT_LE(button->symbolView->frame().width(), std::string(c.symbol) == "externaldrive" ? 18.4 : 16);
  }
}

TEST(FinderContextOpenHoverView, HighlightsForEachOfItsThreeFlagsDarkerInTheDark) {
  auto area = std::make_shared<FinderContextOpenHoverView>([] {});
  area->setFrame({{2, 2}, {100, 26}});
  EXPECT_TRUE(testing_support::drawn(*area).empty());
  // The shape is inset by one point on each side of the 100 by 26 area, in the area's own
  // coordinates, so its position in the row does not matter.
  const std::string light = "rounded 1,1 98x24 r4/4 systemBlue@0.3";
  // Exactly one flag is set in each round, which proves that any of them is enough on its own.
  for (int flag = 0; flag < 3; ++flag) {
    area->isHovered = flag == 0;
    area->isOpenRowHovered = flag == 1;
    area->isOpenWithChildVisible = flag == 2;
    EXPECT_EQ(testing_support::drawn(*area), std::vector<std::string>{light}) << flag;
  }
  // The last flag of the loop is still set here, so only the appearance differs from the drawing
  // before.
  area->setAppearance(AppearanceName::darkAqua);
  EXPECT_EQ(testing_support::drawn(*area), std::vector<std::string>{"rounded 1,1 98x24 r4/4 systemBlue@0.38 dark"});
}

// A row as the Finder row builder makes it, without its actions.
std::shared_ptr<FinderContextRowView> rowWith(int buttons, bool arrow) {
  auto row = std::make_shared<FinderContextRowView>(186, Rect{{0, 0}, {186, 30}});
  auto area = std::make_shared<FinderContextOpenHoverView>([] {});
  auto pile = FinderContextFileIconPileView::make(items(2, 0), FinderContextFileIconPileView::IconLoader{});
  pile->setFrame({{48, -1}, pile->frame().size});
  area->addSubview(pile);
  auto controls = std::make_shared<host::ui::View>();
  for (int i = 0; i < buttons; ++i) {
    auto button = velmora::makeFinderContextActionButton("pencil", "B" + std::to_string(i), {});
    controls->addSubview(button);
    row->actionButtons.push_back(button);
  }
  row->addSubview(area);
  row->addSubview(controls);
  // The row refers to these three views weakly. They outlive this function only because the
  // subview tree owns them, so they must be added before the local pointers go.
  row->openArea = area;
  row->fileIconPile = pile;
  row->controls = controls;
  row->iconPileX = 48;
  row->hasOpenWithArrow = arrow;
  // Run by hand because the row got its frame at construction, before it had any controls to
  // place.
  row->layoutActions();
  return row;
}

// Two or three buttons without an arrow start at width * 11/12 + 10 - 20 per button: 170.5 + 10 -
// 40 = 140.5 for two. A single one stands 30 points further left, at 130.5.
TEST(FinderContextRowView, LaysOutControlsOpenAreaAndPileFromItsWidth) {
  struct Case {
    int buttons;
    bool arrow;
    double controlsX;
  };
  for (const auto& c :
       {Case{3, true, 100}, Case{3, false, 120.5}, Case{1, false, 130.5}, Case{1, true, 114}, Case{2, false, 140.5}}) {
    SCOPED_TRACE(std::to_string(c.buttons) + (c.arrow ? " with arrow" : ""));
    auto row = rowWith(c.buttons, c.arrow);
    auto controls = row->controls.lock();
    EXPECT_EQ(controls->frame(), (Rect{{c.controlsX, 0}, {20.0 * c.buttons, 30}}));
    for (int i = 0; i < c.buttons; ++i)
      EXPECT_EQ(row->actionButtons[static_cast<std::size_t>(i)]->frame(), (Rect{{20.0 * i, 2}, {20, 26}}));
    // The open area begins at 2 and ends 4 points before the controls: with controls at 100 it is
    // 94 wide and ends at 96.
    EXPECT_EQ(row->openArea.lock()->frame(), (Rect{{2, 2}, {c.controlsX - 6, 26}}));
    // The pile takes what is left of the open area after its own start at 48, less 3 points: 94 -
    // 48 - 3 = 43.
    EXPECT_EQ(row->fileIconPile.lock()->frame(), (Rect{{48, -1}, {c.controlsX - 6 - 48 - 3, 32}}));
  }
  // A narrower row follows at once; a row with no width is left as it was.
  auto row = rowWith(2, false);
  row->setFrame({{0, 0}, {120, 30}});
  EXPECT_EQ(row->controls.lock()->frame().minX(), 120 * 11.0 / 12 + 10 - 40);
  row->setFrame({{0, 0}, {0, 30}});
  // Still 80, the value for a width of 120. A layout at zero width would have moved the controls
  // to a negative position.
  EXPECT_EQ(row->controls.lock()->frame().minX(), 120 * 11.0 / 12 + 10 - 40);
  EXPECT_FALSE(row->updatingActionLayout);
  EXPECT_EQ(row->fittingSize().height, 30);
}

// The row in a visible window under the pointer's control.
class FinderContextRowHoverTest : public testing_support::DesktopTest {
 protected:
  void show(const std::shared_ptr<host::ui::View>& view) {
    // The rectangle is given in event coordinates, the same ones moveTo uses, and converted for
    // the window. A point in the row is thus its screen point less 100 on each axis.
    window = std::make_shared<host::ui::Window>(host::ui::frameworkRectFromEventRect({{100, 100}, {186, 30}}),
                                                host::ui::WindowStyleMask::borderless,
                                                host::ui::BackingStoreType::buffered, false);
    window->setContentView(view);
    window->orderFrontRegardless();
    host::core::RunLoop::main().settle();
  }
  // Moves the run loop's own clock, so the delays are exact and do not depend on real time.
  static void wait(double seconds) { host::core::RunLoop::main().advance(seconds); }
  std::shared_ptr<host::ui::Window> window;
};

TEST_F(FinderContextRowHoverTest, RestingOnTheOpenAreaRevealsOpenWithAfterSixTenths) {
  auto row = rowWith(3, true);
  auto area = row->openArea.lock();
  int reveals = 0;
  area->revealOpenWith = [&] { ++reveals; };
  show(row);

  // Row point 30,15, inside the open area. The two waits of 0.5 add up to more than the delay, so
  // a timer that survived the pointer leaving would be seen here.
  moveTo({130, 115});
  wait(0.5);
  moveTo({400, 400});
  wait(0.5);
  EXPECT_EQ(reveals, 0);
  EXPECT_FALSE(area->isHighlighted());

  moveTo({130, 115});
  wait(0.3);
  // Moving inside does not start the wait again.
  moveTo({140, 114});
  // 0.3 + 0.3 reaches the six tenths only if counting goes on from the first entry.
  wait(0.3);
  EXPECT_EQ(reveals, 1);
  EXPECT_TRUE(area->isHovered);

  // Without the arrow's callback a rest reveals nothing.
  auto plain = rowWith(1, false);
  show(plain);
  moveTo({130, 115});
  wait(1);
  EXPECT_EQ(reveals, 1);
}

TEST_F(FinderContextRowHoverTest, AButtonHighlightsTheOpenAreaUntilThePointerLeavesTheRow) {
  auto row = rowWith(3, true);
  auto area = row->openArea.lock();
  for (const auto& button : row->actionButtons) {
    auto previous = button->onPointerHoverChanged;
    std::weak_ptr<FinderContextRowView> weakRow = row;
    // The earlier handler is passed on, since replacing it outright would lose the button's own
    // hover state, checked below. The row is held weakly because it owns the button that owns this
    // closure.
    button->onPointerHoverChanged = [previous, weakRow](bool hovered) {
      FinderContextRowView::buttonHoverChanged(hovered, previous, weakRow);
    };
  }
  show(row);
  // On the second button (row x 120 to 140 in screen x 220 to 240).
  moveTo({230, 115});
  EXPECT_TRUE(area->isOpenRowHovered);
  EXPECT_FALSE(area->isHovered);
  EXPECT_TRUE(row->actionButtons[1]->symbolHovered);
  // Off the button to empty row space: still on the row.
  moveTo({275, 115});
  EXPECT_TRUE(area->isOpenRowHovered);
  moveTo({275, 300});
  EXPECT_FALSE(area->isOpenRowHovered);
}

}  // namespace

}  // namespace finder_context_row_views_test

#include <gtest/gtest.h>

#include "host/ui/View.h"
#include "host/ui/Window.h"
#include "sim/Desktop.h"

namespace view_test {

using host::gfx::Point;
using host::gfx::Rect;
using host::ui::View;

namespace {

class FlippedView : public View {
 public:
  using View::View;
  bool isFlipped() const override { return true; }
};

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::resetHost();
    window = std::make_shared<host::ui::Window>(Rect{{100, 200}, {200, 100}}, host::ui::WindowStyleMask::borderless,
                                                host::ui::BackingStoreType::buffered, false);
    content = std::make_shared<FlippedView>();
    window->setContentView(content);
    child = std::make_shared<View>(Rect{{10, 20}, {50, 30}});  // top-down in the content
    content->addSubview(child);
  }
  void TearDown() override { sim::resetHost(); }

  std::shared_ptr<host::ui::Window> window;
  std::shared_ptr<FlippedView> content;
  std::shared_ptr<View> child;
};

TEST_F(ViewTest, ConvertsBetweenFlippedAndUnflippedViewsAndTheWindow) {
  EXPECT_EQ(content->frame(), (Rect{{0, 0}, {200, 100}}));
  // The child's bottom-left corner is 50 points below the content's top, 50 above the window's
  // bottom edge.
  EXPECT_EQ(child->convertPointToView({0, 0}, nullptr), (Point{10, 50}));
  EXPECT_EQ(child->convertPointToView({0, 0}, content.get()), (Point{10, 50}));
  EXPECT_EQ(child->convertRectToView(child->bounds(), nullptr), (Rect{{10, 50}, {50, 30}}));
  EXPECT_EQ(child->convertPointFromView({35, 65}, nullptr), (Point{25, 15}));
  EXPECT_EQ(window->convertRectToScreen(child->convertRectToView(child->bounds(), nullptr)),
            (Rect{{110, 250}, {50, 30}}));
  EXPECT_EQ(child->window(), window);
}

TEST_F(ViewTest, HitTestingCountsTheTopAndLeftEdgesIn) {
  // Window coordinates: the child spans x 10..60 and y 50..80 (its top edge at 80).
  EXPECT_EQ(content->hitTest({10, 80}), child);
  EXPECT_EQ(content->hitTest({59.5, 50.5}), child);
  EXPECT_EQ(content->hitTest({60, 60}), content);
  EXPECT_EQ(content->hitTest({30, 50}), content);
  child->setHidden(true);
  EXPECT_EQ(content->hitTest({30, 60}), content);
}

TEST_F(ViewTest, VisibleRectIsClippedByTheSuperviews) {
  auto grandchild = std::make_shared<View>(Rect{{40, -10}, {30, 20}});
  child->addSubview(grandchild);
  EXPECT_EQ(grandchild->visibleRect(), (Rect{{0, 10}, {10, 10}}));
  grandchild->removeFromSuperview();
  EXPECT_EQ(grandchild->visibleRect(), Rect{});
}

}  // namespace

namespace {

// A view that shows the pointing hand over its left half.
class HandView : public View {
 public:
  using View::View;
  void resetCursorRects() override {
    ++resets;
    addCursorRect({{0, 0}, {bounds().width() / 2, bounds().height()}}, host::ui::Cursor::pointingHand());
  }
  int resets = 0;
};

TEST_F(ViewTest, CursorRectsAreAskedAgainAndTheFrontmostHoldingThePointWins) {
  auto hand = std::make_shared<HandView>(Rect{{100, 0}, {40, 20}});  // top-down in the content
  content->addSubview(hand);
  // Window coordinates run upwards: the hand view spans y 80 to 100.
  EXPECT_EQ(window->cursorAtPoint({110, 90}), host::ui::Cursor::pointingHand());
  EXPECT_EQ(window->cursorAtPoint({130, 90}), std::nullopt);
  EXPECT_EQ(window->cursorAtPoint({110, 50}), std::nullopt);
  EXPECT_EQ(hand->resets, 3);
  EXPECT_EQ(hand->cursorRects().size(), 1u);

  // A view in front with a cursor of its own covers it.
  class ArrowView : public View {
   public:
    using View::View;
    void resetCursorRects() override { addCursorRect(bounds(), host::ui::Cursor::arrow()); }
  };
  hand->addSubview(std::make_shared<ArrowView>(Rect{{0, 0}, {10, 20}}));
  EXPECT_EQ(window->cursorAtPoint({105, 90}), host::ui::Cursor::arrow());
  EXPECT_EQ(window->cursorAtPoint({115, 90}), host::ui::Cursor::pointingHand());

  hand->setHidden(true);
  EXPECT_EQ(window->cursorAtPoint({115, 90}), std::nullopt);
}

}  // namespace

namespace {

namespace Mask = host::ui::AutoresizingMask;

// A view that records its size each time it is told of a change, and its subview's frame then.
class SizeWatcher : public View {
 public:
  using View::View;
  void frameSizeDidChange() override {
    sizes.push_back(frame().size);
    if (!subviews().empty()) subviewFrames.push_back(subviews().front()->frame());
  }
  std::vector<host::gfx::Size> sizes;
  std::vector<Rect> subviewFrames;
};

struct MaskCase {
  const char* name;
  unsigned mask;
  Rect expected;
};

TEST(Autoresizing, EachMaskBitTakesItsShareOfASuperviewResize) {
  // The superview grows by 90 in width and shrinks by 30 in height. The subview starts with margins
  // left 20, right 80, bottom 20, top 40, and a size of 100 by 40; flexible parts share the change in
  // proportion to their sizes.
  const MaskCase cases[] = {
      {"none", Mask::none, {{20, 20}, {100, 40}}},
      {"minXMargin", Mask::minXMargin, {{110, 20}, {100, 40}}},
      {"widthSizable", Mask::widthSizable, {{20, 20}, {190, 40}}},
      {"maxXMargin", Mask::maxXMargin, {{20, 20}, {100, 40}}},
      {"minYMargin", Mask::minYMargin, {{20, -10}, {100, 40}}},
      {"heightSizable", Mask::heightSizable, {{20, 20}, {100, 10}}},
      {"maxYMargin", Mask::maxYMargin, {{20, 20}, {100, 40}}},
      {"both x margins", Mask::minXMargin | Mask::maxXMargin, {{38, 20}, {100, 40}}},
      {"left margin and width", Mask::minXMargin | Mask::widthSizable, {{35, 20}, {175, 40}}},
      {"all of x", Mask::minXMargin | Mask::widthSizable | Mask::maxXMargin, {{29, 20}, {145, 40}}},
      {"both y margins", Mask::minYMargin | Mask::maxYMargin, {{20, 10}, {100, 40}}},
      {"bottom margin and height", Mask::minYMargin | Mask::heightSizable, {{20, 10}, {100, 20}}},
      {"height and top margin", Mask::heightSizable | Mask::maxYMargin, {{20, 20}, {100, 25}}},
      {"filling", Mask::widthSizable | Mask::heightSizable, {{20, 20}, {190, 10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto superview = std::make_shared<View>(Rect{{5, 5}, {200, 100}});
    auto sub = std::make_shared<View>(Rect{{20, 20}, {100, 40}});
    sub->autoresizingMask = c.mask;
    superview->addSubview(sub);
    superview->setFrame({{0, 0}, {290, 70}});
    EXPECT_EQ(sub->frame(), c.expected);
    // Moving without resizing leaves the subview alone.
    superview->setFrame({{40, 40}, {290, 70}});
    EXPECT_EQ(sub->frame(), c.expected);
  }
}

TEST(Autoresizing, MasksApplyDownTheTreeBeforeEachViewIsToldOfItsSize) {
  // Margins are counted in the superview's own coordinates: in a flipped one the minimum-y margin is
  // the top one.
  auto root = std::make_shared<FlippedView>(Rect{{0, 0}, {186, 30}});
  auto row = std::make_shared<SizeWatcher>(Rect{{0, 0}, {186, 30}});
  row->autoresizingMask = Mask::widthSizable | Mask::minYMargin;
  root->addSubview(row);
  // An arrow hanging 2 points past the row's right edge keeps that overhang.
  auto arrow = std::make_shared<View>(Rect{{168, 2}, {20, 26}});
  arrow->autoresizingMask = Mask::minXMargin;
  row->addSubview(arrow);
  // A view laid out by constraints keeps its frame whatever its mask says.
  auto constrained = std::make_shared<View>(Rect{{10, 2}, {20, 26}});
  constrained->autoresizingMask = Mask::widthSizable;
  constrained->translatesAutoresizingMaskIntoConstraints = false;
  row->addSubview(constrained);

  root->setFrame({{0, 0}, {178, 40}});
  EXPECT_EQ(row->frame(), (Rect{{0, 10}, {178, 30}}));
  EXPECT_EQ(arrow->frame(), (Rect{{160, 2}, {20, 26}}));
  EXPECT_EQ(constrained->frame(), (Rect{{10, 2}, {20, 26}}));
  ASSERT_EQ(row->sizes.size(), 1u);
  EXPECT_EQ(row->sizes[0], (host::gfx::Size{178, 30}));
  EXPECT_EQ(row->subviewFrames[0], (Rect{{160, 2}, {20, 26}}));

  // A window's content view passes its size on in the same way.
  auto window = std::make_shared<host::ui::Window>(Rect{{0, 0}, {186, 30}}, host::ui::WindowStyleMask::borderless,
                                                   host::ui::BackingStoreType::buffered, false);
  auto content = std::make_shared<View>();
  window->setContentView(content);
  auto pinned = std::make_shared<View>(Rect{{168, 2}, {20, 26}});
  pinned->autoresizingMask = Mask::minXMargin | Mask::maxYMargin;
  content->addSubview(pinned);
  window->setContentSize({200, 50});
  EXPECT_EQ(pinned->frame(), (Rect{{182, 2}, {20, 26}}));
}

}  // namespace

}  // namespace view_test

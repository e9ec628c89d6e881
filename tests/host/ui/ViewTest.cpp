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

}  // namespace view_test

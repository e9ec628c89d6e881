// How scripts name the program's views: by text, tool tip, label or kind and number, in the windows
// front to back, never a hidden view or one that is no element.
#include <gtest/gtest.h>

#include "host/ui/Control.h"
#include "host/ui/ImageView.h"
#include "host/ui/PopUpButton.h"
#include "host/ui/StackView.h"
#include "host/ui/TextField.h"
#include "sim/runner/ViewTargets.h"
#include "support/DesktopFixture.h"

namespace view_targets_test {

namespace {

using host::gfx::Point;
using host::gfx::Rect;

class ViewTargetsTest : public testing_support::DesktopTest {
 protected:
  // A borderless window whose top-left corner is at (x, y) on screen, 400 × 200 points.
  std::shared_ptr<host::ui::View> window(double x, double y, int level) {
    auto made = std::make_shared<host::ui::Window>(host::ui::frameworkRectFromEventRect({{x, y}, {400, 200}}),
                                                   host::ui::WindowStyleMask::borderless,
                                                   host::ui::BackingStoreType::buffered, false);
    made->setContentView(std::make_shared<host::ui::View>(Rect{{0, 0}, {400, 200}}));
    made->level = level;
    made->orderFront();
    windows.push_back(made);
    return made->contentView();
  }
  // A view in `parent` whose bottom-left corner is at (x, y) of it, 20 × 10 points.
  template <typename V>
  std::shared_ptr<V> add(const std::shared_ptr<host::ui::View>& parent, double x, double y) {
    auto view = std::make_shared<V>();
    view->setFrame(Rect{{x, y}, {20, 10}});
    parent->addSubview(view);
    return view;
  }
  std::optional<Point> place(const std::string& text, int nth = 1) {
    return sim::viewTargetPlace(nullptr, sim::programWindowsFrontToBack(), text, nth);
  }

  std::vector<std::shared_ptr<host::ui::Window>> windows;
};

TEST_F(ViewTargetsTest, FindsElementsByTheirTextsInTheWindowsFrontToBack) {
  // Behind: a normal window ordered front last; in front: a floating one ordered front first.
  auto front = window(0, 0, 3);
  auto back = window(500, 0, 0);
  auto label = add<host::ui::TextField>(front, 0, 100);
  label->stringValue = "Name:";
  label->isEditable = false;
  auto named = add<host::ui::Button>(front, 40, 100);  // labelled "Name:", titled "OK"
  named->title = "OK";
  auto tipped = add<host::ui::Button>(front, 100, 100);  // no title: named by its tool tip
  tipped->toolTip = "Copy";
  auto hidden = add<host::ui::Button>(front, 200, 100);
  hidden->title = "Gone";
  hidden->setHidden(true);
  auto box = add<host::ui::View>(front, 0, 0);  // a plain view holding a button, like a row view
  box->setFrame({{0, 0}, {400, 50}});
  auto inBox = add<host::ui::Button>(box, 300, 20);
  inBox->toolTip = "Copy";
  auto image = add<host::ui::ImageView>(front, 150, 150);
  image->toolTip = "Picture";
  auto behind = add<host::ui::Button>(back, 0, 100);
  behind->title = "OK";
  auto label2 = add<host::ui::TextField>(back, 40, 100);
  label2->stringValue = "Other";
  label2->isEditable = false;

  // Centres in event coordinates: a window's top-left at (x, y), a view's bottom-left at (vx, vy).
  auto centre = [](double x, double y, double vx, double vy) { return Point{x + vx + 10, y + 200 - vy - 5}; };
  const std::tuple<std::string, int, std::optional<Point>> cases[] = {
      {"OK", 1, centre(0, 0, 40, 100)},   // its title, in the front window first
      {"OK", 2, centre(500, 0, 0, 100)},  // then the window behind
      {"OK", 3, std::nullopt},
      {"Name:", 1, centre(0, 0, 0, 100)},       // the label itself
      {"Name:", 2, centre(0, 0, 40, 100)},      // the button it labels
      {"Copy", 1, centre(0, 0, 100, 100)},      // a tool tip
      {"Copy", 2, centre(0, 0, 300, 20)},       // inside a plain view
      {"button 2", 1, centre(0, 0, 100, 100)},  // kind and number, the hidden one not counted
      {"button 3", 1, centre(0, 0, 300, 20)},
      {"button 1", 2, centre(500, 0, 0, 100)},  // numbers count within each window
      {"label 1", 2, centre(500, 0, 40, 100)},
      {"Gone", 1, std::nullopt},  // hidden
      {"button 4", 1, std::nullopt},
      {"Picture", 1, std::nullopt},  // image views are no elements
      {"OK", 0, std::nullopt},
  };
  for (const auto& [text, nth, expected] : cases) {
    const auto found = place(text, nth);
    ASSERT_EQ(found.has_value(), expected.has_value()) << text << " " << nth;
    if (expected) {
      EXPECT_EQ(*found, *expected) << text << " " << nth;
    }
  }
  // A window that takes no clicks is never searched; a level that changes later still orders them.
  windows[0]->ignoresMouseEvents = true;
  EXPECT_EQ(place("OK"), centre(500, 0, 0, 100));
  windows[0]->ignoresMouseEvents = false;
  windows[0]->level = -1;
  EXPECT_EQ(place("OK"), centre(500, 0, 0, 100));
}

// A view that answers its tool-tip areas with the names it was given, by user data.
class TippedView : public host::ui::View {
 public:
  std::vector<std::string> names;
  std::string stringForToolTip(long, Point, std::intptr_t userData) const override {
    return userData >= 1 && static_cast<std::size_t>(userData) <= names.size() ? names[userData - 1] : "";
  }
};

TEST_F(ViewTargetsTest, ToolTipAreasMatchByTheirToolTipsAfterTheirView) {
  auto front = window(0, 0, 0);
  auto flags = add<TippedView>(front, 0, 0);
  flags->setFrame({{10, 20}, {100, 40}});
  flags->names = {"Red", "Orange", "Red"};
  flags->addToolTipRect({{0, 0}, {20, 40}}, 1);
  flags->addToolTipRect({{20, 10}, {30, 20}}, 2);
  flags->addToolTipRect({{50, 0}, {20, 40}}, 3);
  auto inside = add<host::ui::Button>(flags, 80, 0);
  inside->toolTip = "Red";
  // The window's top-left is at (0, 0), 200 high; the view's bottom-left at (10, 20) of it.
  EXPECT_EQ(place("Orange"), (Point{10 + 35, 200 - 20 - 20}));
  EXPECT_EQ(place("Red", 2), (Point{10 + 60, 200 - 20 - 20}));
  EXPECT_EQ(place("Red", 3), (Point{10 + 90, 200 - 20 - 5}));  // then the views inside it
  flags->removeAllToolTips();
  EXPECT_EQ(place("Red"), (Point{10 + 90, 200 - 20 - 5}));
  flags->addToolTipRect({{20, 10}, {30, 20}}, 2);
  flags->setHidden(true);
  EXPECT_EQ(place("Orange"), std::nullopt);
}

}  // namespace

namespace {

TEST_F(ViewTargetsTest, NewKindsMatchByIdentifierSelectedTitleAndTheirKindInPrintOrder) {
  auto content = window(0, 0, 0);
  auto stack = std::make_shared<host::ui::StackView>(Rect{{0, 0}, {400, 200}});
  stack->orientation = host::ui::LayoutOrientation::vertical;
  stack->spacing = 0;
  content->addSubview(stack);
  auto field = std::make_shared<host::ui::TextField>();
  field->stringValue = "typed";
  auto popUp = std::make_shared<host::ui::PopUpButton>();
  popUp->addItemsWithTitles({"Root menu", "Work"});
  popUp->selectItemAtIndex(1);
  popUp->identifier = "P1";
  auto box = host::ui::Button::checkboxWithTitle("Keep", {}, "");
  // Arranged in another order than added: the stack's order counts.
  stack->addArrangedSubview(box);
  stack->addArrangedSubview(popUp);
  stack->addArrangedSubview(field);
  stack->addArrangedSubview(popUp);
  const double height = stack->fittingSize().height;
  stack->setFrame({{0, 200 - height}, {400, height}});  // at the top of the window
  content->layoutSubtreeIfNeeded();
  // Vertically from the top: the checkbox (16 high), the field (21.6), the pop-up (21).
  const std::tuple<std::string, std::optional<double>> cases[] = {
      {"Keep", 8},
      {"checkbox 1", 8},
      {"typed", 16 + 10.8},
      {"field 1", 26.8},
      {"Work", 37.6 + 10.5},
      {"P1", 48.1},
      {"popup 1", 48.1},
      {"Root menu", std::nullopt},
      {"button 1", std::nullopt},
      {"label 1", std::nullopt},
  };
  for (const auto& [text, y] : cases) {
    const auto found = place(text);
    ASSERT_EQ(found.has_value(), y.has_value()) << text;
    if (y) {
      EXPECT_NEAR(found->y, *y, 1e-9) << text;
    }
  }
}

}  // namespace

}  // namespace view_targets_test

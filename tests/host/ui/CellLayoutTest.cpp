// Cells laid out by constraints as launcher rows are: an icon and a title between the cell's edges,
// a title followed by a chain of buttons, and a centred label moved off the middle by a constant.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/ui/Control.h"
#include "host/ui/ImageView.h"
#include "host/ui/LayoutConstraint.h"
#include "host/ui/TableView.h"
#include "host/ui/TextField.h"

namespace cell_layout_test {

using host::gfx::Rect;
using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;
using host::ui::LayoutRelation;
using host::ui::View;
namespace ui = host::ui;

namespace {

// Lays out table cells of a fixed size and compares the resulting frames with sums worked out by
// hand. The tests pass their views through constrained, which puts them in the cell, and then
// activate constraints built by same, where both sides use one attribute, or by
// LayoutConstraint::make. The frames hold the results once layoutSubtreeIfNeeded has run, so that
// call stands between the activation and the checks.
template <typename T>
std::shared_ptr<T> constrained(std::shared_ptr<T> view, const std::shared_ptr<View>& cell) {
  // Left on, this would turn the view's own frame into constraints that compete with the ones a
  // test activates.
  view->translatesAutoresizingMaskIntoConstraints = false;
  cell->addSubview(view);
  return view;
}

// The constant is added to b's attribute, so an inset from a trailing edge is negative: -11 in a
// cell 279 wide puts the edge at 268.
std::shared_ptr<LayoutConstraint> same(const std::shared_ptr<View>& a, LayoutAttribute attribute,
                                       const std::shared_ptr<View>& b, double constant = 0) {
  return LayoutConstraint::make(a, attribute, b, attribute, constant);
}

TEST(CellLayout, AnIconAndATitleFillTheCellBetweenItsEdgesCentredVertically) {
  auto cell = std::make_shared<ui::TableCellView>(Rect{{0, 0}, {279, 34}});
  auto icon = constrained(std::make_shared<ui::ImageView>(), cell);
  auto title = constrained(ui::TextField::labelWithString("Documents"), cell);
  // A low priority for showing its full text lets the title give way when the 230 points between
  // its edges are too few.
  title->setContentCompressionResistancePriority(250, ui::LayoutOrientation::horizontal);
  LayoutConstraint::activate({
      same(icon, LayoutAttribute::leading, cell, 11),
      same(icon, LayoutAttribute::centerY, cell),
      LayoutConstraint::make(icon, LayoutAttribute::width, 20),
      LayoutConstraint::make(icon, LayoutAttribute::height, 20),
      LayoutConstraint::make(title, LayoutAttribute::leading, icon, LayoutAttribute::trailing, 7),
      same(title, LayoutAttribute::trailing, cell, -11),
      same(title, LayoutAttribute::centerY, cell),
  });
  cell->layoutSubtreeIfNeeded();
  // The y is (34 - 20) / 2 = 7. The title then starts at 11 + 20 + 7 = 38 and ends at 279 - 11 =
  // 268.
  EXPECT_EQ(icon->frame(), (Rect{{11, 7}, {20, 20}}));
  EXPECT_EQ(title->frame().minX(), 38);
  EXPECT_EQ(title->frame().maxX(), 268);
  EXPECT_EQ(title->frame().midY(), 17);
}

TEST(CellLayout, ATitleEndsWhereAChainOfButtonsAddedAfterItBegins) {
  auto cell = std::make_shared<ui::TableCellView>(Rect{{0, 0}, {279, 34}});
  auto title = constrained(ui::TextField::labelWithString("A very long volume name that will not fit"), cell);
  std::vector<std::shared_ptr<View>> buttons;
  for (double width : {22, 16, 16}) {
    auto button = constrained(std::make_shared<ui::Button>(), cell);
    LayoutConstraint::activate({LayoutConstraint::make(button, LayoutAttribute::width, width),
                                LayoutConstraint::make(button, LayoutAttribute::height, width),
                                same(button, LayoutAttribute::centerY, cell)});
    buttons.push_back(button);
  }
  // The chain hangs from the cell's trailing edge, so positions follow from the last button
  // backwards: 279 - 11 - 16 = 252, then 252 - 16 = 236, then 236 - 22 = 214. The title takes what
  // is left.
  LayoutConstraint::activate({
      same(title, LayoutAttribute::leading, cell, 38),
      LayoutConstraint::make(title, LayoutAttribute::trailing, buttons[0], LayoutAttribute::leading, -5),
      LayoutConstraint::make(buttons[0], LayoutAttribute::trailing, buttons[1], LayoutAttribute::leading, 0),
      LayoutConstraint::make(buttons[1], LayoutAttribute::trailing, buttons[2], LayoutAttribute::leading, 0),
      same(buttons[2], LayoutAttribute::trailing, cell, -11),
      same(title, LayoutAttribute::centerY, cell),
  });
  cell->layoutSubtreeIfNeeded();
  EXPECT_EQ(buttons[2]->frame(), (Rect{{252, 9}, {16, 16}}));
  EXPECT_EQ(buttons[1]->frame().minX(), 236);
  EXPECT_EQ(buttons[0]->frame(), (Rect{{214, 6}, {22, 22}}));
  EXPECT_EQ(title->frame().minX(), 38);
  // That is 171 points, set by its two edges and not by the length of the text.
  EXPECT_EQ(title->frame().width(), 214 - 5 - 38);
}

TEST(CellLayout, ACentredLabelMovesByItsConstantAndKeepsItsLeastWidth) {
  auto cell = std::make_shared<ui::TableCellView>(Rect{{0, 0}, {279, 28}});
  auto plus = constrained(ui::TextField::labelWithString("+"), cell);
  LayoutConstraint::activate({
      same(plus, LayoutAttribute::centerX, cell),
      same(plus, LayoutAttribute::centerY, cell, -3),
      LayoutConstraint::make(plus, LayoutAttribute::width, LayoutRelation::greaterThanOrEqual, 28),
  });
  cell->layoutSubtreeIfNeeded();
  // The label's own text asks for less than 28, so the lower bound decides the width.
  EXPECT_EQ(plus->frame().width(), 28);
  EXPECT_EQ(plus->frame().midX(), 139.5);
  // Counted downwards, the centre lies 3 points above the cell's middle; the cell runs upwards.
  EXPECT_EQ(plus->frame().midY(), 14 + 3);
}

}  // namespace

}  // namespace cell_layout_test

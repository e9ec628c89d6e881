#include <gtest/gtest.h>

#include "host/gfx/GraphicsContext.h"
#include "host/ui/Control.h"
#include "host/ui/StackView.h"

using host::gfx::Rect;
using host::gfx::Size;
using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;
using host::ui::LayoutOrientation;
using host::ui::LayoutRelation;
using host::ui::StackView;
using host::ui::View;

namespace {

std::shared_ptr<View> fixedView(double width, double height) {
  auto view = std::make_shared<View>();
  LayoutConstraint::activate({LayoutConstraint::make(view, LayoutAttribute::width, width),
                              LayoutConstraint::make(view, LayoutAttribute::height, height)});
  return view;
}

// A line of `count` 28-point squares with spacers between them (or around a single one) that share
// the spare width equally, each between two squares at least a point wide.
struct Line {
  std::shared_ptr<StackView> stack = std::make_shared<StackView>();
  std::vector<std::shared_ptr<View>> squares;
};

Line squaresLine(int count) {
  Line line;
  line.stack->spacing = 0;
  line.stack->edgeInsets = {0, 6, 0, 6};
  std::shared_ptr<View> firstSpacer;
  auto spacer = [&](bool atLeastOne) {
    auto view = std::make_shared<View>();
    if (atLeastOne)
      LayoutConstraint::make(view, LayoutAttribute::width, LayoutRelation::greaterThanOrEqual, 1)->setActive(true);
    if (firstSpacer)
      LayoutConstraint::make(view, LayoutAttribute::width, firstSpacer, LayoutAttribute::width, 0)->setActive(true);
    else
      firstSpacer = view;
    line.stack->addArrangedSubview(view);
  };
  if (count == 1) spacer(false);
  for (int i = 0; i < count; ++i) {
    if (i > 0) spacer(true);
    line.squares.push_back(fixedView(28, 28));
    line.stack->addArrangedSubview(line.squares.back());
  }
  if (count == 1) spacer(false);
  return line;
}

std::vector<double> lefts(const Line& line) {
  std::vector<double> out;
  for (const auto& square : line.squares) out.push_back(square->frame().minX());
  return out;
}

TEST(StackView, SpreadsFixedViewsEvenlyAndKeepsThemCentredWhenTheyDoNotFit) {
  struct Case {
    int count;
    double width;
    std::vector<double> lefts;
  } cases[] = {
      {3, 200, {6, 86, 166}},  // 52 points between squares
      {3, 98, {6, 35, 64}},    // exactly the fitting width: spacers of 1
      {3, 90, {2, 31, 60}},    // 8 points short: the spacers stay at 1, the squares overflow both ends
      {1, 100, {36}},          // alone, between two equal spacers
      {2, 40, {-8.5, 20.5}},   // 29 points short
      {6, 181, {4, 33, 62, 91, 120, 149}},
  };
  for (const auto& c : cases) {
    auto line = squaresLine(c.count);
    line.stack->setFrame({{0, 0}, {c.width, 40}});
    line.stack->layoutSubtreeIfNeeded();
    EXPECT_EQ(lefts(line), c.lefts) << c.count << " in " << c.width;
    for (const auto& square : line.squares) EXPECT_EQ(square->frame().minY(), 6) << "centred across";
  }
}

TEST(StackView, FittingSizeCountsInsetsSpacingAndMinimums) {
  EXPECT_EQ(squaresLine(6).stack->fittingSize(), (Size{185, 28}));
  EXPECT_EQ(squaresLine(1).stack->fittingSize(), (Size{40, 28}));

  // Two lines under each other, as wide as the stack, 2 points apart inside 2-point margins.
  auto column = std::make_shared<StackView>();
  column->orientation = LayoutOrientation::vertical;
  column->alignment = host::ui::StackViewAlignment::leading;
  column->spacing = 2;
  column->edgeInsets = {2, 0, 2, 0};
  auto first = squaresLine(4).stack, second = squaresLine(5).stack;
  for (const auto& line : {first, second}) {
    column->addArrangedSubview(line);
    LayoutConstraint::make(line, LayoutAttribute::width, column, LayoutAttribute::width, 0)->setActive(true);
  }
  EXPECT_EQ(column->fittingSize(), (Size{156, 62}));
  column->setFrame({{0, 0}, {200, 62}});
  column->layoutSubtreeIfNeeded();
  EXPECT_EQ(first->frame(), (Rect{{0, 2}, {200, 28}}));
  EXPECT_EQ(second->frame(), (Rect{{0, 32}, {200, 28}}));
  // Two points short: the lines keep their height and overflow both margins equally.
  column->setFrame({{0, 0}, {200, 60}});
  column->layoutSubtreeIfNeeded();
  EXPECT_EQ(first->frame(), (Rect{{0, 1}, {200, 28}}));
  EXPECT_EQ(second->frame(), (Rect{{0, 31}, {200, 28}}));
  column->setFrame({{0, 0}, {200, 62}});
  // A hidden line takes no room.
  first->setHidden(true);
  EXPECT_EQ(column->fittingSize(), (Size{156, 32}));
  column->layoutSubtreeIfNeeded();
  // The spare height goes to the line, which hugs its content no harder than the default.
  EXPECT_EQ(second->frame(), (Rect{{0, 2}, {200, 58}}));
}

TEST(StackView, SpareLengthGoesToTheLeastHuggingAndShortfallToTheLeastResisting) {
  auto stack = std::make_shared<StackView>();
  stack->spacing = 0;
  auto loose = std::make_shared<View>(), firm = std::make_shared<View>();
  for (const auto& view : {loose, firm}) {
    LayoutConstraint::make(view, LayoutAttribute::width, LayoutRelation::greaterThanOrEqual, 30)->setActive(true);
    stack->addArrangedSubview(view);
  }
  firm->setContentHuggingPriority(500, LayoutOrientation::horizontal);
  firm->setContentCompressionResistancePriority(100, LayoutOrientation::horizontal);
  stack->setFrame({{0, 0}, {100, 10}});
  stack->layoutSubtreeIfNeeded();
  EXPECT_EQ(loose->frame().width(), 70);
  EXPECT_EQ(firm->frame().width(), 30);
  // Neither gives up its minimum.
  stack->setFrame({{0, 0}, {50, 10}});
  stack->layoutSubtreeIfNeeded();
  EXPECT_EQ(loose->frame().width(), 30);
  EXPECT_EQ(firm->frame().width(), 30);
}

TEST(LayoutConstraint, AnAtLeastWidthRaisesWhatTheEqualitiesGave) {
  auto parent = std::make_shared<View>(Rect{{0, 0}, {100, 100}});
  auto child = std::make_shared<View>();
  child->translatesAutoresizingMaskIntoConstraints = false;
  parent->addSubview(child);
  // Activated before the equality, it still wins.
  LayoutConstraint::make(child, LayoutAttribute::height, LayoutRelation::greaterThanOrEqual, 30)->setActive(true);
  LayoutConstraint::make(child, LayoutAttribute::height, 20)->setActive(true);
  LayoutConstraint::make(child, LayoutAttribute::width, LayoutRelation::greaterThanOrEqual, 1)->setActive(true);
  parent->layoutSubtreeIfNeeded();
  EXPECT_EQ(child->frame().size, (Size{1, 30}));
}

TEST(Button, ADisabledButtonFadesItsImageUnlessToldNotTo) {
  struct Case {
    bool enabled;
    bool dims;
    double opacity;
  } cases[] = {{true, true, 1}, {false, true, 0.5}, {false, false, 1}};
  for (const auto& c : cases) {
    auto button = std::make_shared<host::ui::Button>(Rect{{0, 0}, {28, 28}});
    button->image = std::make_shared<host::gfx::Image>(host::gfx::Image::named("camera"));
    button->imagePosition = host::ui::ImagePosition::imageOnly;
    button->setEnabled(c.enabled);
    button->imageDimsWhenDisabled = c.dims;
    host::gfx::GraphicsContext context;
    button->displayInContext(context);
    double opacity = -1;
    for (const auto& op : context.operations())
      if (op.kind == host::gfx::DrawOperation::Kind::image) opacity = op.opacity;
    EXPECT_EQ(opacity, c.opacity) << c.enabled << c.dims;
  }
}

}  // namespace

/*
 * Lays out stack views at chosen sizes and compares the resulting frames and fitting sizes with
 * values worked out by hand. Small helpers build views whose lengths are set by constraints, and
 * each layout test then gives the outermost view a frame, runs layoutSubtreeIfNeeded and reads the
 * children's frames, which mean nothing before that pass. Fitting sizes need no frame and are
 * asked of the stack directly. Together the cases fix who gains spare length, who gives way when
 * room is short, and how minimums and caps limit both. Two tests step outside stacks: one on
 * constraints in a plain parent, one on the opacity a button draws its image with.
 */
#include <gtest/gtest.h>

#include "host/gfx/GraphicsContext.h"
#include "host/ui/Control.h"
#include "host/ui/StackView.h"
#include "host/ui/TextField.h"

namespace stack_view_test {

using host::gfx::Rect;
using host::gfx::Size;
using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;
using host::ui::LayoutOrientation;
using host::ui::LayoutRelation;
using host::ui::StackView;
using host::ui::View;

namespace {

// Both lengths are equalities, so a stack can neither stretch nor squeeze the view; when room runs
// out it has to overflow instead. No frame is set here, so the size arrives only with layout.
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
  // In order from left to right. The spacers are not kept here; only the stack holds them.
  std::vector<std::shared_ptr<View>> squares;
};

// The narrowest line is 12 points of insets, 28 for each square and 1 for each gap: three squares
// need 12 + 84 + 2 = 98. A single square has a spacer on either side with no minimum, so it can
// shrink to 12 + 28 = 40.
Line squaresLine(int count) {
  Line line;
  line.stack->spacing = 0;
  line.stack->edgeInsets = {0, 6, 0, 6};
  std::shared_ptr<View> firstSpacer;
  // The first spacer made becomes the reference, and each later one is tied to its width, which
  // makes them all equal without pairing neighbours. The reference is local to one call, so
  // separate lines never influence each other.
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

// Call it only after layout. The positions are in the stack's coordinates and may be negative when
// the squares overflow.
std::vector<double> lefts(const Line& line) {
  std::vector<double> out;
  for (const auto& square : line.squares) out.push_back(square->frame().minX());
  return out;
}

// Spare width is split among the spacers: at 200, the 188 inside the insets less 84 of squares
// leaves 104, or 52 for each of two gaps. A shortfall is halved over both ends: two squares need
// 69, so at 40 they are 29 short and the first starts at 6 - 14.5 = -8.5. These values are whole
// or half points, which doubles hold exactly, so the vectors can be compared with plain equality.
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
    // Nothing stretches the squares across the line: 28 points in a height of 40 leave 6 above and
    // 6 below.
    for (const auto& square : line.squares) EXPECT_EQ(square->frame().minY(), 6) << "centred across";
  }
}

TEST(StackView, FittingSizeCountsInsetsSpacingAndMinimums) {
  // Six squares and five gaps of 1: 12 + 168 + 5 = 185. The insets are horizontal only, so the
  // height is a square's own 28.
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
    // Leading alignment alone would let a line keep its own width; this equality makes it follow
    // the column. It also feeds the column's fitting width, which must suit the wider line.
    LayoutConstraint::make(line, LayoutAttribute::width, column, LayoutAttribute::width, 0)->setActive(true);
  }
  // The widths needed are 127 for four squares and 156 for five, and the larger counts. The height
  // is 2 + 28 + 2 + 28 + 2 = 62.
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
  // The spacing beside the hidden line goes as well: 2 + 28 + 2 = 32. The width stays 156 because
  // the five-square line is the one still showing.
  EXPECT_EQ(column->fittingSize(), (Size{156, 32}));
  column->layoutSubtreeIfNeeded();
  // The spare height goes to the line, which hugs its content no harder than the default.
  EXPECT_EQ(second->frame(), (Rect{{0, 2}, {200, 58}}));
}

// The minimums add up to 60, so a width of 100 leaves 40 spare, and all of it goes to the view
// that hugs less. At 50 the stack is 10 short; the low compression resistance of one view does not
// let it go under 30, so the two together run 10 points past the stack's length.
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

// The height is asked to equal 20 and to be at least 30, and ends at 30. The width has no equality
// at all, so its minimum alone lifts it to 1.
TEST(LayoutConstraint, AnAtLeastWidthRaisesWhatTheEqualitiesGave) {
  auto parent = std::make_shared<View>(Rect{{0, 0}, {100, 100}});
  auto child = std::make_shared<View>();
  // Leaves the child's frame to the constraints rather than to its autoresizing mask.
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
    // A value no case expects, so a button that draws no image fails the comparison. If several
    // images were drawn, the last one would count.
    double opacity = -1;
    for (const auto& op : context.operations())
      if (op.kind == host::gfx::DrawOperation::Kind::image) opacity = op.opacity;
    EXPECT_EQ(opacity, c.opacity) << c.enabled << c.dims;
  }
}

}  // namespace

namespace {

// Returns the same view so that calls can be nested inside each other or inside
// addArrangedSubview. The constraint is active at once and is not handed back, so it stays for the
// rest of the test.
std::shared_ptr<View> atMost(std::shared_ptr<View> view, LayoutAttribute attribute, double most) {
  LayoutConstraint::make(view, attribute, LayoutRelation::lessThanOrEqual, most)->setActive(true);
  return view;
}

std::shared_ptr<View> atLeast(std::shared_ptr<View> view, LayoutAttribute attribute, double least) {
  LayoutConstraint::make(view, attribute, LayoutRelation::greaterThanOrEqual, least)->setActive(true);
  return view;
}

// An "at most" length holds along a stack and across it, whatever the view's content or hugging
// asks, and the stack's fitting size counts the capped length.
TEST(StackView, AnAtMostLengthCapsAViewAlongAndAcrossTheStack) {
  // The spacing takes 10, and the other view has a minimum of 20 and hugs at 250. At 300, the 290
  // left exceed the minimums by 240: the capped view takes 70 to reach 100, and the remaining 170
  // bring the other to 190. At 150 the spare is 90, so the cap is reached again and 20 pass on,
  // giving 40. At 60 the minimums fit exactly.
  struct Case {
    const char* name;
    LayoutOrientation orientation;
    // The capped view: at least `least` and at most `most` along the stack, hugging as given.
    double least, most;
    host::ui::LayoutPriority hugging;
    double stackLength;
    double capped, other;  // the two views' lengths along the stack
  };
  const Case cases[] = {
      {"spare length goes past a capped view to the next least hugging", LayoutOrientation::horizontal, 30, 100, 100,
       300, 100, 190},
      {"the same, down a column", LayoutOrientation::vertical, 30, 100, 100, 300, 100, 190},
      {"spare within the cap stays with the least hugging", LayoutOrientation::horizontal, 30, 100, 100, 150, 100, 40},
      {"short of room, the cap changes nothing", LayoutOrientation::horizontal, 30, 100, 100, 60, 30, 20},
      {"a view that hugs harder grows only when the other cannot", LayoutOrientation::horizontal, 30, 100, 500, 300, 30,
       260},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The caps, minimums, hugging and measured lengths must all refer to the stack's own
    // direction, so one table can serve rows and columns.
    const auto along =
        c.orientation == LayoutOrientation::horizontal ? LayoutAttribute::width : LayoutAttribute::height;
    auto stack = std::make_shared<StackView>();
    stack->orientation = c.orientation;
    stack->spacing = 10;
    auto capped = atMost(atLeast(std::make_shared<View>(), along, c.least), along, c.most);
    capped->setContentHuggingPriority(c.hugging, c.orientation);
    auto other = atLeast(std::make_shared<View>(), along, 20);
    other->setContentHuggingPriority(250, c.orientation);
    stack->addArrangedSubview(capped);
    stack->addArrangedSubview(other);
    stack->setFrame(c.orientation == LayoutOrientation::horizontal ? Rect{{0, 0}, {c.stackLength, 20}}
                                                                   : Rect{{0, 0}, {20, c.stackLength}});
    stack->layoutSubtreeIfNeeded();
    const auto length = [&](const View& view) {
      return c.orientation == LayoutOrientation::horizontal ? view.frame().width() : view.frame().height();
    };
    EXPECT_EQ(length(*capped), c.capped);
    EXPECT_EQ(length(*other), c.other);
  }
}

TEST(StackView, AnAtMostWidthWrapsALabelAcrossAColumnAndCountsInItsFittingSize) {
  auto column = std::make_shared<StackView>();
  column->orientation = LayoutOrientation::vertical;
  column->alignment = host::ui::StackViewAlignment::leading;
  auto line = host::ui::TextField::labelWithString("A label whose one line runs on well past the cap");
  auto wrapping = host::ui::TextField::wrappingLabelWithString("A label whose lines wrap at the cap it is given");
  // Measured before the cap is attached, so these are the label's natural sizes. The check below
  // makes sure the cap really bites.
  const double lineWidth = line->fittingSize().width, lineHeight = line->fittingSize().height;
  ASSERT_GT(lineWidth, 120);
  column->addArrangedSubview(atMost(line, LayoutAttribute::width, 120));
  column->addArrangedSubview(atMost(wrapping, LayoutAttribute::width, 120));
  // Taken before any layout, so it has to foresee how high the second label becomes once wrapped
  // at 120. The last check compares that forecast with the frames layout gives.
  const auto fitting = column->fittingSize();
  EXPECT_EQ(fitting.width, 120);
  // Wider than it needs: the labels keep to the leading edge within their caps.
  column->setFrame({{0, 0}, {300, fitting.height}});
  column->layoutSubtreeIfNeeded();
  EXPECT_EQ(line->frame().width(), 120);
  EXPECT_EQ(line->frame().height(), lineHeight);
  // Lines break between words, so the wrapped text may be narrower than its cap.
  EXPECT_LE(wrapping->frame().width(), 120);
  EXPECT_GT(wrapping->frame().height(), 2 * lineHeight);
  EXPECT_EQ(fitting.height, lineHeight + column->spacing + wrapping->frame().height());
  // A cap wider than the content leaves the content's own width.
  auto narrow = std::make_shared<StackView>();
  narrow->orientation = LayoutOrientation::vertical;
  auto word = host::ui::TextField::labelWithString("Word");
  const double wordWidth = word->fittingSize().width;
  narrow->addArrangedSubview(atMost(word, LayoutAttribute::width, 500));
  EXPECT_EQ(narrow->fittingSize().width, wordWidth);
}

// The limit passes down through two nested stacks: a card of 316 caps the column at 300, which the
// row inside must respect. The fixed button and the one with a minimum keep 60 each, so the label
// is left with 300 - 120 - 20 = 160.
TEST(StackView, ARowTooWideForItsColumnIsSqueezedFromItsLeastResistingView) {
  // A column at most the card's width less 16, holding a row of a long label and two 60-point buttons.
  auto card = std::make_shared<StackView>();
  card->orientation = LayoutOrientation::vertical;
  card->alignment = host::ui::StackViewAlignment::leading;
  auto column = std::make_shared<StackView>();
  column->orientation = LayoutOrientation::vertical;
  column->alignment = host::ui::StackViewAlignment::leading;
  card->addArrangedSubview(column);
  LayoutConstraint::make(column, LayoutAttribute::width, LayoutRelation::lessThanOrEqual, card, LayoutAttribute::width,
                         -16)
      ->setActive(true);
  auto row = std::make_shared<StackView>();
  row->spacing = 10;
  auto label = host::ui::TextField::labelWithString("A name long enough to push anything after it out of view");
  label->setContentCompressionResistancePriority(250, LayoutOrientation::horizontal);
  auto first = fixedView(60, 20), second = atLeast(std::make_shared<View>(), LayoutAttribute::width, 60);
  // The vector type is spelled out because the label is a text field pointer; a bare braced list
  // of mixed pointer types would not compile.
  for (const auto& view : std::vector<std::shared_ptr<View>>{label, first, second}) row->addArrangedSubview(view);
  column->addArrangedSubview(row);
  // If the row fitted in 300 anyway, the checks below would not exercise any squeezing.
  ASSERT_GT(row->fittingSize().width, 300);

  card->setFrame({{0, 0}, {316, 100}});
  card->layoutSubtreeIfNeeded();
  EXPECT_EQ(column->frame().width(), 300);
  EXPECT_EQ(row->frame().width(), 300);
  EXPECT_EQ(label->frame().width(), 300 - 2 * 60 - 2 * 10);
  // The last button ends exactly at the row's edge, so nothing was pushed out of view.
  EXPECT_EQ(second->frame().maxX(), 300);
  // With room to spare, nothing is squeezed and the column keeps to its content's width.
  card->setFrame({{0, 0}, {1000, 100}});
  card->layoutSubtreeIfNeeded();
  // The column's width is only capped, at 984 here, so it does not stretch to fill the card.
  EXPECT_EQ(column->frame().width(), row->fittingSize().width);
  EXPECT_EQ(label->frame().width(), label->fittingSize().width);
}

}  // namespace

}  // namespace stack_view_test

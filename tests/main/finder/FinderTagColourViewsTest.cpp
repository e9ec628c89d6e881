/*
 * Pins down the two colour pickers for tags, one a horizontal row of circles and one a column of
 * titled entries, and the badge picture both draw. Hit tests go through a recorder that turns the
 * views' callbacks into short strings, so a table of points can be compared with a table of
 * expected calls. Drawing tests replay a view into a graphics context and describe its operations
 * as text, or rasterise them and sample pixels. The expected labels run 6, 7, 5, 2, 4, 3, 1 from
 * the first position to the last, and that order comes from the menu's own entry table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/gfx/GraphicsContext.h"
#include "host/gfx/Rasteriser.h"
#include "host/ui/Window.h"
#include "main/finder/FinderTagColourColumnView.h"
#include "main/finder/FinderTagColourRowView.h"
#include "main/finder/TagBadgeImage.h"
#include "main/menu/FinderTagsMenu.h"
#include "support/Drawing.h"

namespace finder_tag_colour_views_test {

using host::gfx::Color;
using host::gfx::DrawOperation;
using host::gfx::Point;
using host::gfx::Rect;
using namespace velmora;

namespace {

// What a view reported, one line a callback: "choose LABEL was|new [adjust]" or "option LABEL".
template <typename View>
struct Recorder {
  // Shared ownership lets a test put the same view into a window's view tree and go on inspecting
  // it here.
  std::shared_ptr<View> view;
  std::vector<std::string> calls;

  // Both callbacks capture this recorder by address, so a copied or moved recorder would leave the
  // view writing to the old one. The tests therefore build it in place as a local variable.
  explicit Recorder(Rect frame) : view(std::make_shared<View>(frame)) {
    view->onChooseMultiple = [this](int label, bool wasSelected, bool adjust) {
      calls.push_back("choose " + std::to_string(label) + (wasSelected ? " was" : " new") + (adjust ? " adjust" : ""));
    };
    view->onOptionChoose = [this](int label) { calls.push_back("option " + std::to_string(label)); };
  }
  // Clearing the calls first ties the answer to this one press. A result of "-" means that no
  // callback ran, which is how the tables below spell a miss.
  std::string at(Point point, bool adjust = false) {
    calls.clear();
    view->chooseAtPoint(adjust, point);
    return calls.empty() ? "-" : calls.front();
  }
};

// Takes name, label and colour from the menu's table in its own order, so the column under test
// shows the same sequence as the menu: label 6 in band 0, label 7 in band 1 and so on.
std::vector<FinderTagColourColumnView::Entry> tableEntries() {
  std::vector<FinderTagColourColumnView::Entry> entries;
  for (const auto& entry : finderTagMenuEntries()) entries.push_back({entry.name, entry.label, entry.colour});
  return entries;
}

TEST(FinderTagColourRowView, ChoosesTheCircleUnderThePointAndTogglesItAtOnce) {
  // 126 wide: seven slots of 16.57 points from x 5; the outer 5 points belong to the outer circles.
  Recorder<FinderTagColourRowView> row({{0, 0}, {126, 32}});
  // The slot width is (126 − 10) / 7 = 16.57, so the first boundary lies at 5 + 16.57 = 21.57: x
  // 21.5 still gives label 6 and x 21.7 gives label 7. For x 63, (63 − 5) / 16.57 = 3.5 falls in
  // slot 3, label 2. The left edge at 0 counts as inside, while the right edge at 126 and the top
  // edge at 32 do not.
  struct Case {
    Point at;
    const char* call;
  } cases[] = {
      {{2, 16}, "choose 6 new"},
      {{0, 0}, "choose 6 new"},
      {{21.5, 16}, "choose 6 new"},
      {{21.7, 16}, "choose 7 new"},
      {{63, 31.9}, "choose 2 new"},
      {{124, 16}, "choose 1 new"},
      {{125.9, 5}, "choose 1 new"},
      {{126, 16}, "-"},
      {{60, 32}, "-"},
      {{-0.1, 16}, "-"},
  };
  for (const auto& c : cases) {
    // Each press toggles the set, so without this reset the second press on label 6 would report
    // "was" instead of "new".
    row.view->selectedLabelNumbers.clear();
    EXPECT_EQ(row.at(c.at), c.call) << c.at.x << "," << c.at.y;
  }
  // Starts with label 6 selected and the display flag lowered, so that the flag seen after the
  // press can only have been raised by that press.
  row.view->selectedLabelNumbers = {6};
  row.view->setNeedsDisplay(false);
  EXPECT_EQ(row.at({2, 16}, true), "choose 6 was adjust");
  EXPECT_TRUE(row.view->selectedLabelNumbers.empty());
  EXPECT_TRUE(row.view->needsDisplay());
  // The second press finds the label already removed by the first. The callback reports the state
  // before the press, hence "new", while the set afterwards holds 6 again.
  EXPECT_EQ(row.at({2, 16}), "choose 6 new");
  EXPECT_EQ(row.view->selectedLabelNumbers, (std::set<int>{6}));
}

TEST(FinderTagColourRowView, ToolTipAreasFollowTheSizeAndTheWindow) {
  // A view of no width has no slots to describe, so it registers no areas. Its intrinsic size is
  // still the full 126 by 32.
  Recorder<FinderTagColourRowView> row({{0, 0}, {0, 32}});
  EXPECT_TRUE(row.view->toolTipAreas().empty());
  EXPECT_EQ(row.view->intrinsicContentSize(), (host::gfx::Size{126, 32}));
  EXPECT_FALSE(row.view->isFlipped());
  // At 150 points each slot is (150 − 10) / 7 = 20 wide, so the areas start at 5, 25, 45 and so
  // on. Whole numbers matter here because the strings below cut the coordinates down to integers.
  row.view->setFrame({{0, 0}, {150, 32}});
  std::vector<std::string> areas;
  for (const auto& area : row.view->toolTipAreas())
    areas.push_back(row.view->stringForToolTip(area.tag, {}, area.userData) + " " +
                    std::to_string(static_cast<int>(area.rect.minX())) + "+" +
                    std::to_string(static_cast<int>(area.rect.width())) + "x" +
                    std::to_string(static_cast<int>(area.rect.height())));
  EXPECT_EQ(areas, (std::vector<std::string>{"Red 5+20x32", "Orange 25+20x32", "Yellow 45+20x32", "Green 65+20x32",
                                             "Blue 85+20x32", "Purple 105+20x32", "Grey 125+20x32"}));
  // The names are looked up by tag, so this store has to shrink and grow with the areas. More than
  // seven would mean that names from an earlier layout were left behind.
  EXPECT_EQ(row.view->toolTipNames.size(), 7u);
  // Moving into a window lays them out again rather than adding more.
  auto window = std::make_shared<host::ui::Window>(Rect{{0, 0}, {200, 100}}, host::ui::WindowStyleMask::borderless,
                                                   host::ui::BackingStoreType::buffered, false);
  window->setContentView(std::make_shared<host::ui::View>(Rect{{0, 0}, {200, 100}}));
  window->contentView()->addSubview(row.view);
  EXPECT_EQ(row.view->toolTipAreas().size(), 7u);
  EXPECT_EQ(row.view->toolTipNames.size(), 7u);
  // A tag that belongs to no area yields an empty string rather than some other circle's name.
  EXPECT_EQ(row.view->stringForToolTip(999, {}, 0), "");
}

TEST(FinderTagColourRowView, AnOptionPressPinsWhereAPlainPressToggles) {
  auto window = std::make_shared<host::ui::Window>(Rect{{0, 0}, {300, 100}}, host::ui::WindowStyleMask::borderless,
                                                   host::ui::BackingStoreType::buffered, false);
  window->setContentView(std::make_shared<host::ui::View>(Rect{{0, 0}, {300, 100}}));
  Recorder<FinderTagColourRowView> row({{10, 10}, {126, 32}});
  window->contentView()->addSubview(row.view);
  host::ui::Event press;
  press.type = host::ui::EventType::leftMouseDown;
  // The view starts at window x 10, so this is x 30 inside it: (30 − 5) / 16.57 = 1.5, slot 1,
  // label 7.
  press.locationInWindow = {10 + 30, 20};  // Orange
  press.modifierFlags = host::ui::EventModifierFlags::option;
  row.view->mouseDown(press);
  // Beyond the view an Option-press still names the nearest circle.
  press.locationInWindow = {400, 20};
  row.view->mouseDown(press);
  EXPECT_EQ(row.calls, (std::vector<std::string>{"option 7", "option 1"}));
  // An Option-press only reports the label. The selection stays as it was, which is why the plain
  // press further down still says "new" for the same circle.
  EXPECT_TRUE(row.view->selectedLabelNumbers.empty());
  row.calls.clear();
  press.modifierFlags = 0;
  press.locationInWindow = {10 + 30, 20};
  row.view->mouseDown(press);
  EXPECT_EQ(row.calls, (std::vector<std::string>{"choose 7 new"}));
}

TEST(FinderTagColourColumnView, ChoosesByBandsFromTheTop) {
  Recorder<FinderTagColourColumnView> column({{0, 0}, {126, 184}});
  column.view->entries = tableEntries();
  EXPECT_TRUE(column.view->isFlipped());
  // The bands begin 8 points from the top and are 24 high, so seven of them end at 8 + 7 × 24 =
  // 176, leaving 8 points below. A band owns its upper edge and not its lower one: y 31.9 is label
  // 6 and y 32 is label 7. Across, x 0 is inside and x 126 is outside.
  struct Case {
    Point at;
    const char* call;
  } cases[] = {
      {{60, 7.9}, "-"},
      {{0, 8}, "choose 6 new"},
      {{125.9, 31.9}, "choose 6 new"},
      {{60, 32}, "choose 7 new"},
      {{60, 175.9}, "choose 1 new"},
      {{60, 176}, "-"},
      {{126, 60}, "-"},
      {{60, 184}, "-"},
  };
  for (const auto& c : cases) {
    column.view->selectedLabelNumbers.clear();
    EXPECT_EQ(column.at(c.at), c.call) << c.at.x << "," << c.at.y;
  }
  // Band 2 starts at 8 + 2 × 24 = 56 and spans the full width of the view.
  EXPECT_EQ(column.view->entryRect(2), (Rect{{0, 56}, {126, 24}}));
  // For y 60, (60 − 8) / 24 = 2.17 falls in band 2, which is label 5. It was selected before the
  // press, so the call says "was".
  column.view->selectedLabelNumbers = {5};
  EXPECT_EQ(column.at({60, 60}, true), "choose 5 was adjust");

  // A column of two entries ends after its second band.
  column.view->entries.resize(2);
  EXPECT_EQ(column.at({60, 60}), "-");
}

TEST(FinderTagColourColumnView, AnOptionPressPinsTheEntryUnderIt) {
  auto window = std::make_shared<host::ui::Window>(Rect{{0, 0}, {300, 300}}, host::ui::WindowStyleMask::borderless,
                                                   host::ui::BackingStoreType::buffered, false);
  window->setContentView(std::make_shared<host::ui::View>(Rect{{0, 0}, {300, 300}}));
  Recorder<FinderTagColourColumnView> column({{0, 0}, {126, 184}});
  column.view->entries = tableEntries();
  window->contentView()->addSubview(column.view);
  host::ui::Event press;
  press.modifierFlags = host::ui::EventModifierFlags::option;
  // Window y runs upwards: 184 − 20 = band 0, 184 − 180 = below the last band, 184 − 4 = above the first.
  for (double y : {164.0, 4.0}) {
    press.locationInWindow = {60, y};
    column.view->mouseDown(press);
  }
  // Only the press in band 0 is reported. Below the last band an Option-press names nothing,
  // unlike in the row, where a point beyond the end goes to the nearest circle.
  EXPECT_EQ(column.calls, (std::vector<std::string>{"option 6"}));
  // Above the first band an Option-press is an ordinary press, which chooses nothing there.
  press.locationInWindow = {60, 180};
  column.view->mouseDown(press);
  EXPECT_EQ(column.calls.size(), 1u);
  press.modifierFlags = 0;
  // Window y 140 is 184 − 140 = 44 from the top, and (44 − 8) / 24 = 1.5 is band 1, label 7.
  press.locationInWindow = {60, 140};
  column.view->mouseDown(press);
  EXPECT_EQ(column.calls.back(), "choose 7 new");
}

std::string colourWithoutAlpha(const Color& colour) {
  const auto name = testing_support::colourName(colour);
  // When the name has no '@', find returns npos and substr keeps the whole name.
  return name.substr(0, name.find('@'));
}

// The drawing of a view: a glow as "glow X,Y R0-R1 COLOUR", a badge as "badge X,Y WxH @ALPHA" (the
// alpha its glyph is drawn at), anything else by its kind and place.
std::vector<std::string> drawing(host::ui::View& view) {
  host::gfx::GraphicsContext context;
  view.displayInContext(context);
  std::vector<std::string> lines;
  // A stream prints six significant digits by default, so 14.642857 appears as 14.6429 in the
  // expected strings. Changing the precision would change all of them.
  auto number = [](double value) {
    std::ostringstream out;
    out << value;
    return out.str();
  };
  for (const auto& op : context.operations()) {
    if (op.kind == DrawOperation::Kind::radialGradient) {
      std::string stops;
      // Each gradient stop must carry an explicit alpha, because the override is dereferenced
      // without a check. The location and alpha pairs make the falloff of the glow part of the
      // comparison.
      for (const auto& stop : op.gradient->stops)
        stops += " " + number(stop.location) + ":" + number(*stop.color.alphaOverride());
      lines.push_back("glow " + number(op.startCenter.x) + "," + number(op.startCenter.y) + " " +
                      number(op.startRadius) + "-" + number(op.endRadius) + " " +
                      colourWithoutAlpha(op.gradient->stops.front().color) + stops);
    } else if (op.kind == DrawOperation::Kind::image) {
      // The badge is an image with a drawing of its own, so its operations are unpacked to reach
      // the alpha of the first one, the glyph. An image without operations is shown as @-1. The
      // word "faded" would reveal that the whole image, ring included, was drawn at reduced
      // opacity.
      const auto badge = host::gfx::drawingOfImage(*op.image, false);
      const double alpha = badge.empty() ? -1 : badge.front().alpha;
      lines.push_back("badge " + number(op.rect.minX()) + "," + number(op.rect.minY()) + " " + number(op.rect.width()) +
                      "x" + number(op.rect.height()) + " @" + number(alpha) + (op.opacity == 1 ? "" : " faded"));
    } else if (op.kind == DrawOperation::Kind::text) {
      lines.push_back("title \"" + op.text + "\" " + number(op.rect.minX()) + "," + number(op.rect.minY()) + " " +
                      testing_support::fontName(*op.font) + " " + testing_support::colourName(*op.color));
    } else {
      lines.push_back("other");
    }
  }
  return lines;
}

TEST(FinderTagViewsDrawing, TheRowGlowsBehindSelectedColoursAndFadesTheOthers) {
  // The width of 145 gives slots of (145 − 10) / 7 = 19.2857 points. A badge is 20 wide and
  // centred on its slot, so the first one starts at 14.64 − 10 = 4.64, and at 16 − 10 = 6
  // vertically.
  auto row = std::make_shared<FinderTagColourRowView>(Rect{{0, 0}, {145, 32}});
  for (const auto& entry : finderTagMenuEntries()) row->circleStrings.push_back(tagCircleString(entry.name));
  row->circleStrings[5].clear();  // a position without a glyph draws no badge
  // Labels 6 and 2 sit in slots 0 and 3, whose centres are 14.64 and 5 + 3.5 × 19.2857 = 72.5.
  // Both glows are expected ahead of all badges, so no glow can cover a neighbouring circle.
  row->selectedLabelNumbers = {6, 2};
  // Slots of 19.2857 points from x 5: centres at 14.64, 33.93 and so on.
  EXPECT_EQ(drawing(*row), (std::vector<std::string>{
                               "glow 14.6429,16 0-20 systemRed 0:0.9 0.3:0.72 0.5:0.4 0.72:0.14 0.9:0.025 1:0",
                               "glow 72.5,16 0-20 systemGreen 0:0.9 0.3:0.72 0.5:0.4 0.72:0.14 0.9:0.025 1:0",
                               "badge 4.64286,6 20x20 @1", "badge 23.9286,6 20x20 @0.43", "badge 43.2143,6 20x20 @0.43",
                               "badge 62.5,6 20x20 @1", "badge 81.7857,6 20x20 @0.43", "badge 120.357,6 20x20 @0.43"}));
}

TEST(FinderTagViewsDrawing, TheColumnDrawsBadgesAndTitlesInBands) {
  auto column = std::make_shared<FinderTagColourColumnView>(Rect{{0, 0}, {126, 184}});
  column->entries = tableEntries();
  // A title that differs from the colour's plain name shows that the column draws the entry's own
  // text.
  column->entries[0].title = "Red, Urgent";
  column->entries.resize(3);
  // Label 7 is in band 1, from y 32 to 56, so its glow is centred at y 44, its badge starts at 34
  // and its title at 36. The glow comes first in the list, even before the badge of band 0.
  column->selectedLabelNumbers = {7};
  EXPECT_EQ(drawing(*column), (std::vector<std::string>{
                                  "glow 24,44 0-20 systemOrange 0:0.9 0.3:0.72 0.5:0.4 0.72:0.14 0.9:0.025 1:0",
                                  "badge 14,10 20x20 @0.43",
                                  "title \"Red, Urgent\" 42,12 menu13 label",
                                  "badge 14,34 20x20 @1",
                                  "title \"Orange\" 42,36 menu13 label",
                                  "badge 14,58 20x20 @0.43",
                                  "title \"Yellow\" 42,60 menu13 label",
                              }));
}

TEST(FinderTagViewsDrawing, TheBadgeRingsItsGlyphByAppearanceAndAlpha) {
  struct Case {
    host::ui::AppearanceName appearance;
    double alpha;
    double glyphAlpha, lineWidth;
    Color ring;
  } cases[] = {
      {host::ui::AppearanceName::aqua, 1.0, 1.0, 1.25, Color::rgb(0, 0, 0, 0.82)},
      {host::ui::AppearanceName::aqua, 0.43, 0.43, 0.5, Color::rgb(0, 0, 0, 0.5)},
      {host::ui::AppearanceName::darkAqua, 1.0, 1.0, 1.25, Color::rgb(1, 1, 1, 1.0)},
      {host::ui::AppearanceName::darkAqua, 0.43, 0.43, 0.5, Color::rgb(1, 1, 1, 0.72)},
      {host::ui::AppearanceName::aqua, 3.0, 1.0, 1.25, Color::rgb(0, 0, 0, 0.82)},
      {host::ui::AppearanceName::darkAqua, -1.0, 0.0, 0.5, Color::rgb(1, 1, 1, 0.72)},
  };
  for (const auto& c : cases) {
    const auto badge = makeTagBadgeImage("\U0001F534", c.appearance, c.alpha);
    EXPECT_EQ(badge.size, (host::gfx::Size{24, 24}));
    EXPECT_FALSE(badge.isTemplate);
    const auto ops = host::gfx::drawingOfImage(badge, false);
    // Stops the test here when the count is wrong, because the lines below index both operations.
    ASSERT_EQ(ops.size(), 2u) << c.alpha;
    EXPECT_EQ(ops[0].kind, DrawOperation::Kind::text);
    EXPECT_EQ(ops[0].text, "\U0001F534");
    EXPECT_EQ(testing_support::fontName(*ops[0].font), "system14");
    EXPECT_DOUBLE_EQ(ops[0].alpha, c.glyphAlpha) << c.alpha;
    const double width = host::gfx::Font::systemFont(14).widthOfString("\U0001F534");
    const double height = host::gfx::Font::systemFont(14).lineHeight();
    // The glyph is centred in the 24 point square and then rounded down to whole points. The
    // expected place is worked out from the font's own measurements, so it holds whatever size the
    // glyph has.
    EXPECT_EQ(ops[0].rect.origin, (Point{std::floor((24 - width) / 2), std::floor((24 - height) / 2)}));
    EXPECT_EQ(ops[1].kind, DrawOperation::Kind::strokePath);
    // A ring 17 points across is centred in 24 when it starts at (24 − 17) / 2 = 3.5.
    EXPECT_EQ(ops[1].path->bounds(), (Rect{{3.5, 3.5}, {17, 17}}));
    EXPECT_DOUBLE_EQ(ops[1].path->lineWidth, c.lineWidth) << c.alpha;
    EXPECT_EQ(*ops[1].color, c.ring) << c.alpha;
    EXPECT_DOUBLE_EQ(ops[1].alpha, 1.0);
  }
}

// What a person sees: each circle painted in its colour, in both appearances, whether its tag is on
// or off (an off circle fades towards the menu behind it). A circle painted as a box of hex digits
// leaves a pale centre.
TEST(FinderTagViewsDrawing, TheRowPaintsEachCircleInItsColour) {
  // The colours of the emoji circles, from red to the white circle of grey, and the menu's light and
  // dark material behind them.
  const host::gfx::Pixel circles[] = {{244, 67, 54, 255},  {255, 152, 0, 255},  {253, 216, 53, 255},
                                      {124, 179, 66, 255}, {30, 136, 229, 255}, {171, 71, 188, 255},
                                      {236, 236, 236, 255}};
  for (const bool dark : {false, true}) {
    auto row = std::make_shared<FinderTagColourRowView>(Rect{{0, 0}, {126, 32}});
    for (const auto& entry : finderTagMenuEntries()) row->circleStrings.push_back(tagCircleString(entry.name));
    row->selectedLabelNumbers = {6, 5, 2, 3};  // red, yellow, green and purple on
    row->setAppearance(dark ? host::ui::AppearanceName::darkAqua : host::ui::AppearanceName::aqua);
    // The background is chosen together with the appearance, since a faded circle mixes with it
    // and the expected colours below are computed from the same value.
    const Color behind = dark ? Color::calibratedWhite(0.16, 1) : Color::calibratedWhite(0.95, 1);
    host::gfx::GraphicsContext context;
    context.darkAppearance = dark;
    context.flipVertically(32);
    row->displayInContext(context);
    // Two pixels a point make a picture of 252 by 64, so pixel row 32 used below runs through the
    // middle of the circles.
    host::gfx::Rasteriser rasteriser({126, 32}, 2, behind);
    rasteriser.paint(context.operations());
    // A glyph the rasteriser cannot paint would otherwise show up only as a puzzling colour
    // mismatch.
    EXPECT_TRUE(rasteriser.missingGlyphTexts().empty());
    const auto picture = rasteriser.bitmap();
    const auto back = behind.resolved(dark);
    for (std::size_t i = 0; i < 7; ++i) {
      SCOPED_TRACE(std::to_string(i) + (dark ? " dark" : " light"));
      const bool on = row->selectedLabelNumbers.contains(row->labelNumbers[i]);
      // An off circle is drawn at 0.43 over the material.
      const double a = on ? 1 : 0.43;
      // Circle channels run from 0 to 255 and the material's from 0 to 1, hence the factor. A grey
      // circle that is off over a material of 0.16 gives 0.43 × 236 + 0.57 × 0.16 × 255, about
      // 125. For a circle that is on, a is 1 and the material drops out.
      auto mix = [&](int circle, double material) { return a * circle + (1 - a) * material * 255; };
      const double expected[] = {mix(circles[i].red, back.red), mix(circles[i].green, back.green),
                                 mix(circles[i].blue, back.blue)};
      // The same slot arithmetic as in the view: circle 0 has its centre at 5 + 0.5 × 16.57 =
      // 13.29 points, which is pixel 27 at two pixels a point.
      const double centre = 5 + (static_cast<double>(i) + 0.5) * (116.0 / 7);
      const auto pixel = picture.pixel(static_cast<int>(std::lround(2 * centre)), 32);
      // A tolerance of 40 leaves room for shading and still tells a circle from the menu: the red
      // circle's blue channel is 54, while the light material is about 242.
      EXPECT_NEAR(pixel.red, expected[0], 40);
      EXPECT_NEAR(pixel.green, expected[1], 40);
      EXPECT_NEAR(pixel.blue, expected[2], 40);
    }
  }
}

TEST(FinderTagColourRowView, ShowsThePointingHandOverTheRow) {
  auto row = std::make_shared<FinderTagColourRowView>(Rect{{0, 0}, {126, 32}});
  row->resetCursorRects();
  ASSERT_EQ(row->cursorRects().size(), 1u);
  // The one cursor area covers the whole view, including the outer 5 points at either end, which
  // also accept presses.
  EXPECT_EQ(row->cursorRects()[0].rect, (Rect{{0, 0}, {126, 32}}));
  EXPECT_EQ(row->cursorRects()[0].cursor, host::ui::Cursor::pointingHand());
}

}  // namespace

}  // namespace finder_tag_colour_views_test

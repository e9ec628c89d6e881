// The Dock icon's faces: names, the geometry of plate, ticks, hands, emblem and tiles, and what each
// face records when drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "host/gfx/GraphicsContext.h"
#include "main/app/ClockFaces.h"
#include "support/Drawing.h"

namespace clock_faces_test {

using host::gfx::Color;
using host::gfx::DrawOperation;
using host::gfx::LineCap;
using host::gfx::Point;
using host::gfx::Rect;
using velmora::ClockFace;

namespace {

// The literal coordinates in the tests below hold for this 128-point square and its centre at
// 64,64. Changing the square means working all of them out again.
const Rect kBounds{{0, 0}, {128, 128}};
const Point kCentre{64, 64};
// Expected coordinates are written to four decimals, such as 102.1051, so exact comparison would
// fail on the rounding.
constexpr double kTolerance = 1e-3;

void expectPoint(Point actual, Point expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

// drawClockFace takes no context and draws into the current one, so the scope must be open before
// the call. The operations are returned by value and stay usable after the context is gone.
std::vector<DrawOperation> record(ClockFace face, bool dark, const velmora::ClockTime& time) {
  host::gfx::GraphicsContext context;
  host::gfx::GraphicsContext::CurrentScope scope(context);
  velmora::drawClockFace(face, kBounds, dark, time);
  return context.operations();
}

// Gives one line for each operation in drawing order, so an index into the lines is also an index
// into the operations.
std::vector<std::string> describeAll(const std::vector<DrawOperation>& operations) {
  std::vector<std::string> lines;
  for (const auto& op : operations) lines.push_back(testing_support::describe(op));
  return lines;
}

// The stored name and the menu title are separate texts: launcherSolid is shown as "Solid". The
// table must follow the order of kAllClockFaces, because both are walked with one index.
TEST(ClockFace, NamesTitlesAndKinds) {
  struct Case {
    ClockFace face;
    const char* name;
    const char* title;
    bool clock;
  };
  const Case cases[] = {{ClockFace::digital, "digital", "Digital", true},
                        {ClockFace::analogue, "analogue", "Analogue", true},
                        {ClockFace::velmora, "velmora", "Velmora", true},
                        {ClockFace::launcherSolid, "launcherSolid", "Solid", false},
                        {ClockFace::launcherGlass, "launcherGlass", "Glass", false}};
  // Stops the test on a different count, since the loop would otherwise index past the end of
  // kAllClockFaces or miss a face.
  ASSERT_EQ(std::size(cases), velmora::kAllClockFaces.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(velmora::kAllClockFaces[i], c.face);
    EXPECT_STREQ(velmora::toString(c.face), c.name);
    EXPECT_STREQ(velmora::dockMenuTitle(c.face), c.title);
    EXPECT_EQ(velmora::isClockFace(c.face), c.clock) << c.name;
    EXPECT_EQ(velmora::clockFaceFromString(c.name), c.face);
  }
  // Parsing needs an exact match: a capital, a shortened name or a space at either end gives no
  // face.
  for (const char* text : {"", "Digital", "analog", "launcherglass", " digital", "digital "})
    EXPECT_FALSE(velmora::clockFaceFromString(text)) << '"' << text << '"';
}

// Launcher faces need no timer. Faces with hands fire every second, and the digital face fires
// every 60 seconds, starting on a whole minute so that its text changes with the clock.
TEST(ClockFace, TimerSchedules) {
  using host::core::Date;
  // The fraction in 1000.25 shows that faces with hands start one full second from now, at
  // 1001.25, and are not moved to a whole second.
  const Date now(1000.25), minute(1059);
  struct Case {
    ClockFace face;
    std::optional<Date> nextMinute;
    std::optional<velmora::ClockTimerSchedule> expected;
  };
  const Case cases[] = {
      {ClockFace::launcherGlass, minute, std::nullopt},
      {ClockFace::launcherSolid, minute, std::nullopt},
      {ClockFace::analogue, minute, velmora::ClockTimerSchedule{Date(1001.25), 1}},
      {ClockFace::velmora, std::nullopt, velmora::ClockTimerSchedule{Date(1001.25), 1}},
      {ClockFace::digital, minute, velmora::ClockTimerSchedule{minute, 60}},
      // No next whole minute from the calendar: a minute from now.
      {ClockFace::digital, std::nullopt, velmora::ClockTimerSchedule{Date(1060.25), 60}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(velmora::clockTimerSchedule(c.face, now, c.nextMinute), c.expected) << velmora::toString(c.face);
}

// The outer plate is inset by 11 on each side (11 + 106 = 117 = 128 - 11) and the dial by 18,
// which leaves a rim 7 wide between them.
TEST(ClockFaceGeometry, PlateAndDial) {
  const auto plate = velmora::clockPlate(kBounds);
  EXPECT_EQ(plate.outer, (Rect{{11, 11}, {106, 106}}));
  EXPECT_EQ(plate.outerRadius, 22);
  EXPECT_EQ(plate.dial, (Rect{{18, 18}, {92, 92}}));
  EXPECT_EQ(plate.dialRadius, 18);
  EXPECT_EQ(plate.dialOutlineWidth, 1.5);
}

// Ticks start at twelve o'clock and go clockwise in steps of 30 degrees, with y growing upwards.
// All end at radius 48; the quarters begin at 41 and the others at 44. Tick 1 begins at x = 64 +
// 44 * sin 30° = 86 and y = 64 + 44 * cos 30° = 102.1051.
TEST(ClockFaceGeometry, TwelveTicksLongAndWideAtTheQuarters) {
  struct Tick {
    Point from, to;
    double width;
  };
  const Tick expected[12] = {
      {{64, 105}, {64, 112}, 2.5}, {{86, 102.1051}, {88, 105.5692}, 1.4}, {{102.1051, 86}, {105.5692, 88}, 1.4},
      {{105, 64}, {112, 64}, 2.5}, {{102.1051, 42}, {105.5692, 40}, 1.4}, {{86, 25.8949}, {88, 22.4308}, 1.4},
      {{64, 23}, {64, 16}, 2.5},   {{42, 25.8949}, {40, 22.4308}, 1.4},   {{25.8949, 42}, {22.4308, 40}, 1.4},
      {{23, 64}, {16, 64}, 2.5},   {{25.8949, 86}, {22.4308, 88}, 1.4},   {{42, 102.1051}, {40, 105.5692}, 1.4},
  };
  const auto ticks = velmora::clockTicks(kCentre);
  for (int i = 0; i < 12; ++i) {
    const std::string what = "tick " + std::to_string(i);
    expectPoint(ticks[i].from, expected[i].from, what);
    expectPoint(ticks[i].to, expected[i].to, what);
    EXPECT_EQ(ticks[i].width, expected[i].width) << what;
    EXPECT_EQ(ticks[i].cap, LineCap::butt) << what;
  }
}

// Angles are in radians, zero at three o'clock and growing clockwise, so twelve is -pi/2. With y
// upwards, a tip is the centre plus length * (cos angle, -sin angle). At 3:30 the hour hand gives
// 64 + 29 * cos 15° = 92.0118 and 64 - 29 * sin 15° = 56.4942.
TEST(ClockFaceGeometry, HandsAtFixedTimes) {
  struct Hand {
    double angle;
    Point tip;
  };
  struct Case {
    int hour, minute, second;
    Hand hour_, minute_, second_;
  };
  const double pi = std::numbers::pi;
  // The minute hand moves with the seconds, the hour hand only with the minutes. At 10:15:42 the
  // minute angle is 15.7 / 60 * 2pi - pi/2 = 0.073304, and the hour angle is 10.25 / 12 * 2pi -
  // pi/2 = 3.796091, with the 42 seconds left out.
  const Case cases[] = {
      // Half past three: the hour hand halfway between three and four, the minute hand at six.
      {3, 30, 0, {pi / 12, {92.0118, 56.4942}}, {pi / 2, {64, 20}}, {-pi / 2, {64, 112}}},
      {10, 15, 42, {3.796091, {40.9928, 81.6541}}, {0.073304, {107.8818, 60.7775}}, {2.827433, {18.3493, 49.1672}}},
      // The hour counts modulo 12.
      {22, 15, 42, {3.796091, {40.9928, 81.6541}}, {0.073304, {107.8818, 60.7775}}, {2.827433, {18.3493, 49.1672}}},
      {0, 0, 0, {-pi / 2, {64, 93}}, {-pi / 2, {64, 108}}, {-pi / 2, {64, 112}}},
  };
  for (const auto& c : cases) {
    const auto hands = velmora::clockHands(kCentre, c.hour, c.minute, c.second);
    const std::string at = std::to_string(c.hour) + ":" + std::to_string(c.minute) + ":" + std::to_string(c.second);
    const std::pair<const velmora::ClockHand*, const Hand*> pairs[] = {
        {&hands.hour, &c.hour_}, {&hands.minute, &c.minute_}, {&hands.second, &c.second_}};
    for (const auto& [hand, want] : pairs) {
      // Angles are given to six decimals, so they can be held to a tighter tolerance than the
      // points.
      EXPECT_NEAR(hand->angle, want->angle, 1e-6) << at;
      expectPoint(hand->stroke.from, kCentre, at);
      expectPoint(hand->stroke.to, want->tip, at);
    }
    // Lengths, widths and caps do not depend on the time, so one set of values serves each row.
    // The dot is 6 wide and starts at 64 - 3 = 61, which centres it on the hands' pivot.
    EXPECT_EQ(hands.hour.length, 29);
    EXPECT_EQ(hands.minute.length, 44);
    EXPECT_EQ(hands.second.length, 48);
    EXPECT_EQ(hands.hour.stroke.width, 4);
    EXPECT_EQ(hands.minute.stroke.width, 3);
    EXPECT_EQ(hands.second.stroke.width, 1);
    EXPECT_EQ(hands.hour.stroke.cap, LineCap::round);
    EXPECT_EQ(hands.minute.stroke.cap, LineCap::round);
    EXPECT_EQ(hands.second.stroke.cap, LineCap::butt);
    EXPECT_EQ(hands.centreDot, (Rect{{61, 61}, {6, 6}}));
  }
}

// The mark's rectangle is worked out from the font's own metrics, so the test does not fix a glyph
// width. The arrow is fixed instead, as offsets from the centre: its first corner, 56,79, is 8
// left and 15 up.
TEST(ClockFaceGeometry, EmblemMarkAndArrow) {
  const auto emblem = velmora::clockEmblem(kCentre);
  const auto& font = velmora::clockEmblemFont();
  EXPECT_EQ(font, host::gfx::Font::systemFont(78));
  const double w = font.widthOfString("V"), h = font.lineHeight();
  EXPECT_EQ(emblem.mark, "V");
  // The text box is centred across the face but sits 6 above the vertical centre.
  EXPECT_EQ(emblem.markRect, (Rect{{64 - w / 2, 64 - h / 2 + 6}, {w, h}}));
  const Point arrow[4] = {{56, 79}, {79, 59}, {68, 57}, {64, 46}};
  for (int i = 0; i < 4; ++i) expectPoint(emblem.arrow[i], arrow[i], "arrow " + std::to_string(i));
}

// Both layouts are centred on 64. Glass columns run from 40.5 to 67.5 + 20 = 87.5, with a gap of
// 7; solid columns run from 38 to 68 + 22 = 90, with a gap of 8. Appearance changes the colours
// and not the positions, hence the loop over dark.
TEST(ClockFaceGeometry, LauncherTilesOfBothFaces) {
  struct Case {
    bool glass;
    double size;
    double columns[2];
    double rows[3];
  };
  const Case cases[] = {{true, 20, {40.5, 67.5}, {28, 54, 80}}, {false, 22, {38, 68}, {24, 53, 82}}};
  for (const auto& c : cases) {
    for (bool dark : {false, true}) {
      const auto face = velmora::launcherFace(kBounds, c.glass, dark);
      // Tiles are stored row by row, two to a row, starting from the row with the smallest y. Row
      // 2, column 1 is therefore tile 5.
      for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
          EXPECT_EQ(face.tiles[row * 2 + column], (Rect{{c.columns[column], c.rows[row]}, {c.size, c.size}}))
              << (c.glass ? "glass" : "solid") << " row " << row << " column " << column;
      EXPECT_EQ(face.tileRadius, 6);
      EXPECT_EQ(face.outline.has_value(), c.glass);
    }
  }
  // Tile colour depends on both glass and appearance. The two dark faces share one RGB value and
  // differ only in alpha, 0.88 for glass and 0.92 for solid.
  const auto light = velmora::launcherFace(kBounds, true, false), dark = velmora::launcherFace(kBounds, true, true);
  EXPECT_EQ(light.outline, (Rect{{16, 16}, {96, 96}}));
  EXPECT_EQ(light.outlineRadius, 23);
  EXPECT_EQ(light.outlineWidth, 4);
  EXPECT_EQ(light.outlineColour, Color::rgb(120 / 255.0, 210 / 255.0, 245 / 255.0, 0.72));
  EXPECT_EQ(dark.outlineColour, Color::rgb(25 / 255.0, 189 / 255.0, 1, 0.82));
  EXPECT_EQ(light.tileColour, Color::rgb(155 / 255.0, 218 / 255.0, 242 / 255.0, 0.72));
  EXPECT_EQ(dark.tileColour, Color::rgb(89 / 255.0, 190 / 255.0, 231 / 255.0, 0.88));
  EXPECT_EQ(velmora::launcherFace(kBounds, false, false).tileColour,
            Color::rgb(82 / 255.0, 169 / 255.0, 210 / 255.0, 0.68));
  EXPECT_EQ(velmora::launcherFace(kBounds, false, true).tileColour,
            Color::rgb(89 / 255.0, 190 / 255.0, 231 / 255.0, 0.92));
}

TEST(ClockFaceDrawing, PalettesAreMadeOnceAndDiffer) {
  // Comparing addresses shows that repeated calls return one shared palette, not a new one each
  // time.
  EXPECT_EQ(&velmora::clockPalette(false), &velmora::clockPalette(false));
  const auto& light = velmora::clockPalette(false);
  const auto& dark = velmora::clockPalette(true);
  EXPECT_EQ(light.outerPlate, Color::rgb(25 / 255.0, 189 / 255.0, 1));
  EXPECT_EQ(dark.dial, Color::rgb(1 / 255.0, 50 / 255.0, 67 / 255.0));
  EXPECT_EQ(light.dialOutline, dark.dialOutline);
  EXPECT_EQ(dark.hands, Color::rgb(184 / 255.0, 184 / 255.0, 184 / 255.0));
  EXPECT_EQ(light.secondHand, Color::rgb(0.22, 0.47, 0.95));
  EXPECT_EQ(dark.digitalTime, Color::rgb(0.45, 0.78, 1));
  EXPECT_EQ(light.emblem, Color::calibratedWhite(0.36, 0.3));
  EXPECT_EQ(dark.emblem, Color::calibratedWhite(0.82, 0.42));
}

// The plate's three calls, common to every face but the glass one.
std::vector<std::string> plateLines(bool dark) {
  const auto& p = velmora::clockPalette(dark);
  const std::string d = dark ? " dark" : "";
  // The tests compare whole strings, so these must match the output of describe() to the
  // character. The order is the drawing order, and w1.5 is the dial's outline width.
  return {"fill 11,11 106x106 w1 " + testing_support::colourName(p.outerPlate),
          "fill 18,18 92x92 w1 " + testing_support::colourName(p.dial),
          "stroke 18,18 92x92 w1.5 " + testing_support::colourName(p.dialOutline)};
}

// Later operations paint over earlier ones, so the order matters as much as the content.
// Operations 0 to 2 are the plate, 3 to 14 the ticks, 15 to 17 the hands and 18 the dot.
TEST(ClockFaceDrawing, AnalogueDrawsPlateTicksHandsAndDot) {
  for (bool dark : {false, true}) {
    const auto& palette = velmora::clockPalette(dark);
    const auto ops = record(ClockFace::analogue, dark, {3, 30, 0, "03:30"});
    // The fixed indices below are valid only with exactly 19 operations, so a different count ends
    // the test here.
    ASSERT_EQ(ops.size(), 3u + 12 + 3 + 1);
    const auto lines = describeAll(ops);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), plateLines(dark));
    EXPECT_EQ(ops[0].path, host::gfx::Path::roundedRect({{11, 11}, {106, 106}}, 22, 22));
    // Compares the shape alone and leaves out path properties such as the line width.
    EXPECT_EQ(ops[1].path->elements(), host::gfx::Path::roundedRect({{18, 18}, {92, 92}}, 18, 18).elements());
    const auto ticks = velmora::clockTicks(kCentre);
    for (int i = 0; i < 12; ++i) {
      const auto& op = ops[3 + i];
      EXPECT_EQ(op.kind, DrawOperation::Kind::strokePath);
      EXPECT_EQ(op.color, palette.ticks);
      // A tick is one straight segment, a start and an end point. Both are read below, so the
      // count has to be right first.
      ASSERT_EQ(op.path->elements().size(), 2u);
      EXPECT_EQ(op.path->elements()[0].point, ticks[i].from);
      EXPECT_EQ(op.path->elements()[1].point, ticks[i].to);
      EXPECT_EQ(op.path->lineWidth, ticks[i].width);
    }
    // Must use the same time as the recording above, or the tips will not match.
    const auto hands = velmora::clockHands(kCentre, 3, 30, 0);
    const velmora::ClockHand* expected[] = {&hands.hour, &hands.minute, &hands.second};
    const Color colours[] = {palette.hands, palette.hands, palette.secondHand};
    for (int i = 0; i < 3; ++i) {
      const auto& op = ops[15 + i];
      EXPECT_EQ(op.kind, DrawOperation::Kind::strokePath);
      EXPECT_EQ(op.color, colours[i]);
      EXPECT_EQ(op.path->elements()[0].point, kCentre);
      EXPECT_EQ(op.path->elements()[1].point, expected[i]->stroke.to);
      EXPECT_EQ(op.path->lineWidth, expected[i]->stroke.width);
      EXPECT_EQ(op.path->lineCap, expected[i]->stroke.cap);
    }
    // The dot comes last so that it covers the point where the three hands meet, and it takes the
    // colour of the hour and minute hands.
    EXPECT_EQ(ops[18].kind, DrawOperation::Kind::fillPath);
    EXPECT_EQ(ops[18].path, host::gfx::Path::ellipse({{61, 61}, {6, 6}}));
    EXPECT_EQ(ops[18].color, palette.hands);
  }
}

// The face prints the string it is given in ClockTime, after the usual plate, and adds no ticks or
// hands.
TEST(ClockFaceDrawing, DigitalDrawsTheTimeCentred) {
  for (bool dark : {false, true}) {
    const auto lines = describeAll(record(ClockFace::digital, dark, {10, 16, 0, "10:16"}));
    auto expected = plateLines(dark);
    // A line is 1.2 times the font size: 34 * 1.2 = 40.8. The box spans the full width and starts
    // at (128 - 40.8) / 2 = 43.6, which centres it vertically.
    const double h = 34 * 1.2;
    // A stream writes 43.6 as "43.6", where std::to_string would give "43.600000" and the strings
    // would differ.
    std::ostringstream text;
    text << "text \"10:16\" 0," << (128 - h) / 2 << " 128x" << h << " system34-monodigits "
         << testing_support::colourName(velmora::clockPalette(dark).digitalTime) << " centred";
    expected.push_back(text.str());
    EXPECT_EQ(lines, expected);
  }
}

// This face has no ticks: three plate operations, the mark, the arrow, three hands and the dot
// make nine. Mark and arrow come before the hands, so the hands stay readable on top.
TEST(ClockFaceDrawing, EmblemDrawsMarkArrowThenHands) {
  const auto& palette = velmora::clockPalette(true);
  const auto ops = record(ClockFace::velmora, true, {10, 15, 42, "10:15"});
  ASSERT_EQ(ops.size(), 3u + 2 + 3 + 1);
  EXPECT_EQ(describeAll(ops)[0], plateLines(true)[0]);
  const auto emblem = velmora::clockEmblem(kCentre);
  EXPECT_EQ(ops[3].kind, DrawOperation::Kind::text);
  EXPECT_EQ(ops[3].text, "V");
  EXPECT_EQ(ops[3].rect, emblem.markRect);
  EXPECT_EQ(ops[3].font, host::gfx::Font::systemFont(78));
  EXPECT_EQ(ops[3].color, palette.emblem);
  EXPECT_EQ(ops[4].kind, DrawOperation::Kind::fillPath);
  EXPECT_EQ(ops[4].color, palette.emblem);
  const auto& arrow = ops[4].path->elements();
  // Four corners and the closing element make five.
  ASSERT_EQ(arrow.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(arrow[i].point, emblem.arrow[i]);
  EXPECT_EQ(arrow[4].kind, host::gfx::PathElement::Kind::close);
  const auto hands = velmora::clockHands(kCentre, 10, 15, 42);
  // Operations 5, 6 and 7 are the hour, minute and second hands, in the same order as on the
  // analogue face.
  EXPECT_EQ(ops[5].path->elements()[1].point, hands.hour.stroke.to);
  EXPECT_EQ(ops[7].path->elements()[1].point, hands.second.stroke.to);
  EXPECT_EQ(ops[7].color, palette.secondHand);
}

// Launcher faces show no time, so a default ClockTime is enough. Glass replaces the plate with a
// single outline, giving 1 + 6 operations, while solid keeps the three plate operations and adds
// its six tiles.
TEST(ClockFaceDrawing, LauncherFacesDrawTilesGlassWithoutPlate) {
  for (bool dark : {false, true}) {
    const auto glass = record(ClockFace::launcherGlass, dark, {});
    const auto glassFace = velmora::launcherFace(kBounds, true, dark);
    ASSERT_EQ(glass.size(), 7u);
    EXPECT_EQ(glass[0].kind, DrawOperation::Kind::strokePath);
    // The shape is compared by its elements here, and the line width separately on the next line.
    EXPECT_EQ(glass[0].path->elements(), host::gfx::Path::roundedRect({{16, 16}, {96, 96}}, 23, 23).elements());
    EXPECT_EQ(glass[0].path->lineWidth, 4);
    EXPECT_EQ(glass[0].color, glassFace.outlineColour);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(glass[1 + i].kind, DrawOperation::Kind::fillPath);
      EXPECT_EQ(glass[1 + i].path, host::gfx::Path::roundedRect(glassFace.tiles[i], 6, 6));
      EXPECT_EQ(glass[1 + i].color, glassFace.tileColour);
    }

    const auto solid = record(ClockFace::launcherSolid, dark, {});
    const auto solidFace = velmora::launcherFace(kBounds, false, dark);
    ASSERT_EQ(solid.size(), 3u + 6);
    const auto solidLines = describeAll(solid);
    EXPECT_EQ(std::vector<std::string>(solidLines.begin(), solidLines.begin() + 3), plateLines(dark));
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(solid[3 + i].path, host::gfx::Path::roundedRect(solidFace.tiles[i], 6, 6));
      EXPECT_EQ(solid[3 + i].color, solidFace.tileColour);
    }
  }
}

}  // namespace

}  // namespace clock_faces_test

/*
 * Turns a face, a rectangle and a time into strokes, rectangles and colours, then paints them into
 * the current graphics context. The geometry is worked out by functions that take no context;
 * drawClockFace looks the context up and passes it to its helpers. Positions follow the bounds,
 * but hand, tick, tile and font sizes are fixed in points, so a larger rectangle gives more margin
 * and not a larger clock. The same table turns faces into stored names and back, and the timer
 * rule at the end tells the owner how often a face needs redrawing.
 */
#include "main/app/ClockFaces.h"

#include <cmath>
#include <numbers>

#include "host/gfx/GraphicsContext.h"

namespace velmora {

using host::gfx::Color;
using host::gfx::Point;
using host::gfx::Rect;

namespace {

// These strings are what gets stored, so changing one makes clockFaceFromString reject values
// saved earlier. A new face needs an entry here, or toString would give it the fallback name.
constexpr std::pair<ClockFace, const char*> kNames[] = {
    {ClockFace::digital, "digital"},
    {ClockFace::analogue, "analogue"},
    {ClockFace::velmora, "velmora"},
    {ClockFace::launcherSolid, "launcherSolid"},
    {ClockFace::launcherGlass, "launcherGlass"},
};

// Channels are given on a 0 to 255 scale and divided here, while alpha is already a fraction from
// 0 to 1 and passes through as it is.
Color rgb255(double red, double green, double blue, double alpha = 1) {
  return Color::rgb(red / 255, green / 255, blue / 255, alpha);
}

// A point `length` from the centre along a clock angle.
Point alongAngle(Point centre, double angle, double length) {
  // Subtracting the sine makes a growing angle turn clockwise with y upwards: −π/2 gives a point
  // straight above the centre, 0 one to the right and π/2 one straight below.
  return {centre.x + length * std::cos(angle), centre.y - length * std::sin(angle)};
}

host::gfx::Path strokePath(const ClockStroke& stroke) {
  host::gfx::Path path;
  path.moveTo(stroke.from);
  path.lineTo(stroke.to);
  path.lineWidth = stroke.width;
  path.lineCap = stroke.cap;
  return path;
}

Point centreOf(Rect bounds) { return {bounds.midX(), bounds.midY()}; }

}  // namespace

const char* toString(ClockFace face) {
  for (const auto& [value, name] : kNames)
    if (value == face) return name;
  // Reached only by a value that has no entry in the table.
  return "launcherGlass";
}

std::optional<ClockFace> clockFaceFromString(std::string_view text) {
  for (const auto& [value, name] : kNames)
    if (text == name) return value;
  return std::nullopt;
}

// A face not listed here counts as a launcher face, which also decides how the Dock setting treats
// it.
bool isClockFace(ClockFace face) {
  return face == ClockFace::digital || face == ClockFace::analogue || face == ClockFace::velmora;
}

// These titles are for display only and are separate from the stored names, so rewording one
// leaves saved choices readable.
const char* dockMenuTitle(ClockFace face) {
  switch (face) {
    case ClockFace::digital:
      return "Digital";
    case ClockFace::analogue:
      return "Analogue";
    case ClockFace::velmora:
      return "Velmora";
    case ClockFace::launcherSolid:
      return "Solid";
    case ClockFace::launcherGlass:
      return "Glass";
  }
  return "";
}

const ClockPalette& clockPalette(bool dark) {
  // The values are positional and must keep the field order of ClockPalette: outerPlate, dial,
  // dialOutline, ticks, hands, secondHand, digitalTime, emblem.
  static const ClockPalette light{rgb255(25, 189, 255),         rgb255(251, 254, 255),
                                  rgb255(103, 107, 107),        rgb255(95, 98, 98),
                                  rgb255(95, 98, 98),           Color::rgb(0.22, 0.47, 0.95),
                                  Color::rgb(0.04, 0.22, 0.38), Color::calibratedWhite(0.36, 0.3)};
  static const ClockPalette darkPalette{rgb255(29, 29, 28),        rgb255(1, 50, 67),
                                        rgb255(103, 107, 107),     rgb255(160, 160, 160),
                                        rgb255(184, 184, 184),     Color::rgb(0.82, 0.28, 0.25),
                                        Color::rgb(0.45, 0.78, 1), Color::calibratedWhite(0.82, 0.42)};
  return dark ? darkPalette : light;
}

// Digits of equal width keep the centred time from shifting sideways as its digits change. The
// same font is used to measure the line height and to draw.
const host::gfx::Font& clockDigitalFont() {
  static const auto font = host::gfx::Font::monospacedDigitSystemFont(34, host::gfx::FontWeight::regular);
  return font;
}

const host::gfx::Font& clockEmblemFont() {
  static const auto font = host::gfx::Font::systemFont(78, host::gfx::FontWeight::regular);
  return font;
}

const host::gfx::TextStyle& clockCentredStyle() {
  static const host::gfx::TextStyle style{host::gfx::TextAlignment::center, host::gfx::LineBreakMode::clipping};
  return style;
}

// With bounds of 128 by 128, the outer plate is 106 points wide and the dial 92, so the dial's
// edge lies 46 points from the centre.
ClockPlate clockPlate(Rect bounds) {
  ClockPlate plate;
  plate.outer = bounds.insetBy(11, 11);
  plate.dial = plate.outer.insetBy(7, 7);
  return plate;
}

std::array<ClockStroke, 12> clockTicks(Point centre) {
  std::array<ClockStroke, 12> ticks;
  for (int i = 0; i < 12; ++i) {
    // Each step is 30 degrees, and the quarter turn taken off puts tick 0 at twelve o'clock; tick
    // 3 then has angle 0 and lands at three o'clock.
    const double angle = i * std::numbers::pi / 6 - std::numbers::pi / 2;
    const bool quarter = i % 3 == 0;
    // All ticks end 48 points out. The quarter ticks start further in and are wider, so they are 7
    // points long against 4 for the others.
    ticks[i] = {alongAngle(centre, angle, quarter ? 41 : 44), alongAngle(centre, angle, 48), quarter ? 2.5 : 1.4,
                host::gfx::LineCap::butt};
  }
  return ticks;
}

ClockHands clockHands(Point centre, int hour, int minute, int second) {
  const double turn = 2 * std::numbers::pi;
  // The hour is reduced to 0…11, so 15 and 3 give the same angle. Holding the values as doubles
  // keeps the divisions below from dropping their fractions.
  const double h = hour % 12, m = minute, s = second;
  auto hand = [&](double angle, double length, double width, host::gfx::LineCap cap) {
    return ClockHand{angle, length, {centre, alongAngle(centre, angle, length), width, cap}};
  };
  ClockHands hands;
  // At 3:30 this is (0.5 + 3) / 12 of a turn, or 105 degrees, less 90: the hand points 15 degrees
  // past three o'clock. Seconds are left out of the hour hand.
  hands.hour = hand((m / 60 + h) / 12 * turn - std::numbers::pi / 2, 29, 4, host::gfx::LineCap::round);
  hands.minute = hand((m + s / 60) / 60 * turn - std::numbers::pi / 2, 44, 3, host::gfx::LineCap::round);
  hands.second = hand(s / 60 * turn - std::numbers::pi / 2, 48, 1, host::gfx::LineCap::butt);
  // A 6 point square around the centre, later filled as an ellipse.
  hands.centreDot = {{centre.x - 3, centre.y - 3}, {6, 6}};
  return hands;
}

ClockEmblem clockEmblem(Point c) {
  ClockEmblem emblem;
  const auto& font = clockEmblemFont();
  const double w = font.widthOfString(emblem.mark), h = font.lineHeight();
  // The mark is centred by its measured size and then raised by 6 points. It must be measured in
  // the font drawClockFace draws it with, or it would sit off centre.
  emblem.markRect = {{c.x - w / 2, c.y - h / 2 + 6}, {w, h}};
  emblem.arrow = {Point{c.x - 8, c.y + 15}, Point{c.x + 15, c.y - 5}, Point{c.x + 4, c.y - 7}, Point{c.x, c.y - 18}};
  return emblem;
}

// Only the size of the bounds is used and x starts at 0, so the caller's bounds are expected to
// have their origin at zero.
Rect clockDigitalTextRect(Rect bounds) {
  const double h = clockDigitalFont().lineHeight();
  return {{0, (bounds.height() - h) / 2}, {bounds.width(), h}};
}

LauncherFace launcherFace(Rect bounds, bool glass, bool dark) {
  LauncherFace face;
  // Tile side, then the horizontal and vertical gaps between tiles; both branches below must set
  // all three.
  double s, gx, gy;
  if (glass) {
    face.outline = bounds.insetBy(16, 16);
    face.outlineColour = dark ? rgb255(25, 189, 255, 0.82) : rgb255(120, 210, 245, 0.72);
    face.tileColour = dark ? rgb255(89, 190, 231, 0.88) : rgb255(155, 218, 242, 0.72);
    s = 20, gx = 7, gy = 6;
  } else {
    face.tileColour = dark ? rgb255(89, 190, 231, 0.92) : rgb255(82, 169, 210, 0.68);
    s = 22, gx = 8, gy = 7;
  }
  const Point c = centreOf(bounds);
  // The block of tiles is centred as a whole. For glass it is 2 × 20 + 7 = 47 wide and 3 × 20 + 2
  // × 6 = 72 high, so in 128 by 128 bounds it starts at (40.5, 28).
  const double x0 = c.x - (2 * s + gx) / 2, y0 = c.y - (3 * s + 2 * gy) / 2;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 2; ++column)
      face.tiles[row * 2 + column] = {{x0 + column * (s + gx), y0 + row * (s + gy)}, {s, s}};
  return face;
}

std::optional<ClockTimerSchedule> clockTimerSchedule(ClockFace face, host::core::Date now,
                                                     std::optional<host::core::Date> nextWholeMinute) {
  const double seconds = now.timeIntervalSinceReferenceDate();
  switch (face) {
    case ClockFace::launcherSolid:
    case ClockFace::launcherGlass:
      return std::nullopt;
    case ClockFace::analogue:
    case ClockFace::velmora:
      return ClockTimerSchedule{host::core::Date(seconds + 1), 1.0};
    case ClockFace::digital:
      // Starting on the minute makes the shown text change when the minute does; a plain 60 second
      // delay from now would leave it up to a minute behind.
      return ClockTimerSchedule{nextWholeMinute.value_or(host::core::Date(seconds + 60)), 60.0};
  }
  return std::nullopt;
}

namespace {

void drawLauncherFace(host::gfx::GraphicsContext& context, Rect bounds, bool glass, bool dark) {
  const auto face = launcherFace(bounds, glass, dark);
  // The outline is set only for the glass face, so the solid one skips this step.
  if (face.outline) {
    auto outline = host::gfx::Path::roundedRect(*face.outline, face.outlineRadius, face.outlineRadius);
    outline.lineWidth = face.outlineWidth;
    context.strokePath(outline, face.outlineColour);
  }
  for (const auto& tile : face.tiles)
    context.fillPath(host::gfx::Path::roundedRect(tile, face.tileRadius, face.tileRadius), face.tileColour);
}

// Painted in order from bottom to top: the second hand crosses over the other two, and the dot
// comes last to cover the point where all three meet.
void drawHands(host::gfx::GraphicsContext& context, Point centre, const ClockPalette& palette, const ClockTime& time) {
  const auto hands = clockHands(centre, time.hour, time.minute, time.second);
  context.strokePath(strokePath(hands.hour.stroke), palette.hands);
  context.strokePath(strokePath(hands.minute.stroke), palette.hands);
  context.strokePath(strokePath(hands.second.stroke), palette.secondHand);
  context.fillPath(host::gfx::Path::ellipse(hands.centreDot), palette.hands);
}

}  // namespace

void drawClockFace(ClockFace face, Rect bounds, bool dark, const ClockTime& time) {
  auto* context = host::gfx::GraphicsContext::current();
  // Without a current context there is nothing to draw into, so the call has no effect.
  if (!context) return;
  // The glass face leaves before the plate is painted, which keeps its background free of it. The
  // solid launcher face goes on and gets its tiles on top of the dial.
  if (face == ClockFace::launcherGlass) {
    drawLauncherFace(*context, bounds, true, dark);
    return;
  }
  const auto& palette = clockPalette(dark);
  const auto plate = clockPlate(bounds);
  context->fillPath(host::gfx::Path::roundedRect(plate.outer, plate.outerRadius, plate.outerRadius),
                    palette.outerPlate);
  // One path serves the fill and the outline. The outline is stroked second, since a later fill
  // would cover its inner half.
  auto dial = host::gfx::Path::roundedRect(plate.dial, plate.dialRadius, plate.dialRadius);
  context->fillPath(dial, palette.dial);
  dial.lineWidth = plate.dialOutlineWidth;
  context->strokePath(dial, palette.dialOutline);

  const Point centre = centreOf(bounds);
  switch (face) {
    case ClockFace::digital:
      context->drawText(time.text, clockDigitalTextRect(bounds), clockDigitalFont(), palette.digitalTime,
                        clockCentredStyle());
      break;
    case ClockFace::analogue:
      for (const auto& tick : clockTicks(centre)) context->strokePath(strokePath(tick), palette.ticks);
      drawHands(*context, centre, palette, time);
      break;
    case ClockFace::velmora: {
      const auto emblem = clockEmblem(centre);
      context->drawText(emblem.mark, emblem.markRect, clockEmblemFont(), palette.emblem);
      host::gfx::Path arrow;
      arrow.moveTo(emblem.arrow[0]);
      for (std::size_t i = 1; i < emblem.arrow.size(); ++i) arrow.lineTo(emblem.arrow[i]);
      // Closing joins the fourth corner back to the first.
      arrow.close();
      context->fillPath(arrow, palette.emblem);
      drawHands(*context, centre, palette, time);
      break;
    }
    case ClockFace::launcherSolid:
      drawLauncherFace(*context, bounds, false, dark);
      break;
    // Already handled by the early return above; the case keeps the switch complete.
    case ClockFace::launcherGlass:
      break;
  }
}

}  // namespace velmora

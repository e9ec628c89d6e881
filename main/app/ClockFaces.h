#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/Date.h"
#include "host/gfx/Color.h"
#include "host/gfx/Font.h"
#include "host/gfx/Geometry.h"
#include "host/gfx/Path.h"
#include "host/gfx/Text.h"

namespace velmora {

// What the Dock icon shows: three clock faces, then the two launcher faces. Stored by case name.
enum class ClockFace { digital, analogue, velmora, launcherSolid, launcherGlass };

inline constexpr std::array<ClockFace, 5> kAllClockFaces = {ClockFace::digital, ClockFace::analogue, ClockFace::velmora,
                                                            ClockFace::launcherSolid, ClockFace::launcherGlass};

const char* toString(ClockFace face);
// An exact match of a case name; anything else gives none.
std::optional<ClockFace> clockFaceFromString(std::string_view text);
// The digital, analogue and emblem faces; the launcher faces are not.
bool isClockFace(ClockFace face);
// The face's title in the Dock menu.
const char* dockMenuTitle(ClockFace face);

// The eight colours of one appearance, made once on first use.
struct ClockPalette {
  host::gfx::Color outerPlate, dial, dialOutline, ticks, hands, secondHand, digitalTime, emblem;
};
const ClockPalette& clockPalette(bool dark);

// The fonts, paragraph style and formatter every drawing shares, made once.
const host::gfx::Font& clockDigitalFont();
const host::gfx::Font& clockEmblemFont();
const host::gfx::TextStyle& clockCentredStyle();

// The time a face shows: the hour (0…23), minute and second of the current calendar, and the time as
// "HH:mm".
struct ClockTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::string text;
};

// Everything below is in the view's coordinates, y growing upwards.

// The plate under every face but the glass one: the outer rounded rectangle and the dial inside it.
struct ClockPlate {
  host::gfx::Rect outer;
  double outerRadius = 22;
  host::gfx::Rect dial;
  double dialRadius = 18;
  double dialOutlineWidth = 1.5;
};
ClockPlate clockPlate(host::gfx::Rect bounds);

// A straight stroke from the centre outwards (a hand) or across the rim (a tick).
struct ClockStroke {
  host::gfx::Point from;
  host::gfx::Point to;
  double width = 1;
  host::gfx::LineCap cap = host::gfx::LineCap::butt;
};
// The twelve tick marks of the analogue face, from twelve o'clock clockwise.
std::array<ClockStroke, 12> clockTicks(host::gfx::Point centre);

struct ClockHand {
  // Radians, anticlockwise from three o'clock as the platform's y-up coordinates measure, so twelve
  // o'clock is −π/2 and the hands turn clockwise as the angle grows (the point uses −sin).
  double angle = 0;
  double length = 0;
  ClockStroke stroke;
};
struct ClockHands {
  ClockHand hour, minute, second;
  host::gfx::Rect centreDot;
};
// The hands at a time: the hour hand moves by minutes, the minute hand by seconds, the second hand
// jumps each second.
ClockHands clockHands(host::gfx::Point centre, int hour, int minute, int second);

// The emblem face's product mark and pointer arrow.
struct ClockEmblem {
  std::string mark = "V";
  host::gfx::Rect markRect;  // at the text's measured size
  std::array<host::gfx::Point, 4> arrow;
};
ClockEmblem clockEmblem(host::gfx::Point centre);

// The digital face's time, centred across the whole width at the text's measured height.
host::gfx::Rect clockDigitalTextRect(host::gfx::Rect bounds);

// A launcher face: six tiles in two columns and three rows, with the glass face's outline.
struct LauncherFace {
  std::optional<host::gfx::Rect> outline;
  double outlineRadius = 23;
  double outlineWidth = 4;
  host::gfx::Color outlineColour = host::gfx::Color::clear();
  std::array<host::gfx::Rect, 6> tiles;  // row by row from the bottom, left column first
  double tileRadius = 6;
  host::gfx::Color tileColour = host::gfx::Color::clear();
};
LauncherFace launcherFace(host::gfx::Rect bounds, bool glass, bool dark);

// When a face's redraw timer first fires and how often it repeats: none for the launcher faces, every
// second from a second after now for the analogue and emblem faces, every minute from the next whole
// minute (or a minute from now, when the calendar gives none) for the digital face.
struct ClockTimerSchedule {
  host::core::Date firstFire;
  double interval = 0;
  bool operator==(const ClockTimerSchedule&) const = default;
};
std::optional<ClockTimerSchedule> clockTimerSchedule(ClockFace face, host::core::Date now,
                                                     std::optional<host::core::Date> nextWholeMinute);

// Draws a face into the current graphics context, in the palette of the appearance.
void drawClockFace(ClockFace face, host::gfx::Rect bounds, bool dark, const ClockTime& time);

}  // namespace velmora

/*
 * Answers questions about displays, menu bar and pointer by asking the backend afresh on every
 * call, and converts between its y-down event coordinates and the y-up framework ones. Each
 * conversion flips about the height of the first display listed, so a change of displays takes
 * effect at the next call. Without a backend the answers are empty, zero or false.
 */
#include "host/ui/Screen.h"

#include <algorithm>

#include "host/ui/Backend.h"

namespace host::ui {
namespace {

double mainHeight() {
  auto b = backend();
  if (!b) return 0;
  auto displays = b->displays();
  return displays.empty() ? 0 : displays.front().frame.size.height;
}

}  // namespace

std::vector<Screen> Screen::screens() {
  std::vector<Screen> result;
  auto b = backend();
  if (!b) return result;
  for (const auto& display : b->displays()) {
    Screen screen;
    screen.frame = frameworkRectFromEventRect(display.frame);
    screen.visibleFrame = screen.frame;
    // Only the height shrinks: the origin is the bottom edge, so the menu bar comes off the top.
    screen.visibleFrame.size.height = std::max(0.0, screen.frame.size.height - display.menuBarHeight);
    screen.safeAreaTopInset = display.safeAreaTop;
    screen.deviceDescription["NSScreenNumber"] = static_cast<std::int64_t>(display.displayID);
    result.push_back(screen);
  }
  return result;
}

std::optional<Screen> Screen::main() {
  auto all = screens();
  if (all.empty()) return std::nullopt;
  return all.front();
}

std::optional<Screen> Screen::holding(gfx::Point point) {
  for (const auto& screen : screens())
    if (screen.frame.contains(point)) return screen;
  return main();
}

double statusBarThickness() {
  auto b = backend();
  if (!b) return 0;
  auto displays = b->displays();
  return displays.empty() ? 0 : displays.front().menuBarHeight;
}

bool isMenuBarVisible() {
  auto b = backend();
  return b && b->menuBarVisible();
}

gfx::Point mouseLocation() {
  auto b = backend();
  return b ? frameworkPointFromEventPoint(b->pointerLocation()) : gfx::Point{};
}

gfx::Point frameworkPointFromEventPoint(gfx::Point p) { return {p.x, mainHeight() - p.y}; }
gfx::Point eventPointFromFrameworkPoint(gfx::Point p) { return {p.x, mainHeight() - p.y}; }

// A rectangle's origin moves from its top to its bottom edge, so its height is subtracted too:
// with a main height of 900, y 100 and height 200 give 600.
gfx::Rect frameworkRectFromEventRect(gfx::Rect r) {
  return {{r.origin.x, mainHeight() - r.origin.y - r.size.height}, r.size};
}

gfx::Rect eventRectFromFrameworkRect(gfx::Rect r) {
  return {{r.origin.x, mainHeight() - r.origin.y - r.size.height}, r.size};
}

}  // namespace host::ui

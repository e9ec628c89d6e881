/*
 * Decides what a key does to the screenshot interface and draws the pictures. The key function
 * keeps no state: the caller passes the current mode and stores the next one. Screen pictures go
 * through the shared screen renderer, while the single-window ones record drawing into a context
 * and then paint it with a rasteriser of bounded size.
 */
#include "sim/ScreenCapture.h"

#include <algorithm>

#include "host/gfx/Rasteriser.h"
#include "host/ui/Screen.h"
#include "host/ui/ScreenRendering.h"
#include "host/ui/View.h"
#include "sim/KeyCodes.h"
#include "sim/WindowAnatomy.h"

namespace sim {
namespace {

using host::gfx::Color;
using host::gfx::Rect;

constexpr double kScale = 2;
constexpr std::uint64_t kShiftCommand = 0x120000;
constexpr std::uint16_t kKey3 = 20, kKey4 = 21, kSpace = 49, kEscape = 53;
// A window's picture shows at most this much of it on each side: a window can be far larger than
// any screen, and its picture must stay a bounded size.
constexpr double kLargestSide = 4000;

// The lower bound gives an empty window a picture of one point: 0 by 5000 becomes 1 by 4000, or 2
// by 8000 pixels at this scale.
host::gfx::Size pictureSize(host::gfx::Size size) {
  return {std::clamp(size.width, 1.0, kLargestSide), std::clamp(size.height, 1.0, kLargestSide)};
}

}  // namespace

CaptureKey screenCaptureKey(CaptureMode mode, std::uint16_t keyCode, std::uint64_t flags) {
  if (mode == CaptureMode::none) {
    // The masked flags must match exactly, so a further modifier within the mask leaves the key to
    // the application.
    if ((flags & kModifierFlagsMask) != kShiftCommand) return {};
    if (keyCode == kKey3) return {.taken = true, .next = CaptureMode::none, .captureScreen = true};
    if (keyCode == kKey4) return {.taken = true, .next = CaptureMode::area, .captureScreen = false};
    return {};
  }
  // Once a selection runs the flags are not looked at, so Escape and Space work with modifiers
  // held.
  if (keyCode == kEscape) return {.taken = true, .next = CaptureMode::none, .captureScreen = false};
  if (keyCode == kSpace)
    return {.taken = true,
            .next = mode == CaptureMode::area ? CaptureMode::window : CaptureMode::area,
            .captureScreen = false};
  return {.taken = true, .next = mode, .captureScreen = false};
}

host::gfx::Bitmap renderMainScreen() {
  const auto screen = host::ui::Screen::main();
  // Without a main screen a 1440 by 900 area stands in.
  return host::ui::renderScreen(screen ? screen->frame : Rect{{0, 0}, {1440, 900}}, kScale);
}

host::gfx::Bitmap renderScreenArea(const Rect& eventRect) {
  return host::ui::renderScreen(host::ui::frameworkRectFromEventRect(eventRect), kScale);
}

host::gfx::Bitmap renderProgramWindow(const host::ui::Window& window) {
  const auto frame = window.frame();
  const auto size = pictureSize(frame.size);
  host::gfx::GraphicsContext context;
  context.drawsBackdrops = true;
  if (auto content = window.contentView()) {
    context.saveState();
    // Uses the window's full height, not the bounded picture height, so a window that is too tall
    // keeps its top and loses its bottom.
    if (!content->isFlipped()) context.flipVertically(frame.height());
    content->displayInContext(context);
    context.restoreState();
  }
  host::gfx::Rasteriser rasteriser(size, kScale, window.backgroundColor);
  rasteriser.paint(context.operations());
  return rasteriser.bitmap();
}

host::gfx::Bitmap renderApplicationWindow(const AppModel& app, const WindowModel& window) {
  const auto size = pictureSize(window.frame.size);
  host::gfx::GraphicsContext context;
  context.fillRect(Rect{{0, 0}, {size.width, std::min(kWindowTitleBarHeight, size.height)}},
                   Color::rgb(0.86, 0.86, 0.86), host::gfx::CompositingOperation::sourceOver);
  context.drawText(
      window.title, Rect{{0, 6}, {size.width, 16}}, host::gfx::Font::systemFont(13), Color::labelColor(),
      {.alignment = host::gfx::TextAlignment::center, .lineBreakMode = host::gfx::LineBreakMode::clipping});
  if (app.kind == AppKind::editor) {
    // Laid out as the editor lays it out: 4 points in, lines 16 points high, only those that show.
    double y = kWindowTitleBarHeight + 4;
    std::size_t start = 0;
    // The <= lets the empty line after a final line feed take its turn: for "a\n" start goes 0, 2,
    // 3 and then stops. The height test ends the loop early on a long text.
    while (start <= window.text.size() && y + 16 <= size.height) {
      auto end = window.text.find('\n', start);
      if (end == std::string::npos) end = window.text.size();
      // The picture can be as narrow as one point, so the width is kept from going negative.
      context.drawText(window.text.substr(start, end - start), Rect{{4, y}, {std::max(0.0, size.width - 8), 16}},
                       host::gfx::Font::systemFont(13), Color::labelColor());
      start = end + 1;
      y += 16;
    }
  }
  host::gfx::Rasteriser rasteriser(size, kScale, Color::rgb(0.98, 0.98, 0.98));
  rasteriser.paint(context.operations());
  return rasteriser.bitmap();
}

}  // namespace sim

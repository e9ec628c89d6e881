#include "host/ui/ScreenRendering.h"

#include "host/gfx/Rasteriser.h"
#include "host/ui/StatusBar.h"
#include "host/ui/View.h"
#include "host/ui/Window.h"

namespace host::ui {
namespace {

const gfx::Color kDesktop = gfx::Color::rgb(0.40, 0.48, 0.58);

// A soft edge of a few widening translucent rings, a little below the window.
void drawShadow(gfx::GraphicsContext& context, gfx::Rect frame, double radius) {
  for (int ring = 3; ring >= 1; --ring) {
    const double grow = ring * 1.5;
    context.fillRoundedRect(frame.insetBy(-grow, -grow).offsetBy(0, 1.5), radius + grow, radius + grow,
                            gfx::Color::rgb(0, 0, 0, 0.07));
  }
}

// The title bar: a band in the window's appearance with its title centred and a line below it.
void drawTitleBar(gfx::GraphicsContext& context, gfx::Rect bar, const Window& window) {
  const bool dark = window.effectiveAppearance() == AppearanceName::darkAqua;
  const bool outer = context.darkAppearance;
  context.darkAppearance = dark;
  context.fillRect(bar, gfx::Color::calibratedWhite(dark ? 0.2 : 0.9, 1), gfx::CompositingOperation::sourceOver);
  context.fillRect({{bar.minX(), bar.maxY() - 1}, {bar.width(), 1}}, gfx::Color::separatorColor(),
                   gfx::CompositingOperation::sourceOver);
  const auto font = gfx::Font::systemFont(gfx::Font::systemFontSize(), gfx::FontWeight::semibold);
  context.drawText(window.title,
                   {{bar.minX() + 70, bar.minY() + (bar.height() - font.lineHeight()) / 2},
                    {std::max(0.0, bar.width() - 140), font.lineHeight()}},
                   font, gfx::Color::labelColor(), {gfx::TextAlignment::center, gfx::LineBreakMode::truncatingTail});
  context.darkAppearance = outer;
}

// The program's status items in the menu bar: each button's image and title, centred in its frame.
void drawStatusItems(gfx::GraphicsContext& context, gfx::Rect area) {
  for (const auto& item : StatusBar::system().items()) {
    const auto frame = item->frame();
    if (!frame) continue;
    const gfx::Rect placed{{frame->minX() - area.minX(), area.maxY() - frame->maxY()}, frame->size};
    const auto& button = item->button();
    double x = placed.minX() + (placed.width() - button.contentWidth()) / 2;
    if (button.showsImage()) {
      const auto size = button.image->size;
      // Drawn upright in the y-down drawing.
      context.saveState();
      context.translate(x, placed.minY() + (placed.height() - size.height) / 2);
      context.flipVertically(size.height);
      context.drawImage(*button.image, {{0, 0}, size});
      context.restoreState();
      x += size.width + (button.showsTitle() ? 4 : 0);
    }
    if (button.showsTitle()) {
      const auto font = StatusBarButton::font();
      const double width = font.widthOfString(button.title);
      context.drawText(button.title,
                       {{x, placed.minY() + (placed.height() - font.lineHeight()) / 2}, {width, font.lineHeight()}},
                       font, gfx::Color::labelColor(), {gfx::TextAlignment::left, gfx::LineBreakMode::clipping});
    }
  }
}

// The status items lie in the menu bar, above the program's ordinary windows and below its menus
// and panels of higher levels.
constexpr int kStatusWindowLevel = 25;

}  // namespace

gfx::GraphicsContext recordScreen(gfx::Rect area) {
  gfx::GraphicsContext context;
  context.drawsBackdrops = true;
  auto windows = Window::orderedWindows();
  bool statusItemsDrawn = false;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    const auto& window = *it;
    if (!statusItemsDrawn && window->level > kStatusWindowLevel) {
      drawStatusItems(context, area);
      statusItemsDrawn = true;
    }
    auto content = window->contentView();
    const auto frame = window->frame();
    // The window's top-left corner from the area's top-left corner, y downwards.
    const gfx::Rect placed{{frame.minX() - area.minX(), area.maxY() - frame.maxY()}, frame.size};
    // The window's alpha fades everything it draws, its shadow and background included.
    context.saveState();
    context.setAlpha(window->alphaValue());
    const double radius = content && content->wantsLayer ? content->layer.cornerRadius : 0;
    if (window->hasShadow) drawShadow(context, placed, radius);
    if (window->opaque) {
      context.darkAppearance = window->effectiveAppearance() == AppearanceName::darkAqua;
      context.fillRect(placed, window->backgroundColor, gfx::CompositingOperation::sourceOver);
      context.darkAppearance = false;
    }
    const double titleBar = frame.height() - window->contentRectForFrameRect(frame).height();
    if (titleBar > 0) drawTitleBar(context, {placed.origin, {placed.width(), titleBar}}, *window);
    if (content) {
      const double contentHeight = frame.height() - titleBar;
      context.saveState();
      context.translate(placed.minX(), placed.minY() + titleBar);
      if (!content->isFlipped()) context.flipVertically(contentHeight);
      content->displayInContext(context);
      context.restoreState();
    }
    context.restoreState();
  }
  if (!statusItemsDrawn) drawStatusItems(context, area);
  return context;
}

gfx::Bitmap renderScreen(gfx::Rect area, double scale) {
  const auto drawing = recordScreen(area);
  gfx::Rasteriser rasteriser(area.size, scale, kDesktop);
  rasteriser.paint(drawing.operations());
  return rasteriser.bitmap();
}

}  // namespace host::ui

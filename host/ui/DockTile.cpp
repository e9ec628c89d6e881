#include "host/ui/DockTile.h"

#include "host/core/Clock.h"
#include "host/core/ProcessGlobals.h"
#include "host/gfx/Rasteriser.h"
#include "host/ui/View.h"

namespace host::ui {
namespace {

struct DockTileState {
  std::shared_ptr<View> content;
  // The content view's drawing at the last display; none until it is displayed.
  std::optional<std::vector<gfx::DrawOperation>> shown;
  std::vector<double> displayTimes;
  // A display asked for while the content view draws only notes its time.
  bool drawing = false;
};

DockTileState& dockTileState() { return core::ProcessGlobals::state<DockTileState>(); }

// The view's drawing from its top left, y downwards, as a window's content is placed.
std::vector<gfx::DrawOperation> drawingOf(View& view) {
  gfx::GraphicsContext context;
  context.drawsBackdrops = true;
  if (!view.isFlipped()) context.flipVertically(view.frame().height());
  view.displayInContext(context);
  return context.operations();
}

}  // namespace

std::shared_ptr<View> DockTile::contentView() const { return dockTileState().content; }

void DockTile::setContentView(std::shared_ptr<View> view) {
  auto& s = dockTileState();
  if (s.content == view) return;
  // Let go of the old view only after the state no longer holds it.
  auto old = std::move(s.content);
  s.content = std::move(view);
  s.shown.reset();
}

void DockTile::display() {
  auto& s = dockTileState();
  const double now = core::Clock::now();
  if (s.displayTimes.empty() || s.displayTimes.back() != now) s.displayTimes.push_back(now);
  if (!s.content || s.drawing) return;
  // The view stays alive while it draws, whatever its drawing does to the tile.
  auto view = s.content;
  s.drawing = true;
  auto operations = drawingOf(*view);
  s.drawing = false;
  if (s.content == view) s.shown = std::move(operations);
}

std::vector<gfx::DrawOperation> DockTile::drawing() const {
  auto& s = dockTileState();
  if (s.shown) return *s.shown;
  if (!s.content || s.drawing) return {};
  auto view = s.content;
  s.drawing = true;
  auto operations = drawingOf(*view);
  s.drawing = false;
  return operations;
}

std::optional<gfx::Bitmap> DockTile::render(double scale) const {
  if (!contentView()) return std::nullopt;
  gfx::Rasteriser rasteriser(size(), scale);
  rasteriser.paint(drawing());
  return rasteriser.bitmap();
}

std::vector<double> DockTile::takeDisplayTimes() {
  auto& s = dockTileState();
  auto times = std::move(s.displayTimes);
  s.displayTimes.clear();
  return times;
}

}  // namespace host::ui

#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "host/gfx/Bitmap.h"
#include "host/gfx/Geometry.h"
#include "host/gfx/GraphicsContext.h"

namespace host::ui {

class View;

// The application's tile in the Dock. The tile shows what its content view drew at the last
// `display`; without a content view it shows the application's icon. What it holds belongs to the
// process. Main thread only.
class DockTile {
 public:
  // The tile's size in points.
  gfx::Size size() const { return {128, 128}; }

  // The view drawn in the tile; none shows the application's icon. The tile holds the view, which
  // stays in no window.
  std::shared_ptr<View> contentView() const;
  void setContentView(std::shared_ptr<View> view);

  // Draws the content view into the tile now, in its effective appearance, and notes the time on the
  // host's clock. With no content view only the time is noted.
  void display();

  // What the tile shows: the content view's drawing at the last display (or now, when it has not
  // been displayed since it was set), from the tile's top left, y downwards. Empty without one.
  std::vector<gfx::DrawOperation> drawing() const;
  // That drawing painted at `scale` pixels a point on a transparent canvas of the tile's size; none
  // without a content view.
  std::optional<gfx::Bitmap> render(double scale) const;

  // The times of the displays since the last call, oldest first, each instant once. For the
  // simulated desktop's records.
  std::vector<double> takeDisplayTimes();
};

}  // namespace host::ui

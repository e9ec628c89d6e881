#pragma once

#include <memory>

#include "host/ui/ImageView.h"

namespace velmora {

// The image view inside a quick action button: clicks go through it to the button, and its image
// can be drawn a little higher than centred. Main thread only.
class MenuSymbolImageView : public host::ui::ImageView {
 public:
  using ImageView::ImageView;

  // Points the image is raised by, along the view's y axis.
  double artworkLift = 0;

  std::shared_ptr<host::ui::View> hitTest(host::gfx::Point pointInSuperview) override;
  void drawRect(host::gfx::Rect dirtyRect) override;
};

}  // namespace velmora

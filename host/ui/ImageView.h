#pragma once

#include <memory>

#include "host/gfx/Image.h"
#include "host/ui/Control.h"

namespace host::ui {

// A control that shows an image, fitted into its bounds as its scaling says, faded while disabled.
// Main thread only.
class ImageView : public Control {
 public:
  using Control::Control;

  std::shared_ptr<gfx::Image> image;
  ImageScaling imageScaling = ImageScaling::proportionallyDown;
  bool isEditable = false;

  gfx::Size intrinsicContentSize() const override;
  void drawRect(gfx::Rect dirtyRect) override;
};

}  // namespace host::ui

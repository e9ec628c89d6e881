#pragma once

#include <memory>
#include <string>

#include "host/gfx/Image.h"
#include "host/ui/View.h"

namespace host::ui {

// A view that sends an action to its target when the user operates it. Main thread only.
class Control : public View {
 public:
  using View::View;

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Held weakly, as the platform holds targets.
  std::weak_ptr<ActionTarget> target;
  std::string action;

  // Sends the action to the target with this control as sender; false when nothing took it.
  bool sendAction();

 private:
  bool enabled_ = true;
};

// How an image is fitted into a rectangle, as the platform numbers the ways.
enum class ImageScaling { proportionallyDown = 0, axesIndependently = 1, none = 2, proportionallyUpOrDown = 3 };

// The image's rectangle inside `bounds`: centred, sized as the scaling says.
gfx::Rect imageRectForBounds(gfx::Rect bounds, gfx::Size imageSize, ImageScaling scaling);

// Bezel styles of buttons, numbered as the platform's.
enum class BezelStyle {
  rounded = 1,
  regularSquare = 2,
  disclosure = 5,
  shadowlessSquare = 6,
  circular = 7,
  texturedSquare = 8,
  helpButton = 9,
  smallSquare = 10,
  texturedRounded = 11,
  roundRect = 12,
  recessed = 13,
  roundedDisclosure = 14,
  inline_ = 15,
};

// Where a button's image sits against its title, numbered as the platform's.
enum class ImagePosition {
  noImage = 0,
  imageOnly = 1,
  imageLeft = 2,
  imageRight = 3,
  imageBelow = 4,
  imageAbove = 5,
  imageOverlaps = 6,
  imageLeading = 7,
  imageTrailing = 8,
};

// A push button. A press is tracked as the platform tracks it: in a nested event-tracking run loop
// until the button comes up (so timers of that mode fire meanwhile), highlighted while the pointer
// is over the button. A release over the enabled button sends its action. A disabled button
// ignores presses. It draws its bezel (when bordered), its image (faded while disabled, unless told
// otherwise) and its title.
class Button : public Control {
 public:
  using Control::Control;

  std::string title;
  std::shared_ptr<gfx::Image> image;
  BezelStyle bezelStyle = BezelStyle::rounded;
  bool isBordered = true;
  ImagePosition imagePosition = ImagePosition::noImage;
  ImageScaling imageScaling = ImageScaling::proportionallyDown;
  // Whether a disabled button draws its image faded, as it does unless told otherwise. The platform
  // keeps this on the button's cell.
  bool imageDimsWhenDisabled = true;
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);

  void drawRect(gfx::Rect dirtyRect) override;

  void mouseDown(const Event& event) override;
  void mouseDragged(const Event& event) override;
  void mouseUp(const Event& event) override;

 private:
  bool isInside(const Event& event) const;
  bool highlighted_ = false;
  bool pressed_ = false;
};

}  // namespace host::ui

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/gfx/Color.h"
#include "host/gfx/Font.h"
#include "host/gfx/Image.h"
#include "host/ui/Menu.h"
#include "host/ui/View.h"

namespace host::ui {

// The size classes of controls, numbered as the platform's.
enum class ControlSize { regular = 0, small = 1, mini = 2 };

// The background a control is drawn on, numbered as the platform's styles. On an emphasized one (a
// selected table row's) a control draws its text in the label colours and its template images in
// white, as the platform does.
enum class BackgroundStyle { normal = 0, emphasized = 1 };

// A view that sends an action to its target when the user operates it. Main thread only.
class Control : public View {
 public:
  using View::View;

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Held weakly, as the platform holds targets.
  std::weak_ptr<ActionTarget> target;
  std::string action;
  // A number the program gives the control to tell it apart (a row's button carries its row).
  long tag = 0;

  // A control takes its own presses.
  bool mouseDownCanMoveWindow() const override { return false; }

  // Sends the action to the target with this control as sender; false when nothing took it.
  bool sendAction();

  // The size class of the control; it sets the size of switches.
  ControlSize controlSize = ControlSize::regular;

  // How much of a disabled control's image shows, as the platform fades it.
  static constexpr double disabledImageOpacity = 0.5;

  BackgroundStyle backgroundStyle = BackgroundStyle::normal;
  // The colour text drawn in `colour` takes on the control's background: white in place of the label
  // colours on an emphasized one.
  gfx::Color textColourOnBackground(const gfx::Color& colour) const;
  // The image as it shows on the control's background: a template symbol turns white on an
  // emphasized one.
  gfx::Image imageOnBackground(const gfx::Image& image) const;

 private:
  bool enabled_ = true;
};

// How an image is fitted into a rectangle, as the platform numbers the ways.
enum class ImageScaling { proportionallyDown = 0, axesIndependently = 1, none = 2, proportionallyUpOrDown = 3 };

// The image's rectangle inside `bounds`: centred, sized as the scaling says.
gfx::Rect imageRectForBounds(gfx::Rect bounds, gfx::Size imageSize, ImageScaling scaling);

// A symbol drawn in one colour in place of its own.
gfx::Image symbolTintedWith(const gfx::Image& symbol, const gfx::Color& colour);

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

// How a button behaves when clicked, numbered as the platform's: a push button only sends its
// action; the others also change their state first (a checkbox and a push-on/push-off button turn
// on when off or mixed and off when on, a radio button turns on).
enum class ButtonType { momentaryPushIn = 7, pushOnPushOff = 1, switchButton = 3, radio = 4 };

// A push button, a checkbox or a radio button. A press is tracked as the platform tracks it: in a
// nested event-tracking run loop until the button comes up (so timers of that mode fire
// meanwhile), highlighted while the pointer is over the button. A release over the enabled button
// changes its state as its type says and sends its action. A disabled button ignores presses. It
// draws its bezel (when bordered) or its box, its image (faded while disabled, unless told
// otherwise) and its title.
class Button : public Control {
 public:
  using Control::Control;

  // A bordered push button with the system font's title.
  static std::shared_ptr<Button> buttonWithTitle(std::string title, const std::weak_ptr<ActionTarget>& target,
                                                 std::string action);
  // A checkbox, off.
  static std::shared_ptr<Button> checkboxWithTitle(std::string title, const std::weak_ptr<ActionTarget>& target,
                                                   std::string action);
  // A radio button, off. Radio buttons here never turn each other off: their owner sets the states.
  static std::shared_ptr<Button> radioButtonWithTitle(std::string title, const std::weak_ptr<ActionTarget>& target,
                                                      std::string action);

  // What a click does, without the pointer: an enabled, visible button changes its state as its
  // type says and sends its action. A disabled or hidden button does nothing.
  void performClick();

  ButtonType buttonType = ButtonType::momentaryPushIn;
  ControlStateValue state = ControlStateValue::off;
  // "\r" for Return, "\x1b" for Escape; empty for none.
  std::string keyEquivalent;
  std::string title;
  gfx::Font font = gfx::Font::systemFont(gfx::Font::systemFontSize());
  std::shared_ptr<gfx::Image> image;
  // Tints the title and a template or symbol image; none draws them in their own colours.
  std::optional<gfx::Color> contentTintColor;
  BezelStyle bezelStyle = BezelStyle::rounded;
  bool isBordered = true;
  ImagePosition imagePosition = ImagePosition::noImage;
  ImageScaling imageScaling = ImageScaling::proportionallyDown;
  // Whether a disabled button draws its image faded, as it does unless told otherwise. The platform
  // keeps this on the button's cell.
  bool imageDimsWhenDisabled = true;
  // A check box or radio button whose title is wider than this wraps it at spaces onto further lines
  // (its box beside the first); 0 keeps the title on one line.
  double preferredMaxLayoutWidth = 0;
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);

  // The title's and image's size with the bezel's margins: a bordered push button is 21 points
  // high and 12 points wider on each side, a checkbox or radio button is 16 high with its box and
  // the gap to its title (20 points) before the title, and a line higher for each line its title
  // wraps onto. Nothing without a title or an image.
  gfx::Size intrinsicContentSize() const override;
  void drawRect(gfx::Rect dirtyRect) override;

  void mouseDown(const Event& event) override;
  void mouseDragged(const Event& event) override;
  void mouseUp(const Event& event) override;

 protected:
  // The rounded push bezel over the bounds: filled with the accent colour when lit, else in the
  // button's shade inside an edge that shows on any background, white on a white table as well.
  void drawBezel(gfx::GraphicsContext& context, bool lit) const;

 private:
  bool isInside(const Event& event) const;
  void drawBox(gfx::GraphicsContext& context, gfx::Rect box, bool dark) const;
  // A check box's or radio button's title as it is drawn, a line each.
  std::vector<std::string> boxTitleLines() const;
  bool highlighted_ = false;
  bool pressed_ = false;
};

// An on/off switch. A click (a press released over it) flips its state and sends its action; a
// disabled switch ignores presses. Its size follows the control size: 38 × 22 points regular, 32 ×
// 18 small, 26 × 15 mini. Main thread only.
class Switch : public Control {
 public:
  using Control::Control;

  ControlStateValue state = ControlStateValue::off;

  // What a click does, without the pointer: flips the state and sends the action, when enabled and
  // visible.
  void performClick();

  gfx::Size intrinsicContentSize() const override;
  void drawRect(gfx::Rect dirtyRect) override;
  void mouseDown(const Event& event) override;
  void mouseUp(const Event& event) override;

 private:
  bool pressed_ = false;
};

}  // namespace host::ui

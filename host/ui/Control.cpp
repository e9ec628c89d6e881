/*
 * Draws buttons, checkboxes, radio buttons and switches, and turns presses on them into state
 * changes and actions. mouseDown sets pressed_ and runs a nested event-tracking loop that ends
 * once mouseUp clears it; a release inside the bounds goes on to performClick, which updates the
 * state, asks for a redraw and calls sendAction. The button factories take their first frame from
 * intrinsicContentSize, while drawing works from the bounds the view has at the time. Checkbox and
 * radio titles are split into lines by one helper for both measuring and drawing, so the two
 * agree.
 */
#include "host/ui/Control.h"

#include <algorithm>

#include "host/core/RunLoop.h"
#include "host/gfx/GraphicsContext.h"
#include "host/gfx/Path.h"
#include "host/ui/Application.h"
#include "host/ui/WordWrap.h"

namespace host::ui {
namespace {

constexpr double kPushButtonHeight = 21;
constexpr double kPushButtonMargin = 12;
constexpr double kBoxButtonHeight = 16;
constexpr double kBoxSide = 14;
constexpr double kBoxTitleStart = 20;
constexpr double kImageTitleGap = 4;

bool hasBox(ButtonType type) { return type == ButtonType::switchButton || type == ButtonType::radio; }

}  // namespace

gfx::Rect imageRectForBounds(gfx::Rect bounds, gfx::Size imageSize, ImageScaling scaling) {
  // An image without area gets an empty rectangle, which also keeps the divisions below from
  // dividing by zero.
  if (imageSize.width <= 0 || imageSize.height <= 0) return {};
  double width = imageSize.width, height = imageSize.height;
  switch (scaling) {
    case ImageScaling::axesIndependently:
      width = bounds.width();
      height = bounds.height();
      break;
    case ImageScaling::proportionallyDown:
    case ImageScaling::proportionallyUpOrDown: {
      // The tighter axis decides, so the whole image fits. A 40 × 20 image in a 20 × 20 rectangle
      // gets min(0.5, 1) = 0.5 and becomes 20 × 10. A 10 × 10 image there gets 2, which
      // proportionallyDown caps at 1.
      double factor = std::min(bounds.width() / width, bounds.height() / height);
      if (scaling == ImageScaling::proportionallyDown) factor = std::min(1.0, factor);
      width *= factor;
      height *= factor;
      break;
    }
    case ImageScaling::none:
      break;
  }
  // An unscaled image larger than the bounds overhangs evenly: 40 points wide in bounds from 0 to
  // 20, it starts at 10 - 20 = -10.
  return {{bounds.midX() - width / 2, bounds.midY() - height / 2}, {width, height}};
}

gfx::Image symbolTintedWith(const gfx::Image& symbol, const gfx::Color& colour) {
  auto tinted = symbol;
  // Starts from the symbol's own configuration, so only its palette is replaced, and the caller's
  // image stays as it was.
  auto configuration = tinted.symbolConfiguration.value_or(gfx::SymbolConfiguration{});
  configuration.paletteColors = {colour};
  tinted.symbolConfiguration = configuration;
  return tinted;
}

gfx::Color Control::textColourOnBackground(const gfx::Color& colour) const {
  if (backgroundStyle != BackgroundStyle::emphasized) return colour;
  const auto name = colour.name();
  // Only these three named colours turn white; any other colour, such as a tint the program chose,
  // is kept on an emphasized background too.
  const bool labelColour = name == gfx::NamedColor::label || name == gfx::NamedColor::secondaryLabel ||
                           name == gfx::NamedColor::tertiaryLabel;
  return labelColour ? gfx::Color::rgb(1, 1, 1) : colour;
}

gfx::Image Control::imageOnBackground(const gfx::Image& image) const {
  if (backgroundStyle != BackgroundStyle::emphasized || !image.isSymbol || !image.isTemplate) return image;
  return symbolTintedWith(image, gfx::Color::rgb(1, 1, 1));
}

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  setNeedsDisplay(true);
}

bool Control::sendAction() {
  if (action.empty()) return false;
  // The control must be owned by a shared_ptr, or shared_from_this throws. A target that is
  // already gone is passed as null.
  return Application::shared().sendAction(action, target.lock(), shared_from_this());
}

std::shared_ptr<Button> Button::buttonWithTitle(std::string title, const std::weak_ptr<ActionTarget>& target,
                                                std::string action) {
  auto button = std::make_shared<Button>();
  button->title = std::move(title);
  button->target = target;
  button->action = std::move(action);
  // Measured last, because the size depends on the title set above. The frame is not measured
  // again here when the title changes later.
  button->setFrame({{0, 0}, button->intrinsicContentSize()});
  return button;
}

std::shared_ptr<Button> Button::checkboxWithTitle(std::string title, const std::weak_ptr<ActionTarget>& target,
                                                  std::string action) {
  auto box = std::make_shared<Button>();
  box->buttonType = ButtonType::switchButton;
  box->isBordered = false;
  box->title = std::move(title);
  box->target = target;
  box->action = std::move(action);
  // The type must be set before this, since it selects the box measurements: a title 50 points
  // wide gives 70 × 16.
  box->setFrame({{0, 0}, box->intrinsicContentSize()});
  return box;
}

std::shared_ptr<Button> Button::radioButtonWithTitle(std::string title, const std::weak_ptr<ActionTarget>& target,
                                                     std::string action) {
  auto radio = std::make_shared<Button>();
  radio->buttonType = ButtonType::radio;
  radio->isBordered = false;
  radio->title = std::move(title);
  radio->target = target;
  radio->action = std::move(action);
  radio->setFrame({{0, 0}, radio->intrinsicContentSize()});
  return radio;
}

void Button::performClick() {
  if (!isEnabled() || isHiddenOrHasHiddenAncestor()) return;
  // The action may let go of this button.
  auto self = shared_from_this();
  switch (buttonType) {
    case ButtonType::switchButton:
    case ButtonType::pushOnPushOff:
      state = state == ControlStateValue::on ? ControlStateValue::off : ControlStateValue::on;
      break;
    case ButtonType::radio:
      state = ControlStateValue::on;
      // A radio button that is already on stays on, and its action is still sent.
      break;
    case ButtonType::momentaryPushIn:
      break;
  }
  // The state is a plain field that asks for no redraw itself. Both the change and this request
  // come before the action, so the target already reads the new state.
  setNeedsDisplay(true);
  sendAction();
}

gfx::Size Button::intrinsicContentSize() const {
  // Checkboxes and radio buttons draw their box in place of an image, so an image set on one adds
  // nothing to its size.
  const bool showsImage = image && imagePosition != ImagePosition::noImage && !hasBox(buttonType);
  const bool showsTitle = !title.empty() && imagePosition != ImagePosition::imageOnly;
  if (hasBox(buttonType)) {
    if (!showsTitle) return {kBoxTitleStart, kBoxButtonHeight};
    const auto lines = boxTitleLines();
    double widest = 0;
    for (const auto& line : lines) widest = std::max(widest, font.widthOfString(line));
    // The box height already covers the first line, so only the further ones add to it: three
    // lines of 16 points give 16 + 2 × 16 = 48.
    const double extraLines = static_cast<double>(lines.size() - 1);
    return {kBoxTitleStart + widest, kBoxButtonHeight + extraLines * font.lineHeight()};
  }
  if (!showsImage && !showsTitle) return {noIntrinsicMetric, noIntrinsicMetric};
  double width = showsTitle ? font.widthOfString(title) : 0;
  double height = showsTitle ? font.lineHeight() : 0;
  if (showsImage) {
    // Image and title are measured side by side, with the gap only when both show. A 16 × 16 image
    // with a title 40 wide and 15 high makes 60 × 16, and the bezel's margins and least height
    // bring it to 84 × 21.
    width += image->size.width + (showsTitle ? kImageTitleGap : 0);
    height = std::max(height, image->size.height);
  }
  if (isBordered) return {width + 2 * kPushButtonMargin, std::max(height, kPushButtonHeight)};
  return {width, height};
}

std::vector<std::string> Button::boxTitleLines() const {
  std::vector<std::string> lines;
  // The limit covers the whole button, so the box and its gap come off first: a limit of 120
  // leaves 100 points for the text.
  const double width = preferredMaxLayoutWidth - kBoxTitleStart;
  if (preferredMaxLayoutWidth <= 0 || font.widthOfString(title) <= width) {
    lines.push_back(title);
    return lines;
  }
  wrapAtSpaces(
      title, [this](const std::string& line) { return font.widthOfString(line); }, width, lines);
  return lines;
}

void Button::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  setNeedsDisplay(true);
}

void Button::drawRect(gfx::Rect dirtyRect) {
  Control::drawRect(dirtyRect);
  auto* context = gfx::GraphicsContext::current();
  if (!context) return;
  const auto b = bounds();
  const bool dark = effectiveAppearance() == AppearanceName::darkAqua;
  if (hasBox(buttonType)) {
    const auto lines = boxTitleLines();
    const double textHeight = font.lineHeight() * static_cast<double>(lines.size());
    // The block of lines is centred; the box sits beside its first line.
    const double firstLine = (b.height() - textHeight) / 2;
    // Rows count up from the smallest y, so the first line is row 0 in a flipped view and the last
    // row in an unflipped one.
    const double topRow = isFlipped() ? 0 : static_cast<double>(lines.size() - 1);
    // The box is centred on its line's height. With three 16-point lines in an unflipped button 48
    // high, this is 0 + 2 × 16 + 1 = 33.
    const double boxY = firstLine + topRow * font.lineHeight() + (font.lineHeight() - kBoxSide) / 2;
    drawBox(*context, {{1, boxY}, {kBoxSide, kBoxSide}}, dark);
    const auto colour =
        isEnabled() ? textColourOnBackground(gfx::Color::labelColor()) : gfx::Color::secondaryLabelColor();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Top-down in a flipped view, bottom-up otherwise.
      const double row = isFlipped() ? static_cast<double>(i) : static_cast<double>(lines.size() - 1 - i);
      // A button narrower than the space before the title gets a text rectangle of zero width, not
      // a negative one.
      const gfx::Rect text{{kBoxTitleStart, firstLine + row * font.lineHeight()},
                           {std::max(0.0, b.width() - kBoxTitleStart), font.lineHeight()}};
      context->drawText(lines[i], text, font, colour, {gfx::TextAlignment::left, gfx::LineBreakMode::truncatingTail});
    }
    return;
  }
  // The default button (Return) is filled with the accent colour, as the platform draws it.
  const bool isDefault = keyEquivalent == "\r" && isEnabled();
  // A push-on/push-off button that is on is filled the same way as the default button.
  if (isBordered)
    drawBezel(*context, isDefault || (buttonType == ButtonType::pushOnPushOff && state == ControlStateValue::on));
  const bool showsImage = image && imagePosition != ImagePosition::noImage;
  const bool showsTitle = !title.empty() && imagePosition != ImagePosition::imageOnly;
  const double titleWidth = showsTitle ? font.widthOfString(title) : 0;
  gfx::Rect imageBox = b;
  // Left to right, the leading image is the left one.
  const bool imageBefore = imagePosition == ImagePosition::imageLeft || imagePosition == ImagePosition::imageLeading;
  // The trailing image is the right one, after the title.
  const bool imageAfter = imagePosition == ImagePosition::imageRight || imagePosition == ImagePosition::imageTrailing;
  // Centres image, gap and title as one group. In 100 points, a 16-point image and a 40-point
  // title start at 50 - 8 - 22 = 20. The 4 here and below has to match kImageTitleGap, or the
  // drawn group no longer fits the measured width.
  const double groupStart = b.midX() - (image ? image->size.width : 0) / 2 - (4 + titleWidth) / 2;
  // Only an image sharing the button with a title gets a column of its own; an image alone is
  // centred in the whole bounds.
  if (showsImage && showsTitle && imageBefore) imageBox = {{groupStart, 0}, {image->size.width, b.height()}};
  if (showsImage && showsTitle && imageAfter)
    imageBox = {{groupStart + titleWidth + 4, 0}, {image->size.width, b.height()}};
  // The tint colours the title and a symbol, except on the filled default button, which draws them white.
  const auto onFill = gfx::Color::rgb(1, 1, 1);
  const auto tint = isDefault && isBordered ? std::optional<gfx::Color>(onFill) : contentTintColor;
  if (showsImage) {
    const double opacity = !isEnabled() && imageDimsWhenDisabled ? disabledImageOpacity : 1;
    const auto rect = imageRectForBounds(imageBox, image->size, imageScaling);
    // A contentTintColor lets any symbol be recoloured, while the default button's white alone
    // reaches only template symbols. An image that is no symbol is never tinted.
    if (tint && image->isSymbol && (contentTintColor || image->isTemplate))
      context->drawImage(symbolTintedWith(*image, *tint), rect, opacity);
    else
      context->drawImage(imageOnBackground(*image), rect, opacity);
  }
  if (showsTitle) {
    // In the example above, a leading image ends at 36 and the title starts at 40; with a trailing
    // image the title runs from 20 to 60 and the image starts at 64.
    const double left = showsImage && imageBefore ? imageBox.maxX() + 4 : showsImage && imageAfter ? groupStart : 0;
    const double right = showsImage && imageAfter ? imageBox.minX() - 4 : b.width();
    const gfx::Rect box{{left, (b.height() - font.lineHeight()) / 2}, {right - left, font.lineHeight()}};
    const auto colour = !isEnabled() ? gfx::Color::secondaryLabelColor()
                                     : textColourOnBackground(tint.value_or(gfx::Color::labelColor()));
    // The left edge is above 0 only beside an image, where the title must start right at that edge
    // to keep the gap. Otherwise it is centred in its span.
    const auto alignment = left > 0 ? gfx::TextAlignment::left : gfx::TextAlignment::center;
    context->drawText(title, box, font, colour, {alignment, gfx::LineBreakMode::truncatingTail});
  }
}

void Button::drawBezel(gfx::GraphicsContext& context, bool lit) const {
  const gfx::Rect bezel = bounds().insetBy(1, 1);
  if (lit) {
    context.fillRoundedRect(bezel, 5, 5, gfx::Color::systemBlue());
    return;
  }
  const bool dark = effectiveAppearance() == AppearanceName::darkAqua;
  // A press darkens the bezel in the light appearance and lightens it in the dark one.
  const double shade = dark ? (highlighted_ ? 0.5 : 0.38) : (highlighted_ ? 0.82 : 1.0);
  const auto edge = gfx::Color::calibratedWhite(dark ? 0.56 : 0.66, 1);
  const auto lower = gfx::Color::calibratedWhite(dark ? 0.46 : 0.56, 1);
  // The edge stops half a point above the bezel's bottom, where a darker shade shows below it.
  const gfx::Rect upper{{bezel.minX(), isFlipped() ? bezel.minY() : bezel.minY() + 0.5},
                        {bezel.width(), std::max(0.0, bezel.height() - 0.5)}};
  // The three fills go from back to front, each leaving a rim of the one before in sight, so their
  // order matters. The last radius shrinks with its inset to keep the corners parallel.
  context.fillRoundedRect(bezel, 5, 5, lower);
  context.fillRoundedRect(upper, 5, 5, edge);
  context.fillRoundedRect(upper.insetBy(0.5, 0.5), 4.5, 4.5, gfx::Color::calibratedWhite(shade, 1));
}

void Button::drawBox(gfx::GraphicsContext& context, gfx::Rect box, bool dark) const {
  // Mixed counts as on here, so it gets the filled box and, further down, a mark of its own.
  const bool on = state != ControlStateValue::off;
  const bool round = buttonType == ButtonType::radio;
  // Half the side, 7 points, turns the square into a circle.
  const double radius = round ? kBoxSide / 2 : 3.5;
  const auto edge = dark ? gfx::Color::calibratedWhite(0.55, 1) : gfx::Color::calibratedWhite(0.68, 1);
  // A disabled box that is on is drawn like an empty one, and only its grey mark tells the state.
  if (on && isEnabled()) {
    context.fillRoundedRect(box, radius, radius, gfx::Color::systemBlue());
  } else {
    context.fillRoundedRect(box, radius, radius, edge);
    const double fill = dark ? (highlighted_ ? 0.42 : 0.32) : (highlighted_ ? 0.85 : 1.0);
    context.fillRoundedRect(box.insetBy(1, 1), radius - 1, radius - 1, gfx::Color::calibratedWhite(fill, 1));
  }
  if (!on) return;
  const auto mark = isEnabled() ? gfx::Color::rgb(1, 1, 1) : gfx::Color::secondaryLabelColor();
  if (round) {
    // The inset leaves 14 - 9 = 5 points, so a radius of 2.5 makes the dot round.
    context.fillRoundedRect(box.insetBy(4.5, 4.5), 2.5, 2.5, mark);
    return;
  }
  gfx::Path path;
  path.lineWidth = 2;
  path.lineCap = gfx::LineCap::round;
  path.lineJoin = gfx::LineJoin::round;
  if (state == ControlStateValue::mixed) {
    path.moveTo({box.minX() + 3.5, box.midY()});
    path.lineTo({box.maxX() - 3.5, box.midY()});
  } else {
    // The box's coordinates run as the button's: the tick is drawn the same way up either way.
    const double down = isFlipped() ? 1 : -1;
    path.moveTo({box.minX() + 3.5, box.midY()});
    // In a flipped view with the box at the origin, the tick runs from (3.5, 7) down to (6, 9.8)
    // and up to (11, 3.8).
    path.lineTo({box.minX() + 6, box.midY() + down * 2.8});
    path.lineTo({box.maxX() - 3, box.midY() - down * 3.2});
  }
  context.strokePath(path, mark);
}

bool Button::isInside(const Event& event) const {
  return isMouseInRect(convertPointFromView(event.locationInWindow, nullptr), bounds());
}

void Button::mouseDown(const Event& event) {
  if (!isEnabled()) return;
  // The release may arrive inside the loop below or, when no input comes meanwhile, after it.
  auto self = std::static_pointer_cast<Button>(shared_from_this());
  // Set before the loop starts, because the loop's end condition reads it.
  pressed_ = true;
  highlighted_ = isInside(event);
  setNeedsDisplay(true);
  core::RunLoop::main().run(core::RunLoopMode::EventTracking, [self] { return !self->pressed_; });
}

void Button::mouseDragged(const Event& event) {
  // Drags count only after a press that mouseDown accepted, so a button that was disabled then
  // does not light up.
  if (!pressed_) return;
  const bool inside = isInside(event);
  if (inside != highlighted_) setNeedsDisplay(true);
  highlighted_ = inside;
}

void Button::mouseUp(const Event& event) {
  if (!pressed_) return;
  // Cleared before the click, so a further release arriving while the action runs is ignored and
  // the tracking loop can end.
  pressed_ = false;
  highlighted_ = false;
  setNeedsDisplay(true);
  // The button may have been disabled during the press. It has lost its highlight by now, but no
  // click follows.
  if (!isEnabled() || !isInside(event)) return;
  performClick();
}

gfx::Size Switch::intrinsicContentSize() const {
  switch (controlSize) {
    case ControlSize::small:
      return {32, 18};
    case ControlSize::mini:
      return {26, 15};
    case ControlSize::regular:
      break;
  }
  return {38, 22};
}

void Switch::performClick() {
  if (!isEnabled() || isHiddenOrHasHiddenAncestor()) return;
  // Keeps the switch alive should the action drop its last other owner.
  auto self = shared_from_this();
  state = state == ControlStateValue::on ? ControlStateValue::off : ControlStateValue::on;
  setNeedsDisplay(true);
  sendAction();
}

void Switch::drawRect(gfx::Rect) {
  auto* context = gfx::GraphicsContext::current();
  if (!context) return;
  const auto size = intrinsicContentSize();
  const auto b = bounds();
  // The track keeps its own size, centred, however large the view is: a regular switch in 60 × 30
  // points has its track at (11, 4).
  const gfx::Rect track{{b.midX() - size.width / 2, b.midY() - size.height / 2}, size};
  const bool on = state == ControlStateValue::on;
  const bool dark = effectiveAppearance() == AppearanceName::darkAqua;
  const double radius = size.height / 2;
  const auto off = dark ? gfx::Color::calibratedWhite(0.3, 1) : gfx::Color::calibratedWhite(0.86, 1);
  const auto fill = on ? gfx::Color::systemBlue() : off;
  const double opacity = isEnabled() ? 1 : disabledImageOpacity;
  context->saveState();
  // Multiplies the alpha already in force, so a fade set outside still counts: 0.8 becomes 0.4
  // when disabled. restoreState puts the old value back.
  context->setAlpha(context->alpha() * opacity);
  context->fillRoundedRect(track, radius, radius, fill);
  const double knob = size.height - 2;
  // The knob keeps one point of track around it. On the track at 11 above, the 20-point knob
  // stands at 12 when off and at 49 - 1 - 20 = 28 when on.
  const double x = on ? track.maxX() - 1 - knob : track.minX() + 1;
  context->fillRoundedRect({{x, track.minY() + 1}, {knob, knob}}, knob / 2, knob / 2, gfx::Color::rgb(1, 1, 1));
  context->restoreState();
}

void Switch::mouseDown(const Event&) {
  if (!isEnabled()) return;
  auto self = std::static_pointer_cast<Switch>(shared_from_this());
  pressed_ = true;
  // Returns once mouseUp has cleared pressed_. The captured pointer keeps the switch alive for the
  // condition.
  core::RunLoop::main().run(core::RunLoopMode::EventTracking, [self] { return !self->pressed_; });
}

void Switch::mouseUp(const Event& event) {
  if (!pressed_) return;
  pressed_ = false;
  // Only the place of the release decides, wherever the pointer went meanwhile; performClick
  // itself checks that the switch is still enabled.
  if (isMouseInRect(convertPointFromView(event.locationInWindow, nullptr), bounds())) performClick();
}

}  // namespace host::ui

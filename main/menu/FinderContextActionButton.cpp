/*
 * Shows a symbol in an image view of its own, laid over a button that has no title or image. The
 * factory at the end puts the two together, sizes the symbol and wires the action. Entering a
 * window, a change of appearance and the pointer coming or going all lead to `restyle`, which
 * makes the symbol again in the colour `tintColour` picks.
 */
#include "main/menu/FinderContextActionButton.h"

#include <algorithm>

#include "host/ui/Window.h"
#include "main/menu/MenuSymbolArtwork.h"

namespace velmora {

using host::gfx::Color;
using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;

// The image view is only created here; the factory adds it to the button and lays it out.
FinderContextActionButton::FinderContextActionButton(std::string symbol, std::string tip, host::gfx::Rect frame)
    : MenuHoverTooltipButton(frame),
      symbolName(std::move(symbol)),
      symbolToolTip(std::move(tip)),
      symbolView(std::make_shared<MenuSymbolImageView>()) {}

// Disabled is tested before hover, so a disabled button keeps its disabled tint under the pointer.
Color FinderContextActionButton::tintColour(host::ui::AppearanceName appearance) const {
  if (!isEnabled()) return disabledSymbolTintColour(appearance);
  if (symbolHovered) return symbolTintColour(appearance, Color::rgb(1, 1, 1), 8 / 255.0, 37 / 255.0, 77 / 255.0);
  return symbolTintColour(appearance, Color::systemBlue(), 0, 92 / 255.0, 201 / 255.0);
}

void FinderContextActionButton::restyle() {
  auto owner = window();
  // The factory restyles the button before it is in a window, so its own appearance stands in
  // until then.
  const auto appearance = owner ? owner->effectiveAppearance() : effectiveAppearance();
  wantsLayer = true;
  layer.borderWidth = 0;
  const auto tint = tintColour(appearance);
  // The drive symbol is drawn 1.15 times as large: 13 * 1.15 = 14.95. Its size cap in the factory
  // grows alike, 16 * 1.15 = 18.4.
  const host::gfx::SymbolConfiguration configuration{
      symbolName == "externaldrive" ? 14.95 : 13, host::gfx::FontWeight::medium, {tint, tint, tint}};
  if (auto symbol = host::gfx::Image::systemSymbol(symbolName, symbolToolTip)) {
    auto artwork = symbol->withSymbolConfiguration(configuration);
    artwork.isTemplate = false;
    symbolView->image = std::make_shared<host::gfx::Image>(std::move(artwork));
  } else {
    // Clears the earlier picture when the system has no symbol of that name.
    symbolView->image.reset();
  }
  symbolView->setNeedsDisplay(true);
  setNeedsDisplay(true);
}

void FinderContextActionButton::viewDidMoveToWindow() {
  MenuHoverTooltipButton::viewDidMoveToWindow();
  restyle();
}

void FinderContextActionButton::viewDidChangeEffectiveAppearance() {
  MenuHoverTooltipButton::viewDidChangeEffectiveAppearance();
  restyle();
}

void FinderContextActionButton::mouseEntered(const host::ui::Event& event) {
  MenuHoverTooltipButton::mouseEntered(event);
  // Set before `restyle`, which reads it through `tintColour`.
  symbolHovered = true;
  restyle();
  // Called through a copy, so the callback may replace or clear `onPointerHoverChanged` while it
  // runs.
  if (auto callback = onPointerHoverChanged) callback(true);
}

void FinderContextActionButton::mouseExited(const host::ui::Event& event) {
  MenuHoverTooltipButton::mouseExited(event);
  symbolHovered = false;
  restyle();
  if (auto callback = onPointerHoverChanged) callback(false);
}

std::shared_ptr<FinderContextActionButton> makeFinderContextActionButton(
    const std::string& symbolName, const std::string& toolTip, const std::weak_ptr<host::ui::ActionTarget>& target) {
  auto button = std::make_shared<FinderContextActionButton>(symbolName, toolTip);
  button->title.clear();
  button->image.reset();
  auto& symbol = button->symbolView;
  symbol->imageScaling = host::ui::ImageScaling::proportionallyDown;
  symbol->setEnabled(true);
  symbol->translatesAutoresizingMaskIntoConstraints = false;
  button->addSubview(symbol);
  // Has to come before the symbol is measured below, because it sets the image.
  button->restyle();
  const double offset = symbolName == "externaldrive" ? -4 : symbolName == "eject" ? 2 : 0;
  auto self = std::static_pointer_cast<host::ui::View>(button);
  button->symbolCentreX =
      LayoutConstraint::make(symbol, LayoutAttribute::centerX, self, LayoutAttribute::centerX, offset);
  // The symbol keeps its own size up to the cap; the layout has no "at most", and the symbol's size
  // does not change after it is first drawn.
  const double cap = symbolName == "externaldrive" ? 18.4 : 16;
  const auto natural = symbol->intrinsicContentSize();
  // A negative size means the view has none of its own, and the cap is used. Each side is capped
  // separately: 20 by 12 becomes 16 by 12, and the proportional scaling keeps the picture's shape.
  const double width = natural.width < 0 ? cap : std::min(natural.width, cap);
  const double height = natural.height < 0 ? cap : std::min(natural.height, cap);
  LayoutConstraint::activate(
      {button->symbolCentreX,
       LayoutConstraint::make(symbol, LayoutAttribute::centerY, self, LayoutAttribute::centerY, 0),
       LayoutConstraint::make(symbol, LayoutAttribute::width, width),
       LayoutConstraint::make(symbol, LayoutAttribute::height, height)});
  button->bezelStyle = host::ui::BezelStyle::texturedRounded;
  button->isBordered = false;
  button->toolTip = toolTip;
  // Held weakly here, so the caller must keep the target alive.
  button->target = target;
  button->action = "invoke:";
  LayoutConstraint::activate({LayoutConstraint::make(self, LayoutAttribute::width, 28),
                              LayoutConstraint::make(self, LayoutAttribute::height, 26)});
  return button;
}

}  // namespace velmora

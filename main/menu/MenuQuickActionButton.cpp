/*
 * Draws a button's symbol in a subview and redraws it whenever its hover, window or appearance
 * changes. configureSymbol stores the names and builds the subview once; after that, each change
 * leads to applySymbolStyle, which works out the tint and picks the artwork. A provider's image
 * comes first, then the drawn undo and redo glyphs, then a system symbol, and last the fallback
 * text. Clicks run through mouseDown, which puts the hooks around the base class's handling.
 */
#include "main/menu/MenuQuickActionButton.h"

#include "host/ui/Window.h"
#include "main/menu/MenuSymbolArtwork.h"

namespace velmora {

using host::gfx::Color;
using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;

MenuQuickActionButton::MenuQuickActionButton(host::gfx::Rect frame)
    : MenuHoverTooltipButton(frame), symbolView(std::make_shared<MenuSymbolImageView>()) {}

void MenuQuickActionButton::configureSymbol(const std::string& name, const std::string& description,
                                            const std::string& fallback) {
  symbolName = name;
  symbolTitle = description;
  symbolFallback = fallback;
  // Setup runs once, so later calls change the symbol but not the size of its view: a button first
  // set to camera keeps a side of 22 when it is later set to eye. It is done here and not in the
  // constructor because shared_from_this needs a shared owner to exist already.
  if (!configured) {
    configured = true;
    image.reset();
    title.clear();
    imagePosition = host::ui::ImagePosition::noImage;
    symbolView->translatesAutoresizingMaskIntoConstraints = false;
    symbolView->imageScaling = host::ui::ImageScaling::proportionallyDown;
    symbolView->setEnabled(true);
    addSubview(symbolView);
    const double side = name == "doc.on.doc" || name == "clipboard"       ? 18
                        : name == "folder.badge.plus" || name == "camera" ? 22
                                                                          : 20;
    auto self = std::static_pointer_cast<View>(shared_from_this());
    symbolWidth = LayoutConstraint::make(symbolView, LayoutAttribute::width, side);
    symbolHeight = LayoutConstraint::make(symbolView, LayoutAttribute::height, side);
    symbolCentreY = LayoutConstraint::make(symbolView, LayoutAttribute::centerY, self, LayoutAttribute::centerY,
                                           name == "arrow.uturn.backward" ? 0.5 : 0);
    symbolCentreX = LayoutConstraint::make(symbolView, LayoutAttribute::centerX, self, LayoutAttribute::centerX, 0);
    LayoutConstraint::activate({symbolWidth, symbolHeight, symbolCentreY, symbolCentreX});
  }
  applySymbolStyle();
}

void MenuQuickActionButton::setCompositeImageProvider(
    std::function<std::shared_ptr<host::gfx::Image>(const Color& tint)> provider) {
  // If this comes before the first configuration, the restyle below does nothing, and the provider
  // is first used when configureSymbol runs.
  compositeImageProvider = std::move(provider);
  symbolView->image.reset();
  symbolView->setHidden(true);
  imagePosition = host::ui::ImagePosition::imageOnly;
  imageScaling = host::ui::ImageScaling::proportionallyDown;
  applySymbolStyle();
}

double MenuQuickActionButton::symbolSizeAdjustment() const {
  if (symbolName == "doc.on.doc") return -2;
  // With Finder artwork the clipboard is drawn at 16 - 1 = 15 points, otherwise at 14.
  if (symbolName == "clipboard") return finderArtwork ? -1 : -2;
  if (symbolName == "folder.badge.plus") return finderArtwork ? 2.5 : 2;
  if (symbolName == "camera") return 2;
  if (symbolName == "square.dashed") return finderArtwork ? 1 : 0;
  if (symbolName == "eye") return finderArtwork ? 1.64 : 0;
  return 0;
}

Color MenuQuickActionButton::tintColour(host::ui::AppearanceName appearance) const {
  // Disabled is tested first, so hovering does not brighten a disabled button.
  if (!isEnabled()) return disabledSymbolTintColour(appearance);
  if (symbolHovered) return symbolTintColour(appearance, Color::rgb(1, 1, 1), 8 / 255.0, 37 / 255.0, 77 / 255.0);
  return symbolTintColour(appearance, Color::systemBlue(), 0, 92 / 255.0, 201 / 255.0);
}

void MenuQuickActionButton::applySymbolStyle() {
  if (!configured) return;
  auto owner = window();
  // The window's appearance is preferred; the button's own serves until it is in a window.
  const auto appearance = owner ? owner->effectiveAppearance() : effectiveAppearance();
  wantsLayer = true;
  layer.borderWidth = 0;
  const auto tint = tintColour(appearance);
  setNeedsDisplay(true);
  symbolView->setNeedsDisplay(true);

  // The provider is asked again at each restyle because the tint is part of the image it makes.
  // The image position is set again as well, since the first configuration sets it to no image.
  if (compositeImageProvider) {
    symbolView->setHidden(true);
    image = compositeImageProvider(tint);
    imagePosition = host::ui::ImagePosition::imageOnly;
    return;
  }

  const host::gfx::SymbolConfiguration configuration{
      16 + symbolSizeAdjustment(), host::gfx::FontWeight::medium, {tint, tint, tint}};
  std::optional<host::gfx::Image> artwork;
  // These two names skip the system symbol lookup and are drawn by the program.
  if (symbolName == "arrow.uturn.backward" || symbolName == "arrow.uturn.forward") {
    artwork = makeUndoRedoGlyphImage(symbolName == "arrow.uturn.forward", tint);
  } else if (auto symbol = host::gfx::Image::systemSymbol(symbolName, symbolTitle)) {
    artwork = symbol->withSymbolConfiguration(configuration);
  }
  // Without artwork the text stands in for the symbol; the title is cleared again below once
  // artwork is found, so the two do not show together.
  if (!artwork) {
    symbolView->image.reset();
    symbolView->setHidden(true);
    title = symbolFallback;
    return;
  }
  // A template image would be recoloured when drawn, losing the tint chosen here.
  artwork->isTemplate = false;
  symbolView->image = std::make_shared<host::gfx::Image>(*artwork);
  symbolView->setHidden(false);
  title.clear();
}

void MenuQuickActionButton::viewDidMoveToWindow() {
  // The base class goes first, then the restyle picks up the appearance of the new window.
  MenuHoverTooltipButton::viewDidMoveToWindow();
  applySymbolStyle();
}

void MenuQuickActionButton::viewDidChangeEffectiveAppearance() {
  MenuHoverTooltipButton::viewDidChangeEffectiveAppearance();
  applySymbolStyle();
}

void MenuQuickActionButton::mouseEntered(const host::ui::Event& event) {
  MenuHoverTooltipButton::mouseEntered(event);
  symbolHovered = true;
  applySymbolStyle();
}

void MenuQuickActionButton::mouseExited(const host::ui::Event& event) {
  MenuHoverTooltipButton::mouseExited(event);
  symbolHovered = false;
  applySymbolStyle();
}

void MenuQuickActionButton::mouseMoved(const host::ui::Event& event) {
  MenuHoverTooltipButton::mouseMoved(event);
  const bool inside = isMouseInRect(convertPointFromView(event.locationInWindow, nullptr), bounds());
  // Moves arrive often, so restyling happens only when the pointer crosses the edge. This also
  // corrects the hover state when it no longer matches the pointer's position.
  if (inside == symbolHovered) return;
  symbolHovered = inside;
  applySymbolStyle();
}

void MenuQuickActionButton::mouseDown(const host::ui::Event& event) {
  // The action may dismiss the menu and let go of this button's row.
  auto self = std::static_pointer_cast<MenuQuickActionButton>(shared_from_this());
  // A handler that answers false lets the press go on as a plain click, with both hooks.
  if ((event.modifierFlags & host::ui::EventModifierFlags::option) && onOptionClick) {
    // The copy keeps the handler alive while it runs, even if the action clears or replaces the
    // member.
    auto handler = onOptionClick;
    if (handler()) return;
  }
  if (auto before = beforeLeftAction) before();
  MenuHoverTooltipButton::mouseDown(event);
  // Read only after the press is handled, so a hook changed during the press is the one that runs.
  if (auto after = afterLeftAction) after();
}

}  // namespace velmora

/*
 * Draws a settings button's symbol in a colour chosen from its shown state, the pointer and the
 * appearance. Pointer, window and appearance events lead back to `configure`, which makes the
 * image afresh from the current fields. Changing a field does not redraw by itself, so code that
 * sets one has to call `configure` afterwards.
 */
#include "main/menu/CustomisationIconButton.h"

#include "host/ui/Window.h"
#include "main/menu/MenuSymbolArtwork.h"

namespace velmora {

using host::gfx::Color;

std::shared_ptr<host::ui::View> SettingsSymbolImageView::hitTest(host::gfx::Point) { return nullptr; }

CustomisationIconButton::CustomisationIconButton(host::gfx::Rect frame)
    : Button(frame), icon(std::make_shared<SettingsSymbolImageView>()) {}

Color CustomisationIconButton::symbolColour(host::ui::AppearanceName appearance) const {
  // Tested before hovering, so a hidden button stays grey under the pointer.
  if (!isShownInMenu) return Color::systemGray();
  if (hovering) return symbolTintColour(appearance, Color::rgb(1, 1, 1), 8 / 255.0, 37 / 255.0, 77 / 255.0);
  return symbolTintColour(appearance, Color::systemBlue(), 0, 92 / 255.0, 201 / 255.0);
}

double CustomisationIconButton::symbolPointSize() const {
  if (symbolName == "doc.on.doc" || symbolName == "clipboard") return 15;
  if (symbolName == "folder.badge.plus" || symbolName == "camera") return 19;
  return 17;
}

void CustomisationIconButton::configure() {
  // Without a window the button's own appearance is used; `viewDidMoveToWindow` configures again
  // once that changes.
  auto owner = window();
  const auto appearance = owner ? owner->effectiveAppearance() : effectiveAppearance();
  const auto colour = symbolColour(appearance);
  std::optional<host::gfx::Image> artwork;
  // Undo and redo are drawn by a function of their own, so `symbolPointSize` does not apply to
  // them.
  if (symbolName == "arrow.uturn.backward" || symbolName == "arrow.uturn.forward") {
    artwork = makeUndoRedoGlyphImage(symbolName == "arrow.uturn.forward", colour);
  } else if (auto symbol = host::gfx::Image::systemSymbol(symbolName, symbolTitle)) {
    artwork =
        symbol->withSymbolConfiguration({symbolPointSize(), host::gfx::FontWeight::medium, {colour, colour, colour}});
  }
  // A template image would be recoloured when drawn, losing the colour chosen above.
  if (artwork) artwork->isTemplate = false;
  icon->image = artwork ? std::make_shared<host::gfx::Image>(*artwork) : nullptr;
  icon->setNeedsDisplay(true);
}

void CustomisationIconButton::updateTrackingAreas() {
  Button::updateTrackingAreas();
  // This can run many times; without the removal, old areas would pile up and report the same
  // crossing again.
  if (trackingAreaRef) removeTrackingArea(trackingAreaRef);
  namespace options = host::ui::TrackingAreaOptions;
  trackingAreaRef = std::make_shared<host::ui::TrackingArea>(
      bounds(), options::mouseEnteredAndExited | options::activeAlways | options::inVisibleRect,
      std::static_pointer_cast<View>(shared_from_this()));
  addTrackingArea(trackingAreaRef);
}

void CustomisationIconButton::mouseEntered(const host::ui::Event& event) {
  Button::mouseEntered(event);
  hovering = true;
  configure();
}

void CustomisationIconButton::mouseExited(const host::ui::Event& event) {
  Button::mouseExited(event);
  hovering = false;
  configure();
}

void CustomisationIconButton::viewDidMoveToWindow() {
  Button::viewDidMoveToWindow();
  configure();
}

void CustomisationIconButton::viewDidChangeEffectiveAppearance() {
  Button::viewDidChangeEffectiveAppearance();
  configure();
}

}  // namespace velmora

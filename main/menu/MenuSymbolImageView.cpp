/*
 * Draws the image shifted by artworkLift and never answers a hit test, so a click falls to the
 * view behind.
 */
#include "main/menu/MenuSymbolImageView.h"

#include "host/gfx/GraphicsContext.h"

namespace velmora {

std::shared_ptr<host::ui::View> MenuSymbolImageView::hitTest(host::gfx::Point) { return nullptr; }

void MenuSymbolImageView::drawRect(host::gfx::Rect dirtyRect) {
  auto* context = host::gfx::GraphicsContext::current();
  if (artworkLift == 0 || !context) {
    ImageView::drawRect(dirtyRect);
    return;
  }
  // The saved state limits the shift to this image; without the restore, later drawing in the same
  // context would move too.
  context->saveState();
  context->translate(0, artworkLift);
  ImageView::drawRect(dirtyRect);
  context->restoreState();
}

}  // namespace velmora

/*
 * Picks the tints for menu symbols by appearance and draws the undo and redo arrows as stroked
 * paths. The functions share no state, and the arrows take whatever colour the caller passes, so a
 * tint has to be chosen first.
 */
#include "main/menu/MenuSymbolArtwork.h"

#include "host/gfx/Path.h"
#include "main/support/Views.h"

namespace velmora {

using host::ui::AppearanceName;

namespace {}  // namespace

host::gfx::Color symbolTintColour(AppearanceName appearance, const host::gfx::Color& dark, double red, double green,
                                  double blue) {
  return isDark(appearance) ? dark : host::gfx::Color::rgb(red, green, blue, 1);
}

host::gfx::Color disabledSymbolTintColour(AppearanceName appearance) {
  return host::gfx::Color::calibratedWhite(isDark(appearance) ? 0.58 : 0.46, 1);
}

host::gfx::Image makeUndoRedoGlyphImage(bool redo, const host::gfx::Color& colour) {
  host::gfx::Path path;
  path.lineWidth = 2.8;
  path.lineCap = host::gfx::LineCap::round;
  path.lineJoin = host::gfx::LineJoin::round;
  // Four curves make a ring of radius 10.35 around (16, 16), left open at the right. The second
  // moveTo starts the arrow head as a separate stroke, so no line joins it to the ring.
  if (redo) {
    path.moveTo({25.9, 14.2});
    path.curveTo({16, 5.65}, {25.9, 9.7}, {21.4, 5.65});
    path.curveTo({5.65, 16}, {10.24, 5.65}, {5.65, 10.24});
    path.curveTo({16, 26.35}, {5.65, 21.76}, {10.24, 26.35});
    path.curveTo({25, 22.3}, {20.5, 26.35}, {23.2, 24.1});
    path.moveTo({25.45, 26.8});
    path.lineTo({25.45, 21.4});
    path.lineTo({20.05, 21.4});
  } else {
    // The head has its tip at (4.5, 19); the shaft starts again from that tip and bends back to
    // end at (14, 4.5).
    path.moveTo({11, 26});
    path.lineTo({4.5, 19});
    path.lineTo({11, 12});
    path.moveTo({4.5, 19});
    path.lineTo({17.5, 19});
    path.curveTo({17, 4.5}, {30.5, 19}, {30, 4.5});
    path.lineTo({14, 4.5});
  }
  return host::gfx::Image::drawn({32, 32}, {{path, colour, false}});
}

}  // namespace velmora

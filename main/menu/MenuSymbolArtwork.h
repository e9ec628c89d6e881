#pragma once

#include "host/gfx/Color.h"
#include "host/gfx/Image.h"
#include "host/ui/Appearance.h"

namespace velmora {

// The tint of a symbol: `dark` in the dark appearance, otherwise the RGB colour (components 0…1)
// at full alpha.
host::gfx::Color symbolTintColour(host::ui::AppearanceName appearance, const host::gfx::Color& dark, double red,
                                  double green, double blue);
// The grey of a disabled symbol.
host::gfx::Color disabledSymbolTintColour(host::ui::AppearanceName appearance);
// The drawn undo (or, with `redo`, redo) arrow: a 32 × 32 point image, not a template, stroked in
// the colour.
host::gfx::Image makeUndoRedoGlyphImage(bool redo, const host::gfx::Color& colour);

}  // namespace velmora

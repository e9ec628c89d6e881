#pragma once

#include <optional>
#include <string>

#include "host/ax/Element.h"
#include "host/gfx/Geometry.h"
#include "host/ui/Cursor.h"
#include "host/workspace/Bundle.h"

namespace velmora {

// The launcher trigger's tests. Points are in event coordinates (origin top left).

// Whether the bundle is a game: by its category, a game-mode key, or a Steam library path.
bool isGameBundle(const std::optional<host::workspace::Bundle>& bundle);
// The arrow Pages shows over its canvas where nothing can be operated: hot spot (4.5, 4) within a
// point, and an image wider than 25 and taller than 35. No cursor is no arrow.
bool isPagesEmptyCanvasCursor(const std::optional<host::ui::Cursor>& cursor);
// A title strip or the resize edge of the topmost window at the point.
bool isPointOnWindowChrome(host::gfx::Point point);
// An empty spot: no window chrome and nothing the user operates under the point.
bool isLauncherTriggerSpot(host::gfx::Point point);
// Whether a web area holds something the user operates at the point: a depth-first search that
// examines at most `budget` elements and goes no deeper than 64, either limit counting as yes.
bool webAreaHasInteractiveContent(const host::ax::Element& webArea, int budget, host::gfx::Point point);

}  // namespace velmora

#pragma once

#include <cstdint>
#include <functional>

#include "host/ui/View.h"

namespace velmora {

// A small display glyph with the number of the current desktop inside: the number from 1, "F" for
// 0 (a full-screen desktop), "—" when unknown. Main thread only.
class DesktopIdentifierView : public host::ui::View {
 public:
  using View::View;

  // Installed by the desktop row for the menu's state refresh; the view never calls it.
  std::function<void()> refreshState;
  std::int32_t desktopIndex = -1;

  host::gfx::Size intrinsicContentSize() const override { return {28, 24}; }
  void drawRect(host::gfx::Rect dirtyRect) override;
};

}  // namespace velmora

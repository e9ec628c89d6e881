#pragma once

#include <string>

#include "host/ui/View.h"

namespace host::ui {

// The kinds of box, numbered as the platform's.
enum class BoxType { primary = 0, separator = 2, custom = 4 };

// A box. A separator box draws a 1-point line in the separator colour across its longer side (a
// horizontal line when it is at least as wide as high); it is 1 point thick and has no length of
// its own. Other boxes draw their border and fill and hold their content as subviews. Main thread
// only.
class Box : public View {
 public:
  using View::View;

  BoxType boxType = BoxType::primary;
  std::string title;

  gfx::Size intrinsicContentSize() const override;
  void drawRect(gfx::Rect dirtyRect) override;
};

}  // namespace host::ui

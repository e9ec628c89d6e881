#pragma once

#include <memory>
#include <string>

#include "host/gfx/Color.h"
#include "host/gfx/Font.h"
#include "host/gfx/Text.h"
#include "host/ui/Control.h"

namespace host::ui {

// A text field; here only the label kind: one line, not editable, no border or background. Main
// thread only.
class TextField : public Control {
 public:
  // A label with the system font at the standard size in the label colour, clipped at its end.
  static std::shared_ptr<TextField> labelWithString(std::string text);

  std::string stringValue;
  gfx::Font font = gfx::Font::systemFont(gfx::Font::systemFontSize());
  gfx::Color textColor = gfx::Color::labelColor();
  gfx::TextStyle style;

  // The text's width plus the field's 2-point margins, and one line's height.
  gfx::Size intrinsicContentSize() const override;
  void drawRect(gfx::Rect dirtyRect) override;

  static constexpr double horizontalMargin = 2;
};

}  // namespace host::ui

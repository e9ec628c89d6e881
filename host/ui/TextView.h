#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/gfx/Color.h"
#include "host/gfx/Font.h"
#include "host/ui/View.h"

namespace host::ui {

// A plain-text view: its text in one font and colour, broken at its line breaks and wrapped at
// spaces to the width inside its inset. It is usually the document view of a scroll view, and then
// sizes itself at every layout: as wide as the visible area and as high as its text, at least the
// visible height. A click makes it its window's first responder; typed text goes at the end. Main
// thread only.
class TextView : public View {
 public:
  using View::View;

  std::string stringValue;
  gfx::Font font = gfx::Font::systemFont(gfx::Font::systemFontSize());
  gfx::Color textColor = gfx::Color::labelColor();
  // None: the text background of the appearance (white when light, a dark grey when dark).
  std::optional<gfx::Color> backgroundColor;
  bool drawsBackground = true;
  bool isEditable = true;
  bool isSelectable = true;
  // Always false here: the view holds plain text only.
  bool isRichText() const { return false; }
  // Space between the view's edges and its text, on each side.
  gfx::Size textContainerInset{0, 0};

  // Typed text (`fill`, a script's answer) is added at the end; nothing when the view cannot be
  // edited.
  void insertText(const std::string& text);
  // The lines as laid out at the width inside the inset; at least one.
  std::vector<std::string> lines() const;

  bool isFlipped() const override { return true; }
  void layout() override;
  // The text's height at the view's width, with the insets; no width of its own.
  gfx::Size intrinsicContentSize() const override;
  void drawRect(gfx::Rect dirtyRect) override;
  bool mouseDownCanMoveWindow() const override { return false; }
  void mouseDown(const Event& event) override;
};

}  // namespace host::ui

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/gfx/Color.h"
#include "host/gfx/Font.h"
#include "host/gfx/Image.h"
#include "host/gfx/Text.h"
#include "host/ui/Control.h"

namespace host::ui {

// A text field: an editable, bezeled box by default, as the platform makes one; `labelWithString`
// and `wrappingLabelWithString` make labels, which cannot be edited and draw no box. The text's line
// breaks start new lines; a wrapping field also breaks its lines at spaces to keep within its
// preferred maximum width. Each line is shortened as the style's line-break mode says. Main thread
// only.
// An image laid out in a line of text as if it were a character.
struct TextAttachment {
  gfx::Image image;
  bool operator==(const TextAttachment&) const = default;
};

// Text holding inline images: runs of text and attachments, in order. Its string shows each
// attachment as U+FFFC, the object replacement character. Any thread (a value).
class AttributedString {
 public:
  static constexpr const char* attachmentCharacter = "\xEF\xBF\xBC";

  AttributedString() = default;
  explicit AttributedString(std::string text) { append(std::move(text)); }
  explicit AttributedString(TextAttachment attachment) { append(std::move(attachment)); }

  void append(std::string text);
  void append(TextAttachment attachment);
  void append(const AttributedString& other);

  // The text, each attachment as U+FFFC.
  std::string string() const;
  // The attachments, in order.
  std::vector<TextAttachment> attachments() const;

  bool operator==(const AttributedString&) const = default;

 private:
  struct Run {
    std::string text;
    std::optional<TextAttachment> attachment;
    bool operator==(const Run&) const = default;
  };
  std::vector<Run> runs_;
};

class TextField : public Control {
 public:
  using Control::Control;

  // A label with the system font at the standard size in the label colour, clipped at its end.
  static std::shared_ptr<TextField> labelWithString(std::string text);
  // A label that wraps its lines at spaces.
  static std::shared_ptr<TextField> wrappingLabelWithString(std::string text);

  std::string stringValue;
  // Text with inline images: its string becomes `stringValue`, and each U+FFFC in it shows the
  // attachment of the same order, laid out at the image's width and drawn centred on the line.
  void setAttributedStringValue(const AttributedString& text);
  // The text as set, when `stringValue` still holds its string; otherwise `stringValue` alone.
  AttributedString attributedStringValue() const;
  gfx::Font font = gfx::Font::systemFont(gfx::Font::systemFontSize());
  gfx::Color textColor = gfx::Color::labelColor();
  gfx::TextStyle style;
  bool isEditable = true;
  bool isSelectable = true;
  bool isBezeled = true;
  bool drawsBackground = true;
  // Whether lines longer than the width wrap at spaces.
  bool wraps = false;
  // The width at which a wrapping field's lines wrap when it is measured; 0 for its own width.
  double preferredMaxLayoutWidth = 0;
  // The most lines the field shows (and measures), the rest cut off; 0 for no limit.
  int maximumNumberOfLines = 0;
  // Whether the last line shown ends with an ellipsis when the maximum number of lines cuts text off.
  bool truncatesLastVisibleLine = false;

  // Makes the field its window's first responder with all of its text selected, as tabbing into it
  // does: the selection shows highlighted and, while the window is key, an editable field shows the
  // keyboard focus ring. Nothing when the field is not in a window or cannot be selected.
  void selectText();
  // Whether all of the text is selected: since `selectText`, while the field is first responder and
  // its text has not changed.
  bool isTextSelected() const;
  // Text typed into the field: it replaces all of the text when all of it is selected and is added
  // at the end otherwise, and leaves nothing selected. The field need not be first responder.
  void insertText(const std::string& text);

  // The lines as they are laid out at a width for the text (line breaks, then wrapping, then the
  // maximum number of lines); at least one line.
  std::vector<std::string> lines(double textWidth) const;
  // The lines as they show in the field's own width: laid out as `lines` lays them out, the last one
  // ending with an ellipsis when lines were cut off and `truncatesLastVisibleLine` is set, each
  // shortened as the style's line-break mode says. A field that shortens its text its own way says
  // so here.
  virtual std::vector<std::string> displayedLines() const;
  // Whether the lines shown leave some of the text out: a line shortened, or lines cut off.
  bool isTruncated() const;
  // The width inside the field's margins that its lines are laid out in.
  double textWidth() const;
  // A label: its widest line plus the field's 2-point margins, and its lines' height, its lines
  // wrapped when it wraps at the preferred maximum width, or without one at its own width (when it
  // has one). A bezeled field: no width of its own, and
  // one line's height with the bezel's margins.
  gfx::Size intrinsicContentSize() const override;
  void drawRect(gfx::Rect dirtyRect) override;
  // A label lets a press move its window; an editable field takes it.
  bool mouseDownCanMoveWindow() const override { return !isEditable; }

  static constexpr double horizontalMargin = 2;
  static constexpr double bezelMargin = 3;

 private:
  // The lines at a width before the maximum number of lines cuts any off.
  std::vector<std::string> allLines(double textWidth) const;
  // The width of a line, its first U+FFFC showing attachment `firstAttachment`.
  double lineWidth(const std::string& line, std::size_t firstAttachment) const;
  std::string attributedText_;
  std::vector<TextAttachment> attachments_;
  std::string selectedText_;
  bool selected_ = false;
};

}  // namespace host::ui

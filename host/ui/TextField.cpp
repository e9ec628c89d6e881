/*
 * Models styled text as runs of text and images, and measures, wraps, selects and draws it in a
 * text field or label. The field keeps one plain string, in which a placeholder character marks
 * each image, and a separate list of images matched to the placeholders by order. Breaking at line
 * breaks comes first, then wrapping to a width, then cutting to the maximum line count, then
 * fitting each line; drawing takes the result of all four, while the intrinsic size stops after
 * the cut. Images count only while the string still equals the copy taken when they were set.
 */
#include "host/ui/TextField.h"

#include <algorithm>

#include "host/gfx/GraphicsContext.h"
#include "host/gfx/Path.h"
#include "host/ui/Window.h"
#include "host/ui/WordWrap.h"

namespace host::ui {
namespace {

// The text cut at its line breaks: U+000A to U+000D (CR LF counting once), U+0085, U+2028, U+2029.
std::vector<std::string> paragraphs(const std::string& text) {
  // Starting with one empty paragraph means empty text still yields a line, and a trailing break
  // yields an empty last one: "a\n" gives "a" and "".
  std::vector<std::string> out(1);
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t breakLength = 0;
    if (c >= 0x0a && c <= 0x0d) {
      // CR LF is consumed as a pair: in "a\r\nb" the break at index 1 has length 2, so scanning
      // resumes at "b" with no empty paragraph between.
      breakLength = c == 0x0d && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
      // The multi-byte breaks are matched as UTF-8 sequences, C2 85 here and E2 80 A8 or A9 below.
      // The lookahead bounds keep a sequence cut off at the end of the text as ordinary bytes.
      breakLength = 2;
    } else if (c == 0xe2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[i + 2]) == 0xa8 || static_cast<unsigned char>(text[i + 2]) == 0xa9)) {
      breakLength = 3;
    }
    if (breakLength > 0) {
      out.emplace_back();
      i += breakLength;
    } else {
      out.back() += text[i];
      ++i;
    }
  }
  return out;
}

constexpr std::string_view kAttachment = AttributedString::attachmentCharacter;

std::size_t attachmentsIn(std::string_view text) {
  std::size_t count = 0;
  for (auto at = text.find(kAttachment); at != std::string_view::npos;
       at = text.find(kAttachment, at + kAttachment.size()))
    ++count;
  return count;
}

}  // namespace

void AttributedString::append(std::string text) {
  // Empty text adds no run, and text after text joins the last run, so two text runs never stand
  // side by side; only an image starts a new one.
  if (text.empty()) return;
  if (!runs_.empty() && !runs_.back().attachment)
    runs_.back().text += text;
  else
    runs_.push_back({std::move(text), std::nullopt});
}

void AttributedString::append(TextAttachment attachment) { runs_.push_back({{}, std::move(attachment)}); }

// Goes through the other two overloads, so a leading text run of the other string merges into
// trailing text here.
void AttributedString::append(const AttributedString& other) {
  for (const auto& run : other.runs_) {
    if (run.attachment)
      append(*run.attachment);
    else
      append(run.text);
  }
}

// Each image becomes one placeholder, so the n-th placeholder stands for the n-th entry of
// `attachments()`. Measuring, drawing and rebuilding all rely on that order.
std::string AttributedString::string() const {
  std::string out;
  for (const auto& run : runs_) out += run.attachment ? std::string(kAttachment) : run.text;
  return out;
}

std::vector<TextAttachment> AttributedString::attachments() const {
  std::vector<TextAttachment> out;
  for (const auto& run : runs_)
    if (run.attachment) out.push_back(*run.attachment);
  return out;
}

void TextField::setAttributedStringValue(const AttributedString& text) {
  stringValue = text.string();
  // Snapshot of the string the images belong to. Any later change of `stringValue` makes the two
  // differ, and the images are then ignored without having to be cleared.
  attributedText_ = stringValue;
  attachments_ = text.attachments();
  setNeedsDisplay(true);
}

// Splits the string at its placeholders and puts the images back in order. "Hi", a placeholder and
// "!" with one image give three runs: text, image, text. A placeholder beyond the last image is
// dropped.
AttributedString TextField::attributedStringValue() const {
  if (attachments_.empty() || attributedText_ != stringValue) return AttributedString(stringValue);
  AttributedString out;
  std::size_t start = 0;
  std::size_t index = 0;
  for (auto at = stringValue.find(kAttachment); at != std::string::npos; at = stringValue.find(kAttachment, start)) {
    out.append(stringValue.substr(start, at - start));
    if (index < attachments_.size()) out.append(attachments_[index++]);
    start = at + kAttachment.size();
  }
  out.append(stringValue.substr(start));
  return out;
}

// `firstAttachment` is the index, within the whole text, of the line's first image. Text pieces
// and image widths are added up: pieces of 10 and 5 around an image 16 wide measure 31. A
// placeholder without an image adds nothing.
double TextField::lineWidth(const std::string& line, std::size_t firstAttachment) const {
  // Without attachments (or once the text changed) U+FFFC measures as the font has it.
  if (attachments_.empty() || attributedText_ != stringValue) return font.widthOfString(line);
  double width = 0;
  std::size_t start = 0;
  std::size_t index = firstAttachment;
  for (auto at = line.find(kAttachment); at != std::string::npos; at = line.find(kAttachment, start)) {
    width += font.widthOfString(std::string_view(line).substr(start, at - start));
    width += index < attachments_.size() ? attachments_[index].image.size.width : 0;
    ++index;
    start = at + kAttachment.size();
  }
  return width + font.widthOfString(std::string_view(line).substr(start));
}

std::shared_ptr<TextField> TextField::labelWithString(std::string text) {
  auto label = std::make_shared<TextField>();
  label->stringValue = std::move(text);
  label->isEditable = false;
  label->isSelectable = false;
  label->isBezeled = false;
  label->drawsBackground = false;
  // Sized last, because the intrinsic size depends on the settings above: while bezeled, the field
  // reports no intrinsic width.
  label->setFrame({{0, 0}, label->intrinsicContentSize()});
  return label;
}

std::shared_ptr<TextField> TextField::wrappingLabelWithString(std::string text) {
  auto label = labelWithString(std::move(text));
  // Set after the label was sized, so its frame starts as wide as its longest unwrapped paragraph,
  // and that width is the first wrap width unless a preferred width or constraint says otherwise.
  label->wraps = true;
  label->isSelectable = true;
  return label;
}

void TextField::selectText() {
  auto owner = window();
  if (!owner || !(isEditable || isSelectable)) return;
  owner->makeFirstResponder(std::static_pointer_cast<View>(shared_from_this()));
  selected_ = true;
  // The selection covers the whole text and is remembered as a copy of it, which lets
  // `isTextSelected` notice a later change.
  selectedText_ = stringValue;
}

// Replaces the text when it is selected and otherwise appends at the end. Either way the selection
// is gone afterwards, so the next insertion appends.
void TextField::insertText(const std::string& text) {
  if (isTextSelected())
    stringValue = text;
  else
    stringValue += text;
  selected_ = false;
  selectedText_.clear();
  setNeedsDisplay(true);
}

// The flag alone is not enough: the selection lapses once the string changes or another view
// becomes first responder, with nobody having to reset it.
bool TextField::isTextSelected() const {
  auto owner = window();
  return selected_ && selectedText_ == stringValue && owner && owner->firstResponder().get() == this;
}

std::vector<std::string> TextField::allLines(double textWidth) const {
  std::vector<std::string> out;
  std::size_t attachmentsBefore = 0;
  for (const auto& paragraph : paragraphs(stringValue)) {
    if (wraps)
      wrapAtSpaces(
          paragraph, [&](const std::string& line) { return lineWidth(line, attachmentsBefore); }, textWidth, out);
    else
      out.push_back(paragraph);
    // Advanced after the paragraph is measured, so the next one starts at its own first image.
    attachmentsBefore += attachmentsIn(paragraph);
  }
  return out;
}

std::vector<std::string> TextField::lines(double textWidth) const {
  auto out = allLines(textWidth);
  // A maximum of 0 or less means no limit.
  if (maximumNumberOfLines > 0 && out.size() > static_cast<std::size_t>(maximumNumberOfLines))
    out.resize(static_cast<std::size_t>(maximumNumberOfLines));
  return out;
}

double TextField::textWidth() const {
  const double inset = isBezeled ? horizontalMargin + 2 : horizontalMargin;
  // Clamped so that a field narrower than its margins gives 0 rather than a negative width.
  return std::max(0.0, bounds().width() - 2 * inset);
}

std::vector<std::string> TextField::displayedLines() const {
  const double width = textWidth();
  auto out = allLines(width);
  const bool cut = maximumNumberOfLines > 0 && out.size() > static_cast<std::size_t>(maximumNumberOfLines);
  // A cut implies a maximum of at least 1, so a last line remains for the ellipsis. With a maximum
  // of 2 and three lines, the third is dropped and the second gets the ellipsis.
  if (cut) out.resize(static_cast<std::size_t>(maximumNumberOfLines));
  // Tail truncation of the line with an ellipsis added keeps the ellipsis, whole or after a shortened line.
  if (cut && truncatesLastVisibleLine)
    out.back() = gfx::fittedText(out.back() + "\u2026", font, width, gfx::LineBreakMode::truncatingTail);
  // Lines holding images are left unfitted, since the fitting is given only the text and the font
  // and cannot account for image widths.
  const bool inlineImages = !attachments_.empty() && attributedText_ == stringValue;
  for (auto& line : out)
    if (!inlineImages || line.find(kAttachment) == std::string::npos)
      line = gfx::fittedText(line, font, width, style.lineBreakMode);
  return out;
}

// Comparing with the uncut, unfitted lines catches both dropped lines and lines shortened to the
// width.
bool TextField::isTruncated() const { return displayedLines() != allLines(textWidth()); }

gfx::Size TextField::intrinsicContentSize() const {
  if (isBezeled) return {noIntrinsicMetric, font.lineHeight() + 2 * bezelMargin};
  // Without a preferred width a wrapping label wraps at the width layout last gave it, and never
  // wider than an "at most" width of its own, so it measures right before its first layout.
  double wrapWidth = preferredMaxLayoutWidth > 0 ? preferredMaxLayoutWidth : frame().width();
  // A preferred width overrides the constraints. Otherwise the smallest positive limit wins: a
  // frame of 300 with "at most 200" wraps at 200, a frame of 150 stays at 150, and a frame of 0
  // takes 200. With no width at all the text is not wrapped.
  if (wraps && preferredMaxLayoutWidth <= 0)
    for (const auto& constraint : constraints())
      if (constraint->firstAttribute == LayoutAttribute::width &&
          constraint->relation == LayoutRelation::lessThanOrEqual && !constraint->secondItem.lock() &&
          constraint->constant > 0)
        wrapWidth = wrapWidth > 0 ? std::min(wrapWidth, constraint->constant) : constraint->constant;
  const double limit = wraps && wrapWidth > 0 ? wrapWidth - 2 * horizontalMargin : 1e9;
  // Uses `lines`, not `displayedLines`, because the latter fits text to the present bounds, and
  // the size wanted must not depend on them.
  const auto laidOut = lines(limit);
  double widest = 0;
  std::size_t attachment = 0;
  for (const auto& line : laidOut) {
    widest = std::max(widest, lineWidth(line, attachment));
    attachment += attachmentsIn(line);
  }
  return {widest + 2 * horizontalMargin, font.lineHeight() * static_cast<double>(laidOut.size())};
}

void TextField::drawRect(gfx::Rect dirtyRect) {
  Control::drawRect(dirtyRect);
  auto* context = gfx::GraphicsContext::current();
  if (!context) return;
  const auto b = bounds();
  const bool dark = effectiveAppearance() == AppearanceName::darkAqua;
  if (isBezeled)
    context->fillRect(b, gfx::Color::calibratedWhite(dark ? 0.45 : 0.72, 1), context->compositingOperation);
  // A bezeled field is filled even when `drawsBackground` is false. The fill leaves one point of
  // the bezel colour uncovered on each side, which forms the border.
  if (drawsBackground || isBezeled) {
    const auto inside = isBezeled ? b.insetBy(1, 1) : b;
    context->fillRect(inside, gfx::Color::calibratedWhite(dark ? 0.12 : 1, 1), context->compositingOperation);
  }
  const double inset = isBezeled ? horizontalMargin + 2 : horizontalMargin;
  const double width = textWidth();
  const double lineHeight = font.lineHeight();
  const auto laidOut = displayedLines();
  // A bezeled field centres its line; a label starts at its top.
  double top = isBezeled ? (b.height() - lineHeight) / 2 : 0;
  auto owner = window();
  const bool inKeyWindow = owner && owner->isKeyWindow();
  if (isTextSelected()) {
    // Behind the selected text, in the accent's light shade while the window is key, grey otherwise.
    const auto highlight = inKeyWindow ? (dark ? gfx::Color::rgb(0.25, 0.39, 0.55) : gfx::Color::rgb(0.70, 0.84, 1))
                                       : gfx::Color::calibratedWhite(dark ? 0.3 : 0.86, 1);
    // A separate running top, so that the text loop below still starts at the first line.
    double lineTop = top;
    for (const auto& line : laidOut) {
      // In an unflipped view y is measured from the bottom: with height 40 and line height 10, the
      // second line has top 10 and y 20.
      const double y = isFlipped() ? lineTop : b.height() - lineTop - lineHeight;
      const double lineWidth = std::min(width, font.widthOfString(line));
      if (lineWidth > 0)
        context->fillRect({{inset, y}, {lineWidth, lineHeight}}, highlight, gfx::CompositingOperation::sourceOver);
      lineTop += lineHeight;
    }
  }
  if (isEditable && inKeyWindow && owner->firstResponder().get() == this) {
    // The keyboard focus ring, just outside the field.
    auto ring = gfx::Path::roundedRect(b.insetBy(-1.5, -1.5), 3, 3);
    // The path lies 1.5 points outside the bounds, so a stroke 3 wide covers exactly the first 3
    // points beyond the edge.
    ring.lineWidth = 3;
    context->strokePath(ring, gfx::Color::systemBlue().withAlphaComponent(0.5));
  }
  const auto colour = isEnabled() ? textColourOnBackground(textColor) : gfx::Color::secondaryLabelColor();
  const bool inlineImages = !attachments_.empty() && attributedText_ == stringValue;
  std::size_t attachment = 0;
  for (const auto& line : laidOut) {
    const double y = isFlipped() ? top : b.height() - top - lineHeight;
    if (!inlineImages || line.find(kAttachment) == std::string::npos) {
      context->drawText(line, {{inset, y}, {width, lineHeight}}, font, colour, style);
      attachment += attachmentsIn(line);
    } else {
      // Text pieces left-aligned one after another, each image centred on the line.
      double x = inset;
      std::size_t start = 0;
      // Draws a piece at x and moves x past it. With an inset of 4, a piece 10 wide puts the next
      // image at 14, and an image 16 wide puts the following text at 30.
      auto drawPiece = [&](std::string_view piece) {
        const double pieceWidth = font.widthOfString(piece);
        if (!piece.empty())
          context->drawText(std::string(piece), {{x, y}, {std::max(0.0, pieceWidth), lineHeight}}, font, colour,
                            gfx::TextStyle{});
        x += pieceWidth;
      };
      for (auto at = line.find(kAttachment); at != std::string::npos; at = line.find(kAttachment, start)) {
        drawPiece(std::string_view(line).substr(start, at - start));
        if (attachment < attachments_.size()) {
          const auto& image = attachments_[attachment].image;
          // An image taller than the line overhangs it equally above and below: 28 high on a line
          // of 20 starts 4 points before it.
          context->drawImage(image, {{x, y + (lineHeight - image.size.height) / 2}, image.size});
          x += image.size.width;
        }
        // Counted even when no image was found, in step with `lineWidth`.
        ++attachment;
        start = at + kAttachment.size();
      }
      drawPiece(std::string_view(line).substr(start));
    }
    top += lineHeight;
  }
}

}  // namespace host::ui

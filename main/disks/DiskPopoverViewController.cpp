/*
 * Sizes the disk popovers to their content and shortens what does not fit. `setColumn` stores the
 * column with its measures and makes the first fit; after a text change, `fitToContent` lays the
 * column out again, cuts lines of the long text if the limit is passed, and then sets the tool
 * tips and the preferred size. `QuotedNameTitle` shortens itself separately, whenever its
 * displayed lines are asked for.
 */
#include "main/disks/DiskPopoverViewController.h"

#include "host/gfx/Font.h"
#include "host/gfx/Text.h"
#include "host/ui/Screen.h"
#include "host/ui/Window.h"
#include "main/disks/DiskPopoverHelpers.h"
#include "main/disks/DiskPopoverRules.h"

namespace velmora {

using host::ui::TextField;
using host::ui::View;

namespace {

constexpr const char* kLeftQuote = "\u201C";
constexpr const char* kRightQuote = "\u201D";

// Gives every label under the view that shows less than its text the whole text as its tool tip.
void tipShortenedLabels(const View& view) {
  for (const auto& sub : view.subviews()) {
    // A label that fits again gets an empty tip, so none stays behind from an earlier, longer
    // text.
    if (auto label = std::dynamic_pointer_cast<TextField>(sub); label && !label->isEditable)
      label->toolTip = label->isTruncated() ? label->stringValue : std::string();
    tipShortenedLabels(*sub);
  }
}

}  // namespace

void DiskPopoverViewController::setColumn(const std::shared_ptr<host::ui::StackView>& column, host::gfx::Size smallest,
                                          double spacing, const std::shared_ptr<TextField>& longText) {
  auto root = std::make_shared<View>(host::gfx::Rect{{0, 0}, smallest});
  pinContentStack(column, root, spacing);
  setView(root);
  column_ = column;
  smallest_ = smallest;
  // The column's spacing also serves as the margin below it.
  bottomMargin_ = spacing;
  longText_ = longText;
  // Kept because a fit may lower the label's own line count; the next fit starts from this one
  // again.
  longTextLines_ = longText ? longText->maximumNumberOfLines : 0;
  // Comes last: the fit does nothing without a loaded view and a living column, and it reads the
  // fields set above.
  fitToContent();
}

void DiskPopoverViewController::fitToContent() {
  const auto column = column_.lock();
  if (!isViewLoaded() || !column) return;
  if (longText_) {
    longText_->maximumNumberOfLines = longTextLines_;
    longText_->truncatesLastVisibleLine = false;
  }
  view()->layoutSubtreeIfNeeded();
  double height = popoverHeightFittingColumn(smallest_.height, column->frame().size.height, bottomMargin_);
  if (longText_ && heightLimit > 0 && height > heightLimit) {
    const auto lineCount = static_cast<int>(longText_->lines(longText_->textWidth()).size());
    longText_->maximumNumberOfLines =
        linesKeptWithinHeight(height, heightLimit, lineCount, longText_->font.lineHeight());
    longText_->truncatesLastVisibleLine = true;
    // Laid out again, because the height read next must be that of the shortened column.
    view()->layoutSubtreeIfNeeded();
    height = popoverHeightFittingColumn(smallest_.height, column->frame().size.height, bottomMargin_);
  }
  // Waits for the final layout, since whether a label is truncated depends on the lines settled
  // above.
  tipShortenedLabels(*column);
  setPreferredContentSize({smallest_.width, height});
}

double popoverHeightLimitBeside(const View& view) {
  const auto window = view.window();
  if (!window) return 0;
  const auto onScreen = window->convertRectToScreen(view.convertRectToView(view.bounds(), nullptr));
  const auto screen = host::ui::Screen::holding({onScreen.midX(), onScreen.midY()});
  return screen ? screen->visibleFrame.height() : 0;
}

std::shared_ptr<QuotedNameTitle> QuotedNameTitle::make(std::string lead, std::string name, std::string trail) {
  auto title = std::make_shared<QuotedNameTitle>();
  title->stringValue = lead + kLeftQuote + name + kRightQuote + trail;
  title->lead_ = std::move(lead);
  title->name_ = std::move(name);
  title->trail_ = std::move(trail);
  title->isEditable = false;
  title->isSelectable = false;
  title->isBezeled = false;
  title->drawsBackground = false;
  title->font = host::gfx::Font::systemFont(13, host::gfx::FontWeight::semibold);
  title->style.lineBreakMode = host::gfx::LineBreakMode::truncatingMiddle;
  // The natural size depends on the text and font, so both are set before it is asked for.
  title->setFrame({{0, 0}, title->intrinsicContentSize()});
  return title;
}

std::vector<std::string> QuotedNameTitle::displayedLines() const {
  const std::string head = lead_ + kLeftQuote, tail = kRightQuote + trail_;
  const double width = textWidth();
  // A name with a line break in it lays out as any label's text does.
  if (stringValue != head + name_ + tail || lines(width).size() > 1) return TextField::displayedLines();
  // Truncating gives a line back unchanged only when the whole of it fits.
  const auto fits = [&](const std::string& line) {
    return host::gfx::fittedText(line, font, width, host::gfx::LineBreakMode::truncatingTail) == line;
  };
  if (fits(stringValue)) return {stringValue};
  // Text widths need not add up exactly (kerning across the joins): the name's room shrinks until the
  // whole line fits.
  for (double room = width - font.widthOfString(head) - font.widthOfString(tail); room > 0; room -= 1) {
    // With a width of 200, a head of 60 and a tail of 20 the name is first fitted into 120 points,
    // then 119, and so on until the joined line fits.
    const auto name = host::gfx::fittedText(name_, font, room, host::gfx::LineBreakMode::truncatingMiddle);
    if (name.empty()) break;
    if (fits(head + name + tail)) return {head + name + tail};
  }
  // Reached when head and tail leave no room for any of the name; the label's ordinary truncation
  // takes over.
  return TextField::displayedLines();
}

}  // namespace velmora

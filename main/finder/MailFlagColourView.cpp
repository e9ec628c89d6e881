/*
 * Shows flag commands as equal cells and turns a click into a choice. Drawing, tool tips and hit
 * testing work from the same margins and pitch: a row shares its width among the commands, while a
 * column steps down by a fixed height. A press followed by a release passes through chooseAtPoint
 * to onChoose. Nothing here changes a command's state on a click; applyMailFlagChoice does that
 * for a whole set of views, and the next draw reads the state as image opacity.
 */
#include "main/finder/MailFlagColourView.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>

#include "host/gfx/Color.h"
#include "host/gfx/Font.h"
#include "host/gfx/GraphicsContext.h"

namespace velmora {
namespace {

constexpr double kRowMargin = 5;
constexpr double kColumnTop = 8;
constexpr double kColumnPitch = 24;
constexpr double kImageSide = 18;

host::gfx::Font flagTitleFont() { return host::gfx::Font::menuFont(host::gfx::Font::systemFontSize()); }

}  // namespace

// The width of one row cell. Counting an empty list as one avoids a division by zero, and the
// minimum of 1 keeps the divisor in commandIndexAtPoint positive in a very narrow view. Seven
// commands at the intrinsic width of 164 give (164 - 10) / 7 = 22.
double MailFlagColourView::slot() const {
  const double count = static_cast<double>(std::max<std::size_t>(1, commands.size()));
  return std::max(1.0, (bounds().width() - 2 * kRowMargin) / count);
}

host::gfx::Size MailFlagColourView::intrinsicContentSize() const {
  const double count = static_cast<double>(commands.size());
  if (isRow) return {count * 22 + 10, 36};
  return {126, count * kColumnPitch + 16};
}

host::gfx::Rect MailFlagColourView::commandRect(std::size_t index) const {
  const double i = static_cast<double>(index);
  if (isRow) return {{kRowMargin + i * slot(), 0}, {slot(), bounds().height()}};
  return {{0, kColumnTop + kColumnPitch * i}, {bounds().width(), kColumnPitch}};
}

void MailFlagColourView::drawRect(host::gfx::Rect dirtyRect) {
  View::drawRect(dirtyRect);
  auto* context = host::gfx::GraphicsContext::current();
  if (!context) return;
  const auto font = flagTitleFont();
  for (std::size_t index = 0; index < commands.size(); ++index) {
    const auto& command = commands[index];
    const double i = static_cast<double>(index);
    if (index < images.size() && images[index]) {
      // Disabled wins over the state, so a disabled command that is on is still drawn at 0.25. A
      // mixed state counts as on.
      const double opacity = !command->enabled ? 0.25 : command->state != host::ui::ControlStateValue::off ? 1.0 : 0.43;
      // Both layouts centre the 18-point image in its cell: a first row cell 22 wide puts it at 5
      // + 11 - 9 = 7, and in a column 11 is the top margin of 8 plus half of 24 - 18.
      const host::gfx::Point origin =
          isRow ? host::gfx::Point{kRowMargin + (i + 0.5) * slot() - kImageSide / 2, bounds().midY() - kImageSide / 2}
                : host::gfx::Point{15, 11 + kColumnPitch * i};
      context->drawImage(*images[index], {origin, {kImageSide, kImageSide}}, opacity);
    }
    if (!isRow) {
      const auto colour = command->enabled ? host::gfx::Color::labelColor() : host::gfx::Color::secondaryLabelColor();
      context->drawText(command->title,
                        {{42, 12 + kColumnPitch * i}, {std::max(0.0, bounds().width() - 42), font.lineHeight()}}, font,
                        colour);
    }
  }
}

std::optional<std::size_t> MailFlagColourView::commandIndexAtPoint(host::gfx::Point point) const {
  if (!bounds().contains(point)) return std::nullopt;
  double position = 0;
  if (isRow) {
    // Together with the column's check below, this keeps the quotient from going negative, which
    // the cast to an unsigned index relies on.
    if (point.x < kRowMargin || point.x >= bounds().width() - kRowMargin) return std::nullopt;
    position = std::trunc((point.x - kRowMargin) / slot());
  } else {
    if (point.y < kColumnTop) return std::nullopt;
    // For example, y = 40 gives 32 / 24 = 1.33, so index 1.
    position = std::trunc((point.y - kColumnTop) / kColumnPitch);
  }
  const auto index = static_cast<std::size_t>(position);
  // Catches the space under the last column cell: with three commands, y = 80 gives index 3.
  if (index >= commands.size()) return std::nullopt;
  return index;
}

void MailFlagColourView::chooseAtPoint(bool adjust, host::gfx::Point point) {
  const auto index = commandIndexAtPoint(point);
  if (!index || !commands[*index]->enabled) return;
  // Choosing may close the menu that holds this view.
  auto keep = weak_from_this().lock();
  // Holds its own reference, so the command outlives any change the callback makes to the list.
  const auto command = commands[*index];
  if (onChoose) onChoose(command, adjust);
}

void MailFlagColourView::frameSizeDidChange() {
  // Old areas go first, or they would pile up at each resize. The user data is the index plus one,
  // which leaves zero to mean no command in stringForToolTip.
  removeAllToolTips();
  for (std::size_t i = 0; i < commands.size(); ++i) addToolTipRect(commandRect(i), static_cast<std::intptr_t>(i + 1));
}

std::string MailFlagColourView::stringForToolTip(long, host::gfx::Point, std::intptr_t userData) const {
  if (userData <= 0 || static_cast<std::size_t>(userData) > commands.size()) return "";
  return commands[static_cast<std::size_t>(userData) - 1]->title;
}

void MailFlagColourView::mouseDown(const host::ui::Event&) { hasLeftPress = true; }

void MailFlagColourView::mouseUp(const host::ui::Event& event) {
  if (!hasLeftPress) return;
  hasLeftPress = false;
  // The release point decides, so a press on one flag dragged to another chooses the second.
  chooseAtPoint(false, convertPointFromView(event.locationInWindow, nullptr));
}

std::string normalisedFlagTitle(const std::string& title) {
  auto text = icu::UnicodeString::fromUTF8(title);
  // The root locale keeps the result the same whatever the user's language; Turkish rules would
  // lower "I" differently. Lowering first lets the replacement catch "Gray" too.
  text.toLower(icu::Locale::getRoot());
  text.findAndReplace("gray", "grey");
  std::string out;
  text.toUTF8String(out);
  return out;
}

void applyMailFlagChoice(const std::vector<std::shared_ptr<MailFlagColourView>>& views, const std::string& title) {
  const auto chosen = normalisedFlagTitle(title);
  bool clearing = title == "Clear Flag" || title == "Unflag";
  // This scan must finish before any state changes, because the loop below overwrites the states
  // it reads.
  for (const auto& view : views)
    for (const auto& command : view->commands)
      if (command->state == host::ui::ControlStateValue::on && normalisedFlagTitle(command->title) == chosen)
        clearing = true;
  for (const auto& view : views) {
    for (const auto& command : view->commands) {
      const bool on = !clearing && normalisedFlagTitle(command->title) == chosen;
      command->state = on ? host::ui::ControlStateValue::on : host::ui::ControlStateValue::off;
    }
    view->setNeedsDisplay(true);
  }
}

}  // namespace velmora

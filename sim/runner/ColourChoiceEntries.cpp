/*
 * Turns a view of tag or flag colours into lines of text for the runner. The kind of view is found
 * by dynamic casts, the two tag views first and the Mail flag view after them. Where a tool tip
 * area exists, the view itself is asked for the text at the middle of that area, so the output
 * follows what a pointer resting there would show.
 */
#include "sim/runner/ColourChoiceEntries.h"

#include "main/finder/FinderTagColourColumnView.h"
#include "main/finder/FinderTagColourRowView.h"
#include "main/finder/MailFlagColourView.h"

namespace sim {

namespace {

// The tag row by its tool tips, one a colour, and the column by its entries' titles.
std::optional<std::vector<std::string>> tagEntries(const host::ui::View& view) {
  std::vector<std::string> entries;
  if (const auto* row = dynamic_cast<const velmora::FinderTagColourRowView*>(&view)) {
    for (std::size_t i = 0; i < row->labelNumbers.size(); ++i) {
      // Areas are matched to colours by position; the colour's name stands in where there is no
      // area at this index.
      std::string tip = i < row->colourNames.size() ? row->colourNames[i] : std::string();
      if (i < row->toolTipAreas().size()) {
        const auto& area = row->toolTipAreas()[i];
        tip = row->stringForToolTip(area.tag, {area.rect.midX(), area.rect.midY()}, area.userData);
      }
      if (row->selectedLabelNumbers.contains(row->labelNumbers[i])) tip += " [on]";
      entries.push_back(tip);
    }
    return entries;
  }
  if (const auto* column = dynamic_cast<const velmora::FinderTagColourColumnView*>(&view)) {
    for (const auto& entry : column->entries)
      entries.push_back(entry.title + (column->selectedLabelNumbers.contains(entry.label) ? " [on]" : ""));
    return entries;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::string>> colourChoiceEntries(const host::ui::View& view) {
  if (auto tags = tagEntries(view)) return tags;
  const auto* flags = dynamic_cast<const velmora::MailFlagColourView*>(&view);
  if (!flags) return std::nullopt;
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < flags->commands.size(); ++i) {
    const auto& command = *flags->commands[i];
    std::string tip = command.title;
    // An area belongs to the command whose index plus one it carries, so userData 1 means
    // commands[0]. With no such area the title stays.
    for (const auto& area : flags->toolTipAreas())
      if (area.userData == static_cast<std::intptr_t>(i + 1))
        tip = flags->stringForToolTip(area.tag, {area.rect.midX(), area.rect.midY()}, area.userData);
    // The parentheses go on before the mark, so a disabled command that is on reads (Red) [on].
    if (!command.enabled) tip = "(" + tip + ")";
    if (command.state == host::ui::ControlStateValue::on) tip += " [on]";
    entries.push_back(tip);
  }
  return entries;
}

}  // namespace sim

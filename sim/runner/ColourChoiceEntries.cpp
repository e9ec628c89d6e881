#include "sim/runner/ColourChoiceEntries.h"

#include "main/finder/MailFlagColourView.h"

namespace sim {

std::optional<std::vector<std::string>> colourChoiceEntries(const host::ui::View& view) {
  const auto* flags = dynamic_cast<const velmora::MailFlagColourView*>(&view);
  if (!flags) return std::nullopt;
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < flags->commands.size(); ++i) {
    const auto& command = *flags->commands[i];
    std::string tip = command.title;
    for (const auto& area : flags->toolTipAreas())
      if (area.userData == static_cast<std::intptr_t>(i + 1))
        tip = flags->stringForToolTip(area.tag, {area.rect.midX(), area.rect.midY()}, area.userData);
    if (!command.enabled) tip = "(" + tip + ")";
    if (command.state == host::ui::ControlStateValue::on) tip += " [on]";
    entries.push_back(tip);
  }
  return entries;
}

}  // namespace sim

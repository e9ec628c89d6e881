/*
 * Keeps an ordered row of spaces per display and answers lookups, steps and exports from it. Each
 * display holds at least one space and a current index below the row's length; the constructor,
 * setDisplay and step keep this, so current and managedDisplaySpaces index without a check.
 * Identifiers come from one counter shared by the displays and starting at 1, which leaves 0 free
 * to mean no such space.
 */
#include "sim/Spaces.h"

namespace sim {
namespace {

constexpr std::int64_t kDesktopType = 0;
constexpr std::int64_t kFullScreenType = 4;

host::defaults::Dictionary spaceEntry(const Space& space) {
  return {{"id64", static_cast<std::int64_t>(space.id)}, {"type", space.fullScreen ? kFullScreenType : kDesktopType}};
}

}  // namespace

Spaces::Spaces(std::size_t displays) {
  displays_.resize(displays);
  for (auto& display : displays_) display.spaces.push_back({nextID_++, false});
}

// Hands out fresh identifiers even for an unchanged layout, so ones read earlier are no longer
// found. An unknown display or an empty list changes nothing, and a current index past the end
// becomes 0.
void Spaces::setDisplay(std::size_t display, const std::vector<bool>& fullScreen, std::size_t current) {
  if (display >= displays_.size() || fullScreen.empty()) return;
  auto& d = displays_[display];
  d.spaces.clear();
  for (bool full : fullScreen) d.spaces.push_back({nextID_++, full});
  d.current = current < d.spaces.size() ? current : 0;
}

std::optional<Spaces::Place> Spaces::find(std::uint64_t id) const {
  for (std::size_t d = 0; d < displays_.size(); ++d)
    for (std::size_t i = 0; i < displays_[d].spaces.size(); ++i)
      if (displays_[d].spaces[i].id == id) return Place{d, i};
  return std::nullopt;
}

bool Spaces::isCurrent(std::uint64_t id) const {
  auto place = find(id);
  return place && displays_[place->display].current == place->index;
}

std::uint64_t Spaces::current(std::size_t display) const {
  if (display >= displays_.size()) return 0;
  const auto& d = displays_[display];
  return d.spaces[d.current].id;
}

std::uint64_t Spaces::at(std::size_t display, std::size_t index) const {
  if (display >= displays_.size() || index >= displays_[display].spaces.size()) return 0;
  return displays_[display].spaces[index].id;
}

bool Spaces::step(std::size_t display, int direction) {
  if (display >= displays_.size() || (direction != 1 && direction != -1)) return false;
  auto& d = displays_[display];
  // Tested before the index moves, since it is unsigned and 0 - 1 would wrap. With three spaces,
  // index 2 refuses a step right because 2 + 1 >= 3.
  if (direction < 0 ? d.current == 0 : d.current + 1 >= d.spaces.size()) return false;
  d.current = direction < 0 ? d.current - 1 : d.current + 1;
  return true;
}

std::uint64_t Spaces::appendDesktop(std::size_t display) {
  if (display >= displays_.size()) return 0;
  displays_[display].spaces.push_back({nextID_++, false});
  return displays_[display].spaces.back().id;
}

host::defaults::List Spaces::managedDisplaySpaces(const std::vector<std::string>& identifiers) const {
  host::defaults::List list;
  for (std::size_t d = 0; d < displays_.size(); ++d) {
    const auto& display = displays_[d];
    host::defaults::List spaces;
    for (const auto& space : display.spaces) spaces.emplace_back(spaceEntry(space));
    // Displays beyond the given identifiers still get an entry, with an empty string as their
    // identifier.
    list.emplace_back(
        host::defaults::Dictionary{{"Display Identifier", d < identifiers.size() ? identifiers[d] : std::string()},
                                   {"Current Space", spaceEntry(display.spaces[display.current])},
                                   {"Spaces", std::move(spaces)}});
  }
  return list;
}

std::string Spaces::line(std::size_t display) const {
  std::string text;
  if (display >= displays_.size()) return text;
  const auto& d = displays_[display];
  for (std::size_t i = 0; i < d.spaces.size(); ++i) {
    if (i) text += ' ';
    if (i == d.current) text += '*';
    text += d.spaces[i].fullScreen ? 'F' : 'D';
  }
  return text;
}

}  // namespace sim

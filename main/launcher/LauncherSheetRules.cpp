/*
 * Turns what the launcher's sheets and the pasteboard hand over into values a caller can act on,
 * without changing a stored setting itself. Pasted text goes through the same address rules in
 * `LauncherStore` as typed text, and the index lookup for a sort mode is the inverse search of the
 * mode lookup, so both rest on one table.
 */
#include "main/launcher/LauncherSheetRules.h"

#include "host/coding/Text.h"
#include "main/launcher/LauncherStore.h"

namespace velmora {

using host::fs::URL;

std::optional<URL> websiteURLFromPasteboardContents(const LauncherPasteboardOffer& offer) {
  // A URL object is taken as the browser gave it; only text goes through the typed-text rules.
  for (const auto& url : offer.urls) {
    if (isLauncherWebsite(url)) return url;
  }
  for (const auto* text : {&offer.publicURL, &offer.plainText}) {
    if (!*text) continue;
    if (auto url = LauncherStore::normalisedWebsiteURL(**text)) return url;
  }
  return std::nullopt;
}

DisplayNameChange displayNameChangeForResponse(int response, std::string_view text, std::string_view defaultName) {
  using Action = DisplayNameChange::Action;
  if (response == displayNameUseOriginalResponse) return {Action::removeAlias, {}};
  if (response != displayNameSaveResponse) return {};
  auto name = host::coding::trimmingWhitespaceAndNewlines(text);
  // The settings file cannot hold a NUL: the alias would come back changed after a restart.
  if (name.find('\0') != std::string::npos) return {Action::refuse, {}};
  // Typing the default name back counts as having no alias: with the default "Notes", the text "
  // Notes " trims to "Notes" and removes it.
  if (name.empty() || name == defaultName) return {Action::removeAlias, {}};
  return {Action::storeAlias, std::move(name)};
}

std::optional<LauncherSortMode> launcherSortModeAtIndex(long index) {
  // The order must match `launcherSortModeTitles` position for position: index 3 is "Newest first"
  // in both.
  static constexpr std::array<LauncherSortMode, 5> modes = {
      LauncherSortMode::manual, LauncherSortMode::nameAscending, LauncherSortMode::nameDescending,
      LauncherSortMode::newestFirst, LauncherSortMode::oldestFirst};
  if (index < 0 || index >= static_cast<long>(modes.size())) return std::nullopt;
  return modes[static_cast<std::size_t>(index)];
}

int popUpIndexOfLauncherSortMode(LauncherSortMode mode) {
  for (long index = 0; index < static_cast<long>(launcherSortModeTitles.size()); ++index) {
    if (launcherSortModeAtIndex(index) == mode) return static_cast<int>(index);
  }
  // A mode that is not in the table shows as the first item, "Manual".
  return 0;
}

}  // namespace velmora

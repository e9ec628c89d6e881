#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/fs/URL.h"
#include "main/launcher/LauncherContentsRules.h"
#include "main/launcher/LauncherValues.h"

namespace velmora {

// The website address a paste offers: the first http or https URL object as it stands, else the
// "public.url" text, else the plain text, each of those read as typed website text. None when
// nothing yields an address. Any thread.
std::optional<host::fs::URL> websiteURLFromPasteboardContents(const LauncherPasteboardOffer& offer);

// The display-name sheet's buttons, in order from the first button's response.
inline constexpr int displayNameSaveResponse = 1000;
inline constexpr int displayNameUseOriginalResponse = 1001;
inline constexpr int displayNameCancelResponse = 1002;

// What a display-name sheet's answer does to the item's alias.
struct DisplayNameChange {
  enum class Action { nothing, removeAlias, storeAlias, refuse };
  Action action = Action::nothing;
  // The alias to store, for `storeAlias`.
  std::string alias;
  bool operator==(const DisplayNameChange&) const = default;
};
// "Save" stores the trimmed text, unless it is blank or the default name, which removes the alias
// as "Use Original Name" does, or it holds a NUL, which is refused; any other answer changes nothing.
DisplayNameChange displayNameChangeForResponse(int response, std::string_view text, std::string_view defaultName);

// The sort sheet's pop-up items, each selecting the sort mode of the same position.
inline constexpr std::array<const char*, 5> launcherSortModeTitles = {"Manual", "Name A–Z", "Name Z–A", "Newest first",
                                                                      "Oldest first"};
// The sort mode of a pop-up index; none outside 0 to 4.
std::optional<LauncherSortMode> launcherSortModeAtIndex(long index);
// The pop-up index that shows a sort mode.
int popUpIndexOfLauncherSortMode(LauncherSortMode mode);

}  // namespace velmora

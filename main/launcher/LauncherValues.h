#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "host/fs/URL.h"

namespace velmora {

// The kinds of launcher items; stored by raw value in the section order and the organised kinds.
enum class LauncherItemKind { application = 0, folder = 1, file = 2, website = 3 };
inline constexpr std::array<LauncherItemKind, 4> allLauncherItemKinds = {
    LauncherItemKind::application, LauncherItemKind::folder, LauncherItemKind::file, LauncherItemKind::website};
std::optional<LauncherItemKind> launcherItemKindFromRaw(long long raw);
int rawValue(LauncherItemKind kind);
// The case name: "application", "folder", "file", "website".
const char* toString(LauncherItemKind kind);
// The section and group title: "Applications", "Folders", "Files", "Websites".
const char* title(LauncherItemKind kind);
// The symbol that stands for the kind in group rows and the contents window.
const char* symbolName(LauncherItemKind kind);

// The order of a kind's own items.
enum class LauncherSortMode { manual, nameAscending, nameDescending, newestFirst, oldestFirst };
std::optional<LauncherSortMode> launcherSortModeFromString(std::string_view text);
const char* toString(LauncherSortMode mode);

enum class LauncherWidthMode { fit, compact, standard, wide, extraWide, veryWide };
std::optional<LauncherWidthMode> launcherWidthModeFromString(std::string_view text);
const char* toString(LauncherWidthMode mode);

// The eleven built-in locations, in declaration order.
enum class LauncherLocation {
  disk,
  home,
  applications,
  finder,
  desktop,
  documents,
  downloads,
  pictures,
  music,
  icloud,
  recents
};
inline constexpr std::array<LauncherLocation, 11> allLauncherLocations = {
    LauncherLocation::disk,    LauncherLocation::home,      LauncherLocation::applications, LauncherLocation::finder,
    LauncherLocation::desktop, LauncherLocation::documents, LauncherLocation::downloads,    LauncherLocation::pictures,
    LauncherLocation::music,   LauncherLocation::icloud,    LauncherLocation::recents};
std::optional<LauncherLocation> launcherLocationFromString(std::string_view text);
const char* toString(LauncherLocation location);

// The location's URL; the home-folder ones follow the host's current home folder.
host::fs::URL launcherLocationURL(LauncherLocation location);
// The title the launcher shows; the start-up disk's is its display name, asked now.
std::string launcherLocationTitle(LauncherLocation location);

// The current user's home folder as a file URL.
host::fs::URL launcherHomeFolderURL();
// Finder's Recents saved search.
inline constexpr const char* launcherRecentsPath =
    "/System/Library/CoreServices/Finder.app/Contents/Resources/MyLibraries/myDocuments.cannedSearch";
inline constexpr const char* launcherFinderPath = "/System/Library/CoreServices/Finder.app";

}  // namespace velmora

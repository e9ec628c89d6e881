/*
 * Converts the launcher's item kinds, sort modes, width modes and locations to and from names or
 * numbers, and gives each location its URL and title. The name tables serve both directions and
 * are indexed by enum value, so their order must follow the declarations. The switches cover each
 * declared case, and the return after them answers only for a value cast from outside the enum.
 */
#include "main/launcher/LauncherValues.h"

#include "host/fs/FileSystem.h"
#include "main/support/Text.h"

namespace velmora {

namespace {

// Entry n names the case with value n: nameDescending is 2 and finds the third name. A case added
// in the middle of the enum needs its name at the same place here, or the later names shift.
constexpr std::array<const char*, 5> sortModeNames = {"manual", "nameAscending", "nameDescending", "newestFirst",
                                                      "oldestFirst"};
constexpr std::array<const char*, 6> widthModeNames = {"fit", "compact", "standard", "wide", "extraWide", "veryWide"};
// Follows the declaration order of LauncherLocation, from disk at 0 to recents at 10.
constexpr std::array<const char*, 11> locationNames = {"disk",    "home",      "applications", "finder",
                                                       "desktop", "documents", "downloads",    "pictures",
                                                       "music",   "icloud",    "recents"};

}  // namespace

std::optional<LauncherItemKind> launcherItemKindFromRaw(long long raw) {
  // Checked on the wide integer before the cast: 3 gives website, while 4 and -1 give nothing. The
  // upper bound must grow with a new kind.
  if (raw < 0 || raw > 3) return std::nullopt;
  return static_cast<LauncherItemKind>(raw);
}

int rawValue(LauncherItemKind kind) { return static_cast<int>(kind); }

const char* toString(LauncherItemKind kind) {
  static constexpr const char* names[] = {"application", "folder", "file", "website"};
  // Indexes without a range check, so the kind must be one of the four declared values;
  // launcherItemKindFromRaw lets no other number through.
  return names[rawValue(kind)];
}

const char* symbolName(LauncherItemKind kind) {
  switch (kind) {
    case LauncherItemKind::application:
      return "square.grid.2x2";
    case LauncherItemKind::folder:
      return "folder";
    case LauncherItemKind::file:
      return "doc";
    case LauncherItemKind::website:
      return "globe";
  }
  // An undeclared value still gets a symbol, whereas title answers an empty string for it.
  return "folder";
}

const char* title(LauncherItemKind kind) {
  switch (kind) {
    case LauncherItemKind::application:
      return "Applications";
    case LauncherItemKind::folder:
      return "Folders";
    case LauncherItemKind::file:
      return "Files";
    case LauncherItemKind::website:
      return "Websites";
  }
  return "";
}

std::optional<LauncherSortMode> launcherSortModeFromString(std::string_view text) {
  return enumFromName<LauncherSortMode>(text, sortModeNames);
}
const char* toString(LauncherSortMode mode) { return sortModeNames[static_cast<std::size_t>(mode)]; }

std::optional<LauncherWidthMode> launcherWidthModeFromString(std::string_view text) {
  return enumFromName<LauncherWidthMode>(text, widthModeNames);
}
const char* toString(LauncherWidthMode mode) { return widthModeNames[static_cast<std::size_t>(mode)]; }

std::optional<LauncherLocation> launcherLocationFromString(std::string_view text) {
  return enumFromName<LauncherLocation>(text, locationNames);
}
const char* toString(LauncherLocation location) { return locationNames[static_cast<std::size_t>(location)]; }

// Asks the host on each call and keeps nothing, so the locations below the home folder follow a
// change of it.
host::fs::URL launcherHomeFolderURL() { return host::fs::URL::fileURL(host::fs::homeDirectory()); }

host::fs::URL launcherLocationURL(LauncherLocation location) {
  using host::fs::URL;
  const URL home = launcherHomeFolderURL();
  switch (location) {
    case LauncherLocation::disk:
      return URL::fileURL("/");
    case LauncherLocation::home:
      return home;
    case LauncherLocation::applications:
      return URL::fileURL("/Applications");
    case LauncherLocation::finder:
      return URL::fileURL(launcherFinderPath);
    case LauncherLocation::desktop:
      return home.appendingPathComponent("Desktop");
    case LauncherLocation::documents:
      return home.appendingPathComponent("Documents");
    case LauncherLocation::downloads:
      return home.appendingPathComponent("Downloads");
    case LauncherLocation::pictures:
      return home.appendingPathComponent("Pictures");
    case LauncherLocation::music:
      return home.appendingPathComponent("Music");
    case LauncherLocation::icloud:
      // iCloud Drive keeps its files here under the home Library, not in a folder named after the
      // title.
      return home.appendingPathComponent("Library")
          .appendingPathComponent("Mobile Documents")
          .appendingPathComponent("com~apple~CloudDocs");
    case LauncherLocation::recents:
      // This names a saved-search file, and the finder case an application bundle, so not every
      // location is a plain folder.
      return URL::fileURL(launcherRecentsPath);
  }
  return URL();
}

std::string launcherLocationTitle(LauncherLocation location) {
  switch (location) {
    case LauncherLocation::disk:
      // Asks for the disk's display name, so a renamed start-up disk shows its new name. The other
      // titles are fixed English words.
      return host::fs::displayName(host::fs::URL::fileURL("/"));
    case LauncherLocation::home:
      return "Home";
    case LauncherLocation::applications:
      return "Applications";
    case LauncherLocation::finder:
      return "Finder";
    case LauncherLocation::desktop:
      return "Desktop";
    case LauncherLocation::documents:
      return "Documents";
    case LauncherLocation::downloads:
      return "Downloads";
    case LauncherLocation::pictures:
      return "Pictures";
    case LauncherLocation::music:
      return "Music";
    case LauncherLocation::icloud:
      return "iCloud";
    case LauncherLocation::recents:
      return "Recents";
  }
  return "";
}

}  // namespace velmora

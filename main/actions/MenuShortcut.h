#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// One step of the path from the top of an application's menu down to a pinned command.
struct MenuPathComponent {
  std::string title;  // exactly as the menu shows it
  // 0-based among the earlier items of the same menu with the same title, leaving out the items
  // of the customised section ("custom-…" identifiers).
  std::int64_t occurrence = 0;
  bool operator==(const MenuPathComponent&) const = default;
};

// A pinned application-menu command.
struct MenuShortcut {
  std::string id;  // upper-case UUID text, made when the pin is created
  std::string bundleID;
  std::vector<MenuPathComponent> path;
  std::optional<std::string> folderID;  // absent: not in a folder
  bool operator==(const MenuShortcut&) const = default;
};

// A custom folder of pinned commands.
struct CustomMenuFolder {
  std::string id;
  std::string name;
  bool operator==(const CustomMenuFolder&) const = default;
};

// Compact JSON arrays with each record's fields as keys; "folderID" is written only when set.
// Text that is not valid UTF-8 is written with replacement characters, so encoding never fails.
std::string encodeMenuShortcuts(const std::vector<MenuShortcut>& shortcuts);
std::string encodeCustomMenuFolders(const std::vector<CustomMenuFolder>& folders);

// Nothing unless the whole text is a JSON array of such objects: every key present with its type
// ("folderID" may be absent or null), other keys ignored, key order free.
std::optional<std::vector<MenuShortcut>> decodeMenuShortcuts(std::string_view json);
std::optional<std::vector<CustomMenuFolder>> decodeCustomMenuFolders(std::string_view json);

}  // namespace velmora

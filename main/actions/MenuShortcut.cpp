/*
 * Turns pinned shortcuts and custom folders into compact JSON text and back. Encoding builds an
 * ordered tree, so keys come out in the order they are added here, and hands it to
 * compactJSONText. Decoding passes the parsed tree to readArray, which applies the reader for the
 * record type and drops the whole result at the first bad record. A reader that returns false may
 * have filled part of its record, so a record counts only after true.
 */
#include "main/actions/MenuShortcut.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "main/settings/JSONText.h"

namespace velmora {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Writes `out` only on success; a missing key and a value of another type both give false.
bool readText(const Json& object, const char* key, std::string& out) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// An integer, or a whole number written with a fraction or exponent, as the platform's decoder
// reads an Int.
bool readInteger(const Json& object, const char* key, std::int64_t& out) {
  auto it = object.find(key);
  if (it == object.end()) return false;
  // This test has to come first, because is_number_integer is true for unsigned values too. A
  // value above the signed range, such as 9223372036854775808, is refused instead of wrapping to a
  // negative number.
  if (it->is_number_unsigned()) {
    auto value = it->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    out = static_cast<std::int64_t>(value);
    return true;
  }
  if (it->is_number_integer()) {
    out = it->get<std::int64_t>();
    return true;
  }
  if (it->is_number_float()) {
    // 2.0 and 1e3 are read as 2 and 1000, while 1.5 is refused. The range is tested before the
    // cast because casting a double that does not fit is undefined.
    const double value = it->get<double>();
    // 2^63 is the first double beyond the range.
    if (std::trunc(value) != value || value < -9223372036854775808.0 || value >= 9223372036854775808.0) return false;
    out = static_cast<std::int64_t>(value);
    return true;
  }
  return false;
}

// An empty array gives an empty vector, which callers can tell apart from the nothing returned for
// bad input.
template <typename Record, typename ReadRecord>
std::optional<std::vector<Record>> readArray(const Json& array, ReadRecord readRecord) {
  if (!array.is_array()) return std::nullopt;
  std::vector<Record> result;
  for (const auto& item : array) {
    Record record;
    if (!item.is_object() || !readRecord(item, record)) return std::nullopt;
    result.push_back(std::move(record));
  }
  return result;
}

bool readPathComponent(const Json& item, MenuPathComponent& component) {
  return readText(item, "title", component.title) && readInteger(item, "occurrence", component.occurrence);
}

bool readShortcut(const Json& item, MenuShortcut& shortcut) {
  if (!readText(item, "id", shortcut.id) || !readText(item, "bundleID", shortcut.bundleID)) return false;
  auto path = item.find("path");
  if (path == item.end()) return false;
  // An empty path is accepted. One bad component refuses the shortcut, and through readArray the
  // whole list.
  auto components = readArray<MenuPathComponent>(*path, readPathComponent);
  if (!components) return false;
  shortcut.path = std::move(*components);
  auto folder = item.find("folderID");
  if (folder == item.end() || folder->is_null()) return true;
  if (!folder->is_string()) return false;
  shortcut.folderID = folder->get<std::string>();
  return true;
}

bool readFolder(const Json& item, CustomMenuFolder& folder) {
  return readText(item, "id", folder.id) && readText(item, "name", folder.name);
}

}  // namespace

std::string encodeMenuShortcuts(const std::vector<MenuShortcut>& shortcuts) {
  OrderedJson array = OrderedJson::array();
  for (const auto& shortcut : shortcuts) {
    OrderedJson path = OrderedJson::array();
    for (const auto& component : shortcut.path)
      path.push_back(OrderedJson{{"title", component.title}, {"occurrence", component.occurrence}});
    OrderedJson object{{"id", shortcut.id}, {"bundleID", shortcut.bundleID}, {"path", std::move(path)}};
    if (shortcut.folderID) object["folderID"] = *shortcut.folderID;
    array.push_back(std::move(object));
  }
  return compactJSONText(array);
}

std::string encodeCustomMenuFolders(const std::vector<CustomMenuFolder>& folders) {
  OrderedJson array = OrderedJson::array();
  for (const auto& folder : folders) array.push_back(OrderedJson{{"id", folder.id}, {"name", folder.name}});
  return compactJSONText(array);
}

std::optional<std::vector<MenuShortcut>> decodeMenuShortcuts(std::string_view json) {
  // With exceptions turned off, invalid text parses to a discarded value. That is not an array, so
  // readArray returns nothing for it.
  return readArray<MenuShortcut>(Json::parse(json, nullptr, false), readShortcut);
}

std::optional<std::vector<CustomMenuFolder>> decodeCustomMenuFolders(std::string_view json) {
  return readArray<CustomMenuFolder>(Json::parse(json, nullptr, false), readFolder);
}

}  // namespace velmora

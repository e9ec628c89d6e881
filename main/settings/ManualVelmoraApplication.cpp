/*
 * Converts the list of hand-added applications to JSON text and back. Decoding is all or nothing:
 * one bad item rejects the whole list, so a caller never receives part of it.
 */
#include "main/settings/ManualVelmoraApplication.h"

#include <nlohmann/json.hpp>

#include "main/settings/JSONText.h"

namespace velmora {

std::string encodeManualApplications(const std::vector<ManualVelmoraApplication>& applications) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const auto& application : applications) {
    // The ordered type keeps insertion order, so the order of these assignments is the key order
    // in the text.
    nlohmann::ordered_json object;
    object["identifier"] = application.identifier;
    object["name"] = application.name;
    object["path"] = application.path;
    array.push_back(std::move(object));
  }
  return compactJSONText(array);
}

std::optional<std::vector<ManualVelmoraApplication>> decodeManualApplications(std::string_view json) {
  // The false argument turns parse exceptions off; malformed text gives a discarded value instead.
  // An empty array is valid and yields an empty list, not nothing.
  auto parsed = nlohmann::json::parse(json, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_array()) return std::nullopt;
  std::vector<ManualVelmoraApplication> result;
  for (const auto& item : parsed) {
    if (!item.is_object()) return std::nullopt;
    ManualVelmoraApplication application;
    for (auto [key, field] : {std::pair{"identifier", &application.identifier}, std::pair{"name", &application.name},
                              std::pair{"path", &application.path}}) {
      auto it = item.find(key);
      if (it == item.end() || !it->is_string()) return std::nullopt;
      *field = it->get<std::string>();
    }
    result.push_back(std::move(application));
  }
  return result;
}

}  // namespace velmora

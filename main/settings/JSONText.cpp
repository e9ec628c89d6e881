/*
 * Writes a JSON value as single-line text without indentation.
 */
#include "main/settings/JSONText.h"

namespace velmora {

std::string compactJSONText(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace velmora

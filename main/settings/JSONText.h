#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace velmora {

// Compact JSON text of a value, as the program stores its lists. Text that is not valid UTF-8 is
// written with U+FFFD in place of each bad sequence, so writing never fails.
std::string compactJSONText(const nlohmann::ordered_json& value);

}  // namespace velmora

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/defaults/Value.h"

namespace host::coding {

enum class PropertyListFormat { XML, Binary };

// Decodes an XML or binary property list. Nothing when the bytes are not one.
std::optional<defaults::Value> decodePropertyList(std::string_view bytes);
// Encodes a value as a property list in the given format.
std::string encodePropertyList(const defaults::Value& value, PropertyListFormat format);

}  // namespace host::coding

#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "host/defaults/Value.h"
#include "host/gfx/Geometry.h"

namespace sim {

// JSON from outside (a script line, a fixture): nothing, with `error` set, when the text is not
// one JSON value or nests arrays and objects deeper than kMaxJSONDepth levels. The depth is
// checked while parsing, so no deeper value ever reaches a recursive reader.
inline constexpr int kMaxJSONDepth = 256;
std::optional<nlohmann::json> parseJSON(std::string_view text, std::string* error);

// The runner's JSON notation for settings values: true/false → Bool, integer → integer, other
// number → real, string → text, array → list, object → dictionary, {"$data": "TEXT"} → data
// holding TEXT's UTF-8 bytes, {"$date": "ISO-8601"} → date. null is an error.
std::optional<host::defaults::Value> valueFromJSON(const nlohmann::json& json, std::string* error);
// The same notation, compact; data that is not UTF-8 prints as {"$base64": "…"}. Only for values
// nested no deeper than kMaxJSONDepth levels.
std::string jsonText(const host::defaults::Value& value);
// Whether lists and dictionaries nest deeper than `levels` in the value; looks no deeper than that.
bool nestedDeeperThan(const host::defaults::Value& value, int levels);

// A real number in shortest round-trip form with at least one decimal: 1.0, 0.75.
std::string realText(double value);
// A coordinate: whole numbers without a point, others in shortest round-trip form.
std::string numberText(double value);
// A JSON string literal.
std::string jsonString(const std::string& text);
// A text printed bare on a transcript line: a line feed as \n and a carriage return as \r, so the
// line stays one line.
std::string lineText(std::string_view text);

// A whole text that is a finite decimal number; nothing otherwise.
std::optional<double> parseNumber(const std::string& text);
// A rectangle written [x, y, width, height] with no negative size.
std::optional<host::gfx::Rect> rectFromJSON(const nlohmann::json& json);

bool isValidUTF8(const std::string& bytes);

}  // namespace sim

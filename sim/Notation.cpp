/*
 * Turns settings values into a compact JSON notation and back, and formats and checks the small
 * texts around it: numbers, string literals, rectangles and UTF-8. Outside text goes through
 * parseJSON first, which bounds the nesting, and then through valueFromJSON, which builds the
 * value recursively. In the other direction jsonText walks a value recursively and leans on
 * realText, jsonString, isValidUTF8 and base64 for its leaves. The functions share no state; bad
 * input gives an empty optional or false, with a reason in the caller's error string where one is
 * passed.
 */
#include "sim/Notation.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "host/coding/DateText.h"

namespace sim {
namespace {

// Packs three bytes into 24 bits and writes them as four 6-bit characters, padding a short last
// group with "=". The single byte 0x4D splits into 19 and 16, so it gives "TQ==".
std::string base64(const std::vector<std::uint8_t>& bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Written as i + 2 < size, not i < size - 2, because the unsigned subtraction would wrap round
  // for fewer than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += {alphabet[(n >> 18) & 63], alphabet[(n >> 12) & 63], alphabet[(n >> 6) & 63], alphabet[n & 63]};
  }
  // One or two bytes can be left here. With none left, i equals the size and neither branch runs,
  // so empty input gives an empty text.
  if (i + 1 == bytes.size()) {
    const unsigned n = bytes[i] << 16;
    out += {alphabet[(n >> 18) & 63], alphabet[(n >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    const unsigned n = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += {alphabet[(n >> 18) & 63], alphabet[(n >> 12) & 63], alphabet[(n >> 6) & 63], '='};
  }
  return out;
}

}  // namespace

// Reads each lead byte for the number of continuation bytes it promises, then checks those bytes
// and steps over the whole sequence. An empty text is valid.
bool isValidUTF8(const std::string& bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, and lead bytes above 0xF4 would pass
    // U+10FFFF.
    if (extra < 0 || (extra == 1 && c < 0xC2) || (extra == 3 && c > 0xF4)) return false;
    // A sequence cut off by the end of the text fails here, before the reads below could run past
    // it.
    if (i + static_cast<std::size_t>(extra) >= bytes.size()) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]) >> 6) != 0x2) return false;
    if (extra == 2) {
      const auto c1 = static_cast<unsigned char>(bytes[i + 1]);
      // After 0xE0 a second byte under 0xA0 is an overlong form; after 0xED one from 0xA0 up is a
      // surrogate, as in ED A0 80 for U+D800.
      if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0)) return false;
    } else if (extra == 3) {
      const auto c1 = static_cast<unsigned char>(bytes[i + 1]);
      // The same limits for four bytes: F0 below 90 is overlong, and F4 from 90 up lies beyond
      // U+10FFFF.
      if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90)) return false;
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// JSON has no notation for infinity or not-a-number, so both become null. The shortest form of a
// double takes at most 24 characters, so the buffer is large enough.
std::string realText(double value) {
  if (!std::isfinite(value)) return "null";
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  // Without this 1.0 would print as "1" and valueFromJSON would read it back as an integer. A text
  // with an exponent, such as "1e+30", already reads as a real.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::optional<double> parseNumber(const std::string& text) {
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end is compared to refuse
  // "12px". It also accepts "inf" and "nan", which the finite check turns away.
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<host::gfx::Rect> rectFromJSON(const nlohmann::json& json) {
  if (!json.is_array() || json.size() != 4) return std::nullopt;
  // All four are checked before any is read, since get<double> throws on a text or null.
  for (const auto& n : json)
    if (!n.is_number()) return std::nullopt;
  const host::gfx::Rect rect{{json[0].get<double>(), json[1].get<double>()},
                             {json[2].get<double>(), json[3].get<double>()}};
  if (rect.size.width < 0 || rect.size.height < 0) return std::nullopt;
  return rect;
}

// 3.0 gives "3" and 0.75 gives "0.75". The 1e15 bound keeps the cast within long long and sends
// infinity to realText, as the first comparison does for not-a-number; both then print as "null".
std::string numberText(double value) {
  if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
  return realText(value);
}

std::string jsonString(const std::string& text) {
  // The replace handler writes U+FFFD for bytes that are not UTF-8; the default handler would
  // throw.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Backslashes pass through unchanged, so the result is for reading and not for decoding.
std::string lineText(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (char c : text) {
    if (c == '\n')
      line += "\\n";
    else if (c == '\r')
      line += "\\r";
    else
      line += c;
  }
  return line;
}

std::optional<nlohmann::json> parseJSON(std::string_view text, std::string* error) {
  using nlohmann::json;
  // Dropping a value does not make the parse fail, so the flag is what tells a cut tree from a
  // whole one.
  bool tooDeep = false;
  // A nested value past the limit is dropped as it opens, so the tree built stays shallow.
  const json::parser_callback_t limitDepth = [&tooDeep](int depth, json::parse_event_t event, json&) {
    // The depth counts the containers already open: the outermost array arrives with 0, the 256th
    // level with 255 and passes, and the 257th with 256 and is dropped.
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= kMaxJSONDepth) {
      tooDeep = true;
      return false;
    }
    return true;
  };
  // The last argument turns exceptions off, so malformed text comes back as a discarded value.
  auto value = json::parse(text, limitDepth, false);
  if (tooDeep) {
    if (error) *error = "JSON nested deeper than " + std::to_string(kMaxJSONDepth) + " levels";
    return std::nullopt;
  }
  if (value.is_discarded()) {
    if (error) *error = "not JSON";
    return std::nullopt;
  }
  return value;
}

// Recurses into arrays and objects; the first item that cannot be converted fails the whole value,
// and its error is the one reported.
std::optional<host::defaults::Value> valueFromJSON(const nlohmann::json& json, std::string* error) {
  using host::defaults::Value;
  switch (json.type()) {
    case nlohmann::json::value_t::boolean:
      return Value(json.get<bool>());
    case nlohmann::json::value_t::number_integer:
      return Value(json.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: {
      const auto n = json.get<std::uint64_t>();
      // The parser stores non-negative integers as unsigned, so a plain 5 comes this way too. From
      // 9223372036854775808 up the number no longer fits a signed integer and becomes a real,
      // which may round it.
      if (n > static_cast<std::uint64_t>(INT64_MAX)) return Value(static_cast<double>(n));
      return Value(static_cast<std::int64_t>(n));
    }
    case nlohmann::json::value_t::number_float:
      return Value(json.get<double>());
    case nlohmann::json::value_t::string:
      return Value(json.get<std::string>());
    case nlohmann::json::value_t::array: {
      host::defaults::List list;
      for (const auto& item : json) {
        auto value = valueFromJSON(item, error);
        if (!value) return std::nullopt;
        list.push_back(std::move(*value));
      }
      return Value(std::move(list));
    }
    case nlohmann::json::value_t::object: {
      // "$data" and "$date" are special only as the sole key: {"$data": "x", "a": 1} is an
      // ordinary dictionary.
      if (json.size() == 1 && json.contains("$data")) {
        if (!json["$data"].is_string()) {
          if (error) *error = "\"$data\" takes a string";
          return std::nullopt;
        }
        const auto text = json["$data"].get<std::string>();
        return Value(host::defaults::Data{{text.begin(), text.end()}});
      }
      if (json.size() == 1 && json.contains("$date")) {
        auto date = json["$date"].is_string() ? host::coding::secondsFromDateText(json["$date"].get<std::string>())
                                              : std::nullopt;
        if (!date) {
          if (error) *error = "\"$date\" takes an ISO-8601 date such as \"2026-12-16T10:00:00Z\"";
          return std::nullopt;
        }
        return Value(host::defaults::Date{*date});
      }
      host::defaults::Dictionary dictionary;
      for (const auto& [key, item] : json.items()) {
        auto value = valueFromJSON(item, error);
        if (!value) return std::nullopt;
        dictionary.emplace(key, std::move(*value));
      }
      return Value(std::move(dictionary));
    }
    default:
      if (error) *error = "null is not a settings value";
      return std::nullopt;
  }
}

// Each list or dictionary uses up one level, even an empty one. For [[1]] with levels 1 the inner
// list is reached with 0 left, so the answer is true; with levels 2 it is false. The recursion
// stops with the count, so very deep values can be tested before jsonText walks them.
bool nestedDeeperThan(const host::defaults::Value& value, int levels) {
  const auto* list = value.asList();
  const auto* dictionary = value.asDictionary();
  if (!list && !dictionary) return false;
  if (levels <= 0) return true;
  if (list)
    for (const auto& item : *list)
      if (nestedDeeperThan(item, levels - 1)) return true;
  if (dictionary)
    for (const auto& [key, item] : *dictionary)
      if (nestedDeeperThan(item, levels - 1)) return true;
  return false;
}

std::string jsonText(const host::defaults::Value& value) {
  using Kind = host::defaults::Value::Kind;
  switch (value.kind()) {
    case Kind::boolean:
      return *value.asBool() ? "true" : "false";
    case Kind::integer:
      return std::to_string(*value.asInteger());
    case Kind::real:
      return realText(*value.asReal());
    case Kind::text:
      return jsonString(*value.asText());
    case Kind::data: {
      const auto& bytes = value.asData()->bytes;
      std::string text(bytes.begin(), bytes.end());
      if (isValidUTF8(text)) return "{\"$data\":" + jsonString(text) + "}";
      // valueFromJSON would read this form as a dictionary holding one text, not as data.
      return "{\"$base64\":\"" + base64(bytes) + "\"}";
    }
    case Kind::date: {
      // A date no text can name (not a number, or ages away) shows as its seconds.
      const double seconds = value.asDate()->secondsSinceReferenceDate;
      const auto text = host::coding::dateText(seconds);
      // Only a named date is quoted; the seconds stand as a bare number, or null when they are not
      // finite.
      return "{\"$date\":" + (text ? "\"" + *text + "\"" : realText(seconds)) + "}";
    }
    case Kind::list: {
      std::string text = "[";
      for (const auto& item : *value.asList()) {
        // The text starts as the bracket alone, so a length above 1 means an item has already been
        // written.
        if (text.size() > 1) text += ",";
        text += jsonText(item);
      }
      return text + "]";
    }
    case Kind::dictionary: {
      std::string text = "{";
      for (const auto& [key, item] : *value.asDictionary()) {
        if (text.size() > 1) text += ",";
        text += jsonString(key) + ":" + jsonText(item);
      }
      return text + "}";
    }
  }
  return "null";
}

}  // namespace sim

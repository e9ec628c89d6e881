/*
 * Turns stored values into the Boolean and number readings that Defaults offers. Both try the
 * stored kinds in turn, but they differ on text: boolReading judges the entire trimmed text,
 * numberReading takes a number at its start.
 */
#include "host/defaults/Value.h"

#include <cctype>
#include <cstdlib>

namespace host::defaults {
namespace {

std::string trimmedLower(const std::string& text) {
  auto begin = text.find_first_not_of(" \t\n\r\f\v");
  if (begin == std::string::npos) return {};
  auto end = text.find_last_not_of(" \t\n\r\f\v");
  std::string result = text.substr(begin, end - begin + 1);
  for (auto& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

}  // namespace

bool Value::boolReading() const {
  if (auto b = asBool()) return *b;
  if (auto i = asInteger()) return *i != 0;
  if (auto r = asReal()) return *r != 0.0;
  if (auto t = asText()) {
    const std::string text = trimmedLower(*t);
    if (text == "yes" || text == "true") return true;
    if (text.empty()) return false;
    // A whole integer, optionally signed.
    std::size_t i = (text[0] == '+' || text[0] == '-') ? 1 : 0;
    // A sign alone is no number. The digits are scanned rather than converted, so their count
    // cannot overflow anything: "-12" is true, "+00" and "1.5" are false.
    if (i == text.size()) return false;
    bool nonZero = false;
    for (; i < text.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
      if (text[i] != '0') nonZero = true;
    }
    return nonZero;
  }
  return false;
}

double Value::numberReading() const {
  if (auto b = asBool()) return *b ? 1.0 : 0.0;
  if (auto i = asInteger()) return static_cast<double>(*i);
  if (auto r = asReal()) return *r;
  if (auto t = asText()) {
    const char* start = t->c_str();
    while (std::isspace(static_cast<unsigned char>(*start))) ++start;
    char* end = nullptr;
    // Parsing stops at the first character that does not fit: "12px" gives 12 and "1e3" gives
    // 1000. "0x10" is taken whole, and its x makes the loop below return 0.
    double value = std::strtod(start, &end);
    if (end == start) return 0.0;
    // Only decimal forms count: hexadecimal, infinities and NaN read as 0.
    for (const char* p = start; p < end; ++p)
      if (std::isalpha(static_cast<unsigned char>(*p)) && *p != 'e' && *p != 'E') return 0.0;
    return value;
  }
  return 0.0;
}

}  // namespace host::defaults

#include "host/coding/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/coding/DateText.h"
#include "host/coding/Text.h"

namespace host::coding {
namespace {

using defaults::Value;

struct PlistDeleter {
  void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// libplist recurses once per level while it reads a binary list, frees, copies or writes a tree,
// so a deep list would overflow the stack inside it. The raw bytes are measured first, without
// recursion, and refused when too deep; the measure reads the text the way libplist does, and
// refuses whatever it cannot follow, so nothing deeper gets past it.

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) {
  return text.size() - at >= prefix.size() && text.compare(at, prefix.size(), prefix) == 0;
}

bool isXMLSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// When `dates` is given, it receives the text of every date element in document order (empty for
// an empty element), the order in which the parsed tree holds their nodes.
bool xmlWithinLimits(std::string_view text, std::vector<std::string_view>* dates = nullptr) {
  // XML has no NUL character, and libplist aborts on a key or string holding one.
  if (text.find('\0') != std::string_view::npos) return false;
  std::size_t at = 0;
  int depth = 0;
  auto skipPast = [&](std::string_view end) {
    const auto found = text.find(end, at);
    if (found == std::string_view::npos) return false;
    at = found + end.size();
    return true;
  };
  while (at < text.size()) {
    if (isXMLSpace(text[at])) {
      ++at;
      continue;
    }
    if (text[at] != '<') return false;
    if (startsWith(text, at, "<?")) {
      if (!skipPast("?>")) return false;
      continue;
    }
    if (startsWith(text, at, "<!--")) {
      at += 4;
      if (!skipPast("-->")) return false;
      continue;
    }
    if (startsWith(text, at, "<!DOCTYPE")) {
      // Property lists never carry an internal subset; what one would hold is not guessed at.
      const auto end = text.find_first_of("[>", at);
      if (end == std::string_view::npos || text[end] == '[') return false;
      at = end + 1;
      continue;
    }
    if (startsWith(text, at, "<!")) return false;
    const auto end = text.find_first_of("<>", at + 1);
    if (end == std::string_view::npos || text[end] != '>') return false;
    const std::string_view tag = text.substr(at + 1, end - at - 1);
    at = end + 1;
    const bool empty = !tag.empty() && tag.back() == '/';
    std::string_view name = tag.substr(0, std::min(tag.find_first_of(" \t\r\n"), tag.size()));
    if (empty && !name.empty() && name.back() == '/') name.remove_suffix(1);
    if (name.empty()) return false;
    if (name[0] == '/') {
      if ((name == "/array" || name == "/dict") && depth > 0) --depth;
      continue;
    }
    if (name == "plist") continue;
    if (name == "array" || name == "dict") {
      if (depth + 1 > kMaximumPropertyListDepth) return false;  // an empty one is a level too
      // libplist keeps an empty one at the top open: what follows goes into it.
      if (!empty || depth == 0) ++depth;
      continue;
    }
    const bool isDate = dates && name == "date";
    if (empty) {
      if (isDate) dates->emplace_back();
      continue;
    }
    // A value's text runs to the next closing tag, with comments and CDATA sections in it.
    const std::size_t valueStart = at;
    for (;;) {
      at = text.find('<', at);
      if (at == std::string_view::npos) return false;
      if (startsWith(text, at, "<!--")) {
        at += 4;
        if (!skipPast("-->")) return false;
      } else if (startsWith(text, at, "<![CDATA[")) {
        at += 9;
        if (!skipPast("]]>")) return false;
      } else if (startsWith(text, at, "</")) {
        break;
      } else {
        return false;
      }
    }
    if (isDate) dates->push_back(text.substr(valueStart, at - valueStart));
  }
  return true;
}

std::uint64_t bigEndian(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The binary format: objects, a table of their offsets, and a 32-byte trailer naming the sizes of
// offsets and references, the object count, the top object and where the table starts. Depth and
// the number of values a reading expands to (a shared object once per reference) are measured
// with one walk of the object graph, each object visited once.
bool binaryWithinLimits(std::string_view bytes) {
  constexpr std::size_t kHeader = 8, kTrailer = 32;
  if (bytes.size() < kHeader + kTrailer) return false;
  const std::size_t trailer = bytes.size() - kTrailer;
  const std::size_t offsetSize = static_cast<unsigned char>(bytes[trailer + 6]);
  const std::size_t referenceSize = static_cast<unsigned char>(bytes[trailer + 7]);
  const std::uint64_t objects = bigEndian(bytes, trailer + 8, 8);
  const std::uint64_t top = bigEndian(bytes, trailer + 16, 8);
  const std::uint64_t table = bigEndian(bytes, trailer + 24, 8);
  if (offsetSize < 1 || offsetSize > 8 || referenceSize < 1 || referenceSize > 8) return false;
  if (table < kHeader || table > trailer || objects == 0 || top >= objects) return false;
  if (objects > (trailer - table) / offsetSize) return false;

  struct Container {
    std::uint64_t object = 0;
    std::size_t references = 0;  // where its references start
    std::uint64_t count = 0;     // how many it has
    bool dictionary = false;     // its first half are keys
    std::uint64_t next = 0;
    int depth = 0;  // of its deepest child so far
    std::uint64_t values = 1;
  };
  // An object's marker, its count and where what it counts starts; nothing when malformed.
  struct Header {
    int type;
    std::uint64_t count;
    std::size_t contents;
  };
  auto header = [&](std::uint64_t object) -> std::optional<Header> {
    const std::uint64_t offset = bigEndian(bytes, table + object * offsetSize, offsetSize);
    if (offset < kHeader || offset >= table) return std::nullopt;
    const auto marker = static_cast<unsigned char>(bytes[offset]);
    Header result{marker >> 4, static_cast<std::uint64_t>(marker & 0xF), static_cast<std::size_t>(offset) + 1};
    if (result.count == 0xF) {
      if (offset + 2 > table) return std::nullopt;
      const auto sizeMarker = static_cast<unsigned char>(bytes[offset + 1]);
      const std::size_t width = std::size_t{1} << (sizeMarker & 0xF);
      if ((sizeMarker >> 4) != 1 || width > 8 || offset + 2 + width > table) return std::nullopt;
      result.count = bigEndian(bytes, offset + 2, width);
      result.contents = offset + 2 + width;
    }
    return result;
  };
  // libplist aborts on a dictionary key holding a NUL character; such a list is refused.
  auto isTextWithoutNUL = [&](std::uint64_t object) {
    const auto key = header(object);
    if (!key || (key->type != 0x5 && key->type != 0x6)) return false;
    const std::size_t unit = key->type == 0x5 ? 1 : 2;
    if (key->count > (trailer - key->contents) / unit) return false;
    for (std::uint64_t i = 0; i < key->count; ++i)
      if (bigEndian(bytes, key->contents + i * unit, unit) == 0) return false;
    return true;
  };
  enum class Kind { value, container, malformed };
  auto read = [&](std::uint64_t object, Container& container) {
    const auto found = header(object);
    if (!found) return Kind::malformed;
    const int type = found->type;
    // It reads an ASCII string holding one cut short there, which a list written back would lose: such
    // a list is refused too, as XML holding one is. (A UTF-16 string is read whole.)
    if (type == 0x5) return isTextWithoutNUL(object) ? Kind::value : Kind::malformed;
    if (type != 0xA && type != 0xB && type != 0xC && type != 0xD) return Kind::value;
    std::uint64_t count = found->count;
    if (type == 0xD) {
      if (count > UINT64_MAX / 2) return Kind::malformed;
      count *= 2;  // keys, then values
    }
    if (count > (trailer - found->contents) / referenceSize) return Kind::malformed;
    container = Container{object, found->contents, count, type == 0xD};
    return Kind::container;
  };

  enum class State : std::uint8_t { unseen, onPath, done };
  std::vector<State> state(objects, State::unseen);
  std::vector<int> depthOf(objects, 0);
  std::vector<std::uint64_t> valuesOf(objects, 1);
  std::vector<Container> path;
  int depth = 0;
  std::uint64_t values = 1;
  // A finished object counts toward the container it is in, or is the whole list.
  auto finish = [&](int objectDepth, std::uint64_t objectValues) {
    if (path.empty()) {
      depth = objectDepth;
      values = objectValues;
      return;
    }
    auto& parent = path.back();
    parent.depth = std::max(parent.depth, objectDepth);
    parent.values = std::min(parent.values + objectValues, std::uint64_t{kMaximumPropertyListValues} + 1);
  };

  Container first;
  switch (read(top, first)) {
    case Kind::malformed:
      return false;
    case Kind::value:
      return true;
    case Kind::container:
      break;
  }
  state[top] = State::onPath;
  path.push_back(first);
  while (!path.empty()) {
    auto& container = path.back();
    if (container.next == container.count) {
      const Container finished = container;
      path.pop_back();
      state[finished.object] = State::done;
      depthOf[finished.object] = finished.depth + 1;
      valuesOf[finished.object] = finished.values;
      finish(finished.depth + 1, finished.values);
      continue;
    }
    const bool isKey = container.dictionary && container.next < container.count / 2;
    const std::uint64_t child =
        bigEndian(bytes, container.references + container.next++ * referenceSize, referenceSize);
    if (child >= objects || state[child] == State::onPath) return false;  // out of range, or a cycle
    if (isKey && !isTextWithoutNUL(child)) return false;
    if (state[child] == State::done) {
      finish(depthOf[child], valuesOf[child]);
      continue;
    }
    Container inner;
    switch (read(child, inner)) {
      case Kind::malformed:
        return false;
      case Kind::value:
        state[child] = State::done;
        finish(0, 1);
        break;
      case Kind::container:
        if (path.size() >= static_cast<std::size_t>(kMaximumPropertyListDepth)) return false;
        state[child] = State::onPath;
        path.push_back(inner);
        break;
    }
  }
  return depth <= kMaximumPropertyListDepth && values <= kMaximumPropertyListValues;
}

// libplist keeps a date as a double but takes and gives it only as 32-bit whole seconds, which
// wraps dates before 1933 or after 2069. A binary list of the one date carries the whole double
// both ways: its only object, at offset 8, is the marker 0x33 and eight big-endian bytes.
constexpr std::size_t kDateObject = 8;
constexpr unsigned char kDateMarker = 0x33;

std::optional<double> dateSeconds(plist_t node) {
  PlistPtr copy(plist_copy(node));
  char* bytes = nullptr;
  std::uint32_t length = 0;
  if (copy) plist_to_bin(copy.get(), &bytes, &length);
  std::optional<double> seconds;
  if (bytes && length >= kDateObject + 9 && static_cast<unsigned char>(bytes[kDateObject]) == kDateMarker) {
    const std::uint64_t bits = bigEndian(std::string_view(bytes, length), kDateObject + 1, 8);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    seconds = value;
  }
  plist_to_bin_free(bytes);
  return seconds;
}

// XML writes a date as its calendar date to the whole second ("2026-06-15T08:30:00Z"), the only form
// the platform's own reader and other strict readers take: from the start of year 1 to the end of year
// 9999 (seconds since 2001, the end excluded). A date with a fraction of a second, or outside those
// years, is no XML date; binary keeps any double.
constexpr double kFirstXMLDate = -63113904000.0;
constexpr double kEndOfXMLDates = 252423993600.0;

bool isXMLDate(double seconds) {
  return seconds >= kFirstXMLDate && seconds < kEndOfXMLDates && std::floor(seconds) == seconds;
}

// The ".DIGITS" a date element's text holds after its seconds ("…:SS.DIGITSZ"), as a part of that
// text; empty for none, and for any text that is not plainly such a date.
std::string_view fractionPartOfDateText(std::string_view text) {
  while (!text.empty() && isXMLSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isXMLSpace(text.back())) text.remove_suffix(1);
  if (text.size() < 5 || text.back() != 'Z' || text.find_first_of("<&") != std::string_view::npos) return {};
  text.remove_suffix(1);
  const auto dot = text.find('.');
  if (dot == std::string_view::npos || dot < 3 || dot + 1 == text.size()) return {};
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const std::string_view digits = text.substr(dot + 1);
  if (text[dot - 3] != ':' || !isDigit(text[dot - 2]) || !isDigit(text[dot - 1]) ||
      !std::all_of(digits.begin(), digits.end(), isDigit))
    return {};
  return text.substr(dot);
}

// Text as a property list keeps it: valid UTF-8 as it is; anything else (a binary list's text may hold
// any bytes) byte for byte as Latin-1, so that nothing is cut short and distinct texts stay distinct.
// A NUL character, which neither form can write, becomes U+FFFD, so the text after it stays.
std::string readableText(std::string text) {
  const bool utf8 = isValidUTF8(text);
  if (utf8 && text.find('\0') == std::string::npos) return text;
  std::string converted;
  for (const unsigned char byte : text) {
    if (byte == 0) {
      converted += "\xEF\xBF\xBD";
    } else if (byte < 0x80 || utf8) {
      converted += static_cast<char>(byte);
    } else {
      converted += static_cast<char>(0xC0 | byte >> 6);
      converted += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return converted;
}

// Nothing for a date the format cannot carry: XML only has whole seconds of years 0 to 9999; binary
// keeps any double.
plist_t dateNode(double seconds, PropertyListFormat format) {
  if (format == PropertyListFormat::XML && !isXMLDate(seconds)) return nullptr;
  PlistPtr probe(plist_new_date(0, 0));
  char* bytes = nullptr;
  std::uint32_t length = 0;
  plist_to_bin(probe.get(), &bytes, &length);
  plist_t node = nullptr;
  if (bytes && length >= kDateObject + 9 && static_cast<unsigned char>(bytes[kDateObject]) == kDateMarker) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    for (int i = 7; i >= 0; --i, bits >>= 8)
      bytes[kDateObject + 1 + static_cast<std::size_t>(i)] = static_cast<char>(bits & 0xFF);
    plist_from_bin(bytes, length, &node);
  }
  plist_to_bin_free(bytes);
  return node;
}

// Calls `visit(key, item)` for each item of a dictionary node in order, while it answers true; false
// when a visit stopped it.
template <typename Visit>
bool forEachDictionaryItem(plist_t node, Visit visit) {
  plist_dict_iter iter = nullptr;
  plist_dict_new_iter(node, &iter);
  bool whole = true;
  for (;;) {
    char* key = nullptr;
    plist_t item = nullptr;
    plist_dict_next_item(node, iter, &key, &item);
    if (item && !visit(key, item)) whole = false;
    std::free(key);
    if (!item || !whole) break;
  }
  std::free(iter);
  return whole;
}

// The fractions of an XML list's dates (their digits, empty for none), in the order the tree holds
// its date nodes.
struct DateFractions {
  std::vector<std::string_view> fractions;
  std::size_t next = 0;
};

std::optional<Value> fromNode(plist_t node, int depth, PropertyListText form, DateFractions* dates) {
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t value = 0;
      plist_get_bool_val(node, &value);
      return Value(value != 0);
    }
    case PLIST_UINT: {
      // libplist keeps every integer as 64 unsigned bits; negative integers come back two's complement.
      std::uint64_t value = 0;
      plist_get_uint_val(node, &value);
      return Value(static_cast<std::int64_t>(value));
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      return Value(value);
    }
    case PLIST_STRING: {
      // By pointer and length: the copying getter aborts on text that holds a NUL character.
      std::uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      std::string read = text ? std::string(text, length) : std::string();
      return Value(form == PropertyListText::Exact ? std::move(read) : readableText(std::move(read)));
    }
    case PLIST_DATA: {
      std::uint64_t length = 0;
      const char* bytes = plist_get_data_ptr(node, &length);
      defaults::Data data;
      if (bytes) data.bytes.assign(bytes, bytes + length);
      return Value(std::move(data));
    }
    case PLIST_DATE: {
      auto seconds = dateSeconds(node);
      if (!seconds) return std::nullopt;
      if (dates) {
        const std::string_view digits = dates->next < dates->fractions.size() ? dates->fractions[dates->next] : "";
        ++dates->next;
        if (!digits.empty() && std::floor(*seconds) == *seconds && std::fabs(*seconds) < 0x1p62)
          seconds = secondsFromWholeAndFraction(static_cast<std::int64_t>(*seconds), digits).value_or(*seconds);
      }
      return Value(defaults::Date{*seconds});
    }
    case PLIST_ARRAY: {
      if (depth >= kMaximumPropertyListDepth) return std::nullopt;
      defaults::List list;
      const std::uint32_t count = plist_array_get_size(node);
      for (std::uint32_t i = 0; i < count; ++i) {
        auto item = fromNode(plist_array_get_item(node, i), depth + 1, form, dates);
        if (!item) return std::nullopt;
        list.push_back(std::move(*item));
      }
      return Value(std::move(list));
    }
    case PLIST_DICT: {
      if (depth >= kMaximumPropertyListDepth) return std::nullopt;
      defaults::Dictionary dictionary;
      const bool whole = forEachDictionaryItem(node, [&](const char* key, plist_t item) {
        auto value = fromNode(item, depth + 1, form, dates);
        if (!value) return false;
        std::string name = key ? key : "";
        if (form == PropertyListText::Readable) name = readableText(std::move(name));
        dictionary.emplace(std::move(name), std::move(*value));
        return true;
      });
      if (!whole) return std::nullopt;
      return Value(std::move(dictionary));
    }
    default:
      return std::nullopt;
  }
}

// Each date node made for XML, which holds the whole seconds, with the date it stands for.
using XMLDateNodes = std::unordered_map<plist_t, double>;

// Nothing for a value nested too deep (or a date that cannot be written).
plist_t toNode(const Value& value, int depth, PropertyListFormat format, XMLDateNodes& dateNodes) {
  switch (value.kind()) {
    case Value::Kind::boolean:
      return plist_new_bool(*value.asBool() ? 1 : 0);
    case Value::Kind::integer:
      return plist_new_uint(static_cast<std::uint64_t>(*value.asInteger()));
    case Value::Kind::real:
      return plist_new_real(*value.asReal());
    case Value::Kind::text:
      return plist_new_string(readableText(*value.asText()).c_str());
    case Value::Kind::data: {
      const auto& bytes = value.asData()->bytes;
      return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    case Value::Kind::date: {
      const double seconds = value.asDate()->secondsSinceReferenceDate;
      if (format == PropertyListFormat::Binary) return dateNode(seconds, format);
      if (!isXMLDate(seconds)) return nullptr;
      plist_t node = dateNode(seconds, format);
      // Every date node is entered, so a node made where a freed one was never takes its text.
      if (node) dateNodes[node] = seconds;
      return node;
    }
    case Value::Kind::list: {
      if (depth >= kMaximumPropertyListDepth) return nullptr;
      PlistPtr array(plist_new_array());
      for (const auto& item : *value.asList()) {
        plist_t node = toNode(item, depth + 1, format, dateNodes);
        if (!node) return nullptr;
        plist_array_append_item(array.get(), node);
      }
      return array.release();
    }
    case Value::Kind::dictionary: {
      if (depth >= kMaximumPropertyListDepth) return nullptr;
      PlistPtr dict(plist_new_dict());
      for (const auto& [key, item] : *value.asDictionary()) {
        plist_t node = toNode(item, depth + 1, format, dateNodes);
        if (!node) return nullptr;
        plist_dict_set_item(dict.get(), readableText(key).c_str(), node);
      }
      return dict.release();
    }
  }
  return nullptr;
}

// The date nodes of a tree in the order XML writes them.
void collectDateNodes(plist_t node, int depth, std::vector<plist_t>& dates) {
  switch (plist_get_node_type(node)) {
    case PLIST_DATE:
      dates.push_back(node);
      break;
    case PLIST_ARRAY:
      if (depth >= kMaximumPropertyListDepth) return;
      for (std::uint32_t i = 0, count = plist_array_get_size(node); i < count; ++i)
        collectDateNodes(plist_array_get_item(node, i), depth + 1, dates);
      break;
    case PLIST_DICT: {
      if (depth >= kMaximumPropertyListDepth) return;
      forEachDictionaryItem(node, [&](const char*, plist_t item) {
        collectDateNodes(item, depth + 1, dates);
        return true;
      });
      break;
    }
    default:
      break;
  }
}

// libplist's XML with each date written as strict readers take it: libplist gives a year below 1000
// fewer than four digits ("1-01-01T00:00:00Z"). Empty when its dates are not where the tree has them.
std::string withDateTexts(const std::string& xml, plist_t root, const XMLDateNodes& dateNodes) {
  std::vector<plist_t> dates;
  collectDateNodes(root, 0, dates);
  constexpr std::string_view open = "<date>", close = "</date>";
  std::string result;
  result.reserve(xml.size());
  std::size_t from = 0;
  for (const plist_t date : dates) {
    const auto start = xml.find(open, from);
    if (start == std::string::npos) return {};
    const auto end = xml.find(close, start + open.size());
    if (end == std::string::npos) return {};
    const auto made = dateNodes.find(date);
    const auto text = made == dateNodes.end() ? std::nullopt : dateText(made->second);
    if (!text) return {};
    result.append(xml, from, start + open.size() - from);
    result += *text;
    from = end;
  }
  if (xml.find(open, from) != std::string::npos) return {};
  result.append(xml, from);
  return result;
}

bool withinDepth(const Value& value, int depth) {
  if (auto list = value.asList()) {
    if (depth >= kMaximumPropertyListDepth) return false;
    for (const auto& item : *list)
      if (!withinDepth(item, depth + 1)) return false;
  } else if (auto dictionary = value.asDictionary()) {
    if (depth >= kMaximumPropertyListDepth) return false;
    for (const auto& [key, item] : *dictionary)
      if (!withinDepth(item, depth + 1)) return false;
  }
  return true;
}

}  // namespace

std::optional<defaults::Value> decodePropertyList(std::string_view bytes, PropertyListText form) {
  if (bytes.empty() || bytes.size() > UINT32_MAX) return std::nullopt;
  const bool binary = bytes.size() >= 8 && bytes.compare(0, 8, "bplist00") == 0;
  std::vector<std::string_view> dateTexts;
  if (binary ? !binaryWithinLimits(bytes) : !xmlWithinLimits(bytes, &dateTexts)) return std::nullopt;
  // libplist reads a date's whole seconds only, and takes a longer text for no date at all: each
  // fraction is read here and left out of what it is given.
  DateFractions dates;
  std::string withoutFractions;
  std::size_t copied = 0;
  for (const auto text : dateTexts) {
    const auto part = fractionPartOfDateText(text);
    dates.fractions.push_back(part.empty() ? part : part.substr(1));
    if (part.empty()) continue;
    const auto at = static_cast<std::size_t>(part.data() - bytes.data());
    withoutFractions.append(bytes.substr(copied, at - copied));
    copied = at + part.size();
  }
  if (copied > 0) {
    withoutFractions.append(bytes.substr(copied));
    bytes = withoutFractions;
  }
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
  if (!root) return std::nullopt;
  PlistPtr owner(root);
  const bool anyFraction =
      std::any_of(dates.fractions.begin(), dates.fractions.end(), [](std::string_view f) { return !f.empty(); });
  if (!anyFraction) return fromNode(root, 0, form, nullptr);
  auto value = fromNode(root, 0, form, &dates);
  // The tree holds other dates than the text's elements (a repeated key keeps only its last
  // value): no fraction can be placed with certainty, and the whole seconds are what is read.
  if (value && dates.next != dates.fractions.size()) return fromNode(root, 0, form, nullptr);
  return value;
}

std::string encodePropertyList(const defaults::Value& value, PropertyListFormat format) {
  XMLDateNodes dateNodes;
  PlistPtr root(toNode(value, 0, format, dateNodes));
  if (!root) return {};
  char* bytes = nullptr;
  std::uint32_t length = 0;
  std::string result;
  if (format == PropertyListFormat::XML) {
    plist_to_xml(root.get(), &bytes, &length);
    if (bytes) result.assign(bytes, length);
    plist_to_xml_free(bytes);
    if (!dateNodes.empty()) result = withDateTexts(result, root.get(), dateNodes);
  } else {
    plist_to_bin(root.get(), &bytes, &length);
    if (bytes) result.assign(bytes, length);
    plist_to_bin_free(bytes);
  }
  return result;
}

bool isWithinDepthLimit(const defaults::Value& value) { return withinDepth(value, 0); }

bool isWritableAsXML(const defaults::Value& value) {
  if (const auto* date = value.asDate()) return isXMLDate(date->secondsSinceReferenceDate);
  if (const auto* list = value.asList())
    return std::all_of(list->begin(), list->end(), [](const Value& item) { return isWritableAsXML(item); });
  if (const auto* dictionary = value.asDictionary())
    return std::all_of(dictionary->begin(), dictionary->end(),
                       [](const auto& entry) { return isWritableAsXML(entry.second); });
  return true;
}

}  // namespace host::coding

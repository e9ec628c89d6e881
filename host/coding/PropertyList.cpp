#include "host/coding/PropertyList.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace host::coding {
namespace {

using defaults::Value;

struct PlistDeleter {
  void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

std::optional<Value> fromNode(plist_t node) {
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
      char* text = nullptr;
      plist_get_string_val(node, &text);
      std::string result = text ? text : "";
      std::free(text);
      return Value(std::move(result));
    }
    case PLIST_DATA: {
      std::uint64_t length = 0;
      const char* bytes = plist_get_data_ptr(node, &length);
      defaults::Data data;
      if (bytes) data.bytes.assign(bytes, bytes + length);
      return Value(std::move(data));
    }
    case PLIST_DATE: {
      std::int32_t seconds = 0, microseconds = 0;
      plist_get_date_val(node, &seconds, &microseconds);
      return Value(defaults::Date{seconds + microseconds / 1e6});
    }
    case PLIST_ARRAY: {
      defaults::List list;
      const std::uint32_t count = plist_array_get_size(node);
      for (std::uint32_t i = 0; i < count; ++i) {
        auto item = fromNode(plist_array_get_item(node, i));
        if (!item) return std::nullopt;
        list.push_back(std::move(*item));
      }
      return Value(std::move(list));
    }
    case PLIST_DICT: {
      defaults::Dictionary dictionary;
      plist_dict_iter iter = nullptr;
      plist_dict_new_iter(node, &iter);
      for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter, &key, &item);
        if (!item) {
          std::free(key);
          break;
        }
        auto value = fromNode(item);
        std::string name = key ? key : "";
        std::free(key);
        if (!value) {
          std::free(iter);
          return std::nullopt;
        }
        dictionary.emplace(std::move(name), std::move(*value));
      }
      std::free(iter);
      return Value(std::move(dictionary));
    }
    default:
      return std::nullopt;
  }
}

plist_t toNode(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::boolean:
      return plist_new_bool(*value.asBool() ? 1 : 0);
    case Value::Kind::integer:
      return plist_new_uint(static_cast<std::uint64_t>(*value.asInteger()));
    case Value::Kind::real:
      return plist_new_real(*value.asReal());
    case Value::Kind::text:
      return plist_new_string(value.asText()->c_str());
    case Value::Kind::data: {
      const auto& bytes = value.asData()->bytes;
      return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    case Value::Kind::date: {
      const double seconds = value.asDate()->secondsSinceReferenceDate;
      const double whole = std::floor(seconds);
      return plist_new_date(static_cast<std::int32_t>(whole),
                            static_cast<std::int32_t>(std::lround((seconds - whole) * 1e6)));
    }
    case Value::Kind::list: {
      plist_t array = plist_new_array();
      for (const auto& item : *value.asList()) plist_array_append_item(array, toNode(item));
      return array;
    }
    case Value::Kind::dictionary: {
      plist_t dict = plist_new_dict();
      for (const auto& [key, item] : *value.asDictionary()) plist_dict_set_item(dict, key.c_str(), toNode(item));
      return dict;
    }
  }
  return plist_new_bool(0);
}

}  // namespace

std::optional<defaults::Value> decodePropertyList(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > UINT32_MAX) return std::nullopt;
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
  if (!root) return std::nullopt;
  PlistPtr owner(root);
  return fromNode(root);
}

std::string encodePropertyList(const defaults::Value& value, PropertyListFormat format) {
  PlistPtr root(toNode(value));
  char* bytes = nullptr;
  std::uint32_t length = 0;
  std::string result;
  if (format == PropertyListFormat::XML) {
    plist_to_xml(root.get(), &bytes, &length);
    if (bytes) result.assign(bytes, length);
    plist_to_xml_free(bytes);
  } else {
    plist_to_bin(root.get(), &bytes, &length);
    if (bytes) result.assign(bytes, length);
    plist_to_bin_free(bytes);
  }
  return result;
}

}  // namespace host::coding

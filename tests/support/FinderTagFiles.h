#pragma once

#include <sys/xattr.h>

#include <optional>
#include <string>
#include <vector>

#include "host/coding/PropertyList.h"
#include "main/finder/FinderTagStore.h"

namespace testing_support {

// An attribute's bytes on a real file, as stored ("user." and the platform's name); none when absent.
inline std::optional<std::string> storedAttribute(const std::string& path, const std::string& name) {
  std::string bytes(65536, '\0');
  const auto length = ::lgetxattr(path.c_str(), ("user." + name).c_str(), bytes.data(), bytes.size());
  if (length < 0) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(length));
  return bytes;
}

inline void storeAttribute(const std::string& path, const std::string& name, const std::string& bytes) {
  ::lsetxattr(path.c_str(), ("user." + name).c_str(), bytes.data(), bytes.size(), 0);
}

inline std::string binaryPlist(const host::defaults::Value& value) {
  return host::coding::encodePropertyList(value, host::coding::PropertyListFormat::Binary);
}

// The tags attribute's entries, decoded; none when absent or not a list of texts.
inline std::optional<std::vector<std::string>> storedTagEntries(const std::string& path) {
  const auto bytes = storedAttribute(path, velmora::kFinderTagsAttribute);
  if (!bytes) return std::nullopt;
  const auto value = host::coding::decodePropertyList(*bytes);
  if (!value || !value->asList()) return std::nullopt;
  std::vector<std::string> entries;
  for (const auto& entry : *value->asList()) {
    if (!entry.asText()) return std::nullopt;
    entries.push_back(*entry.asText());
  }
  return entries;
}

}  // namespace testing_support

/*
 * Turns JSON notations into the raw bytes of an extended attribute, sets and removes such
 * attributes, and creates named pipes. The decoders answer bad input with an empty optional, to
 * which attributeBytesFromJSON adds the message. The file operations first open a descriptor
 * through the given root and then act on that descriptor, so the path is not resolved a second
 * time.
 */
#include "sim/FileItems.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>

#include "host/coding/PropertyList.h"
#include "host/fs/URL.h"
#include "sim/Failure.h"
#include "sim/Notation.h"

namespace sim {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the high digit first: "4a" gives 4 * 16 + 10 = 74. Empty text gives empty bytes, not a
// failure.
std::optional<std::string> fromHex(const std::string& text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = hexDigit(text[i]), low = hexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

int base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Standard base64 with its padding.
std::optional<std::string> fromBase64(const std::string& text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Only the last group may be padded; an '=' anywhere else reaches base64Digit and fails.
    // "QQ==" has padding 2 and value 0x410000, so just the byte 0x41 is written.
    const int padding = last ? (text[i + 3] == '=' ? (text[i + 2] == '=' ? 2 : 1) : 0) : 0;
    unsigned value = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const int digit = k >= 4 - static_cast<std::size_t>(padding) ? 0 : base64Digit(text[i + k]);
      if (digit < 0) return std::nullopt;
      value = value << 6 | static_cast<unsigned>(digit);
    }
    bytes += static_cast<char>(value >> 16 & 0xff);
    if (padding < 2) bytes += static_cast<char>(value >> 8 & 0xff);
    if (padding < 1) bytes += static_cast<char>(value & 0xff);
  }
  return bytes;
}

// O_NOFOLLOW refuses a symbolic link as the last component, and O_NONBLOCK keeps the open of a
// named pipe from waiting for a writer. Reading access is enough for the attribute calls made on
// the descriptor.
host::fs::Result<host::fs::Descriptor> openItem(const host::fs::Root& root, const std::string& path) {
  return root.open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
}

}  // namespace

std::optional<std::string> attributeBytesFromJSON(const nlohmann::json& json, std::string* error) {
  if (json.is_string()) return json.get<std::string>();
  const std::string usage =
      "an attribute value is a text, {\"$hex\": \"…\"}, {\"$base64\": \"…\"} or {\"$bplist\": JSON}";
  if (!json.is_object() || json.size() != 1) {
    fail(error, usage);
    return std::nullopt;
  }
  const auto entry = json.begin();
  const std::string key = entry.key();
  const auto& value = entry.value();
  if (key == "$hex" || key == "$base64") {
    // A value that is not a string becomes nullopt here and so gets the same message as malformed
    // digits.
    auto bytes = value.is_string()
                     ? (key == "$hex" ? fromHex(value.get<std::string>()) : fromBase64(value.get<std::string>()))
                     : std::nullopt;
    if (!bytes)
      fail(error, key == "$hex" ? "\"$hex\" must be pairs of hexadecimal digits"
                                : "\"$base64\" must be base64 text with its padding");
    return bytes;
  }
  if (key == "$bplist") {
    auto plist = valueFromJSON(value, error);
    // valueFromJSON was handed `error` itself, so no message is added here.
    if (!plist) return std::nullopt;
    auto bytes = host::coding::encodePropertyList(*plist, host::coding::PropertyListFormat::Binary);
    if (bytes.empty()) {
      fail(error, "\"$bplist\" cannot be written as a property list");
      return std::nullopt;
    }
    return bytes;
  }
  fail(error, usage);
  return std::nullopt;
}

host::fs::Status writeAttributeOfItem(const host::fs::Root& root, const std::string& path, const std::string& name,
                                      std::string_view bytes) {
  auto item = openItem(root, path);
  if (!item) return item.error();
  // The name is stored in Linux's "user." namespace, which callers leave out. Flags of 0 create
  // the attribute or replace an existing one.
  if (::fsetxattr(item->get(), ("user." + name).c_str(), bytes.data(), bytes.size(), 0) != 0)
    return host::fs::Error(errno);
  return {};
}

host::fs::Status removeAttributeOfItem(const host::fs::Root& root, const std::string& path, const std::string& name) {
  auto item = openItem(root, path);
  if (!item) return item.error();
  // Removing an attribute the item does not have is an error (ENODATA), not a silent success.
  if (::fremovexattr(item->get(), ("user." + name).c_str()) != 0) return host::fs::Error(errno);
  return {};
}

host::fs::Status makeNamedPipe(const host::fs::Root& root, const std::string& path) {
  const auto url = host::fs::URL::fileURL(path).standardized();
  const auto name = url.lastPathComponent();
  // Without a last component there is no name to create, so the path is answered as already
  // existing.
  if (name.empty()) return host::fs::Error(EEXIST);
  auto folder = root.open(url.deletingLastPathComponent().path(), O_PATH | O_DIRECTORY);
  if (!folder) return folder.error();
  // Creates the pipe relative to the opened folder, for which an O_PATH descriptor is enough. A
  // name already taken fails with EEXIST, and the process's umask may narrow the 0644.
  if (::mkfifoat(folder->get(), name.c_str(), 0644) != 0) return host::fs::Error(errno);
  return {};
}

}  // namespace sim

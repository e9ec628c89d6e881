#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "host/fs/Error.h"
#include "host/fs/Root.h"

// Items of the simulated machine's tree changed as another process would change them.
namespace sim {

// An extended attribute's value in the runner's notation: a text (its UTF-8 bytes),
// {"$hex": "…"}, {"$base64": "…"}, or {"$bplist": JSON} (the JSON value in the settings notation,
// written as a binary property list). Its bytes; nothing, with `error` set, for anything else.
std::optional<std::string> attributeBytesFromJSON(const nlohmann::json& json, std::string* error);

// Sets or removes an attribute of the item at a path of the tree as another process would: by its
// platform name (stored as a "user." name), a link in the last component not followed (ELOOP).
// Removing an absent attribute is ENODATA.
host::fs::Status writeAttributeOfItem(const host::fs::Root& root, const std::string& path, const std::string& name,
                                      std::string_view bytes);
host::fs::Status removeAttributeOfItem(const host::fs::Root& root, const std::string& path, const std::string& name);

// Makes a named pipe at a path of the tree (its folder there, a link to it followed); EEXIST when
// anything is at the path.
host::fs::Status makeNamedPipe(const host::fs::Root& root, const std::string& path);

}  // namespace sim

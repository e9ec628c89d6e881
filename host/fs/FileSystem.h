#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/fs/URL.h"

namespace host::fs {

// The folder on this machine that the program sees as "/". Every path the program uses is
// translated into it, and nothing outside it can be reached.
void setRoot(std::string hostFolder);
const std::string& root();
// The path on this machine for a path of the program's tree; nothing for a relative path or
// without a root. Symbolic links are not followed here.
std::optional<std::string> hostPath(const std::string& path);

// The URL with symbolic links resolved, inside the program's tree (a link to "/x" means the
// tree's "/x"; ".." stops at its root). Components that do not exist are kept as written.
URL resolvingSymlinksInPath(const URL& url);

// Whether something exists at the URL (links followed).
bool fileExists(const URL& url, bool* isDirectory = nullptr);
// Whether the item is a regular file (links followed); nothing when its resource values cannot be
// read (it does not exist, or is not a file URL).
std::optional<bool> isRegularFile(const URL& url);
// Whether the current user may execute the item.
bool isExecutableFile(const URL& url);

// The entries of a folder, in listing order (by name), links not followed; nothing when the folder
// cannot be listed.
std::optional<std::vector<URL>> contentsOfDirectory(const URL& folder);
// The name as the Finder shows it: the last path component, with ":" shown as "/" and without its
// extension when the item's extension is hidden.
std::string displayName(const URL& url);

// Extended attributes, by their platform names ("com.apple.FinderInfo"). Reading gives nothing
// when the item or the attribute is missing or the file system keeps no attributes.
std::optional<std::string> extendedAttribute(const URL& url, const std::string& name);
bool setExtendedAttribute(const URL& url, const std::string& name, const std::string& value);
bool removeExtendedAttribute(const URL& url, const std::string& name);
// The FinderInfo flag that hides a file's extension.
bool isExtensionHidden(const URL& url);
bool setExtensionHidden(const URL& url, bool hidden);

}  // namespace host::fs

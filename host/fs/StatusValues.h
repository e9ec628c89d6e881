#pragma once

#include <sys/stat.h>

#include <string_view>

#include "host/fs/DirectoryListing.h"
#include "host/fs/ResourceValues.h"

// How host/fs turns what the file system tells of an entry into its resource values; shared by the
// single reads and the directory enumerator.
namespace host::fs::detail {

// A folder's name that makes it a package: its extension, in any letter case, is app, appex,
// bundle, framework, kext, mpkg, pkg, plugin or rtfd.
bool isPackageName(std::string_view name);

// The statx mask that reading these keys needs beyond the file type.
unsigned statusMask(ResourceKeys keys);

// The values asked for, from the entry's own status (statx, a link not followed), its name, and
// whether it is a link that leads to a folder.
ResourceValues valuesFromStatus(const struct statx& status, std::string_view name, bool leadsToFolder,
                                ResourceKeys keys);

// is-directory, is-package and is-symbolic-link from the entry's own file type (S_IFDIR …), its name,
// and whether it is a link that leads to a folder.
ItemValues itemValuesOf(unsigned type, bool leadsToFolder, std::string_view name);

}  // namespace host::fs::detail

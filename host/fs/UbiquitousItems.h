#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/fs/Error.h"
#include "host/fs/URL.h"

namespace host::fs {

// The user's iCloud Drive folder, "Library/Mobile Documents/com~apple~CloudDocs" in the home folder;
// nothing without a home folder. Any thread.
std::optional<URL> iCloudDriveDirectory();

// The resource value is-ubiquitous-item: true for the iCloud Drive folder and everything below it
// (by the URL's standardised path), false elsewhere. It describes the entry itself, so a link is
// not followed. ENOENT for an item that does not exist or a URL that is not a file URL. Any thread.
Result<bool> isUbiquitousItem(const URL& url);

// Sets the resource value tag-names of an item: writes its tags attribute
// ("com.apple.metadata:_kMDItemUserTags", a binary property list) as one entry per name, in order,
// each the name, a line feed and a label number. The number is that of the item's first present
// entry whose name (the text before its first line feed) is exactly that name, when the entry has
// one (the text after its last line feed: an optional sign and ASCII digits that fit in 64 bits);
// else the label of a colour name ("Grey" 1, "Gray" 1, "Green" 2, "Purple" 3, "Blue" 4, "Yellow" 5,
// "Red" 6, "Orange" 7); else 0. A present attribute that is not an array of texts counts as no
// entries. Nothing else is written. The item is opened as AttributeHandle opens it; its errno on
// failure. Main thread.
Status setTagNames(const URL& url, const std::vector<std::string>& names);

}  // namespace host::fs

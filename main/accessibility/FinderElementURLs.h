#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/ax/Value.h"
#include "host/fs/URL.h"

namespace velmora {

// A value read from an accessibility attribute as a file URL: a file URL of either kind, URL text
// with the file scheme, or text that is an absolute path.
std::optional<host::fs::URL> axValueToFileURL(const std::optional<host::ax::Value>& value);
std::optional<host::fs::URL> axURL(const host::ax::Element& element);
// The text by which two URLs are compared: the path of the standardised path URL.
std::string standardizedFilePath(const host::fs::URL& url);
// Whether two paths are the same text under Unicode canonical equivalence.
bool canonicallyEqual(const std::string& a, const std::string& b);
// The first file URL below an element, breadth first, at most 64 elements and five levels down.
std::optional<host::fs::URL> findFileURLInAXSubtree(const host::ax::Element& element);
// The entry of the folder shown with this name (the name trimmed); nothing when none is, and
// nothing when two are (the file "a" and "a.txt" with its extension hidden both show "a").
std::optional<host::fs::URL> childURLByDisplayName(const std::optional<std::string>& name, const host::fs::URL& folder);
// The folder shown by the first window of a chain of elements.
std::optional<host::fs::URL> windowDocumentFolder(const std::vector<host::ax::Element>& chain);
// The item an element of a Finder view stands for: a URL below it, or its name inside the folder;
// nothing once a name it shows is shown by two entries of the folder.
std::optional<host::fs::URL> finderItemURL(const host::ax::Element& element,
                                           const std::optional<host::fs::URL>& folder);

}  // namespace velmora

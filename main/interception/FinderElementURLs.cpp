/*
 * Finds the file behind an accessibility element, first from URL attributes and then by matching
 * displayed names against a folder's entries. finderItemURL joins the two, and needs a folder for
 * the second; windowDocumentFolder can supply one from a chain of elements. Searches of the
 * element tree go through walk, which bounds both depth and number of entries. A failed read or
 * lookup yields nothing, so the next source gets its turn.
 */
#include "main/interception/FinderElementURLs.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <deque>

#include "host/ax/Accessibility.h"
#include "host/fs/FileSystem.h"
#include "main/interception/AXReaders.h"

namespace velmora {
namespace {

using host::fs::URL;

std::optional<host::ax::Value> read(const host::ax::Element& element, const char* attribute) {
  auto result = host::ax::copyAttributeValue(element, attribute);
  if (!result.ok()) return std::nullopt;
  return result.value;
}

std::optional<std::string> text(const host::ax::Element& element, const char* attribute) {
  auto value = read(element, attribute);
  auto t = value ? value->as<std::string>() : nullptr;
  return t ? std::optional<std::string>(*t) : std::nullopt;
}

std::string trimmed(const std::string& s) {
  const char* space = " \t\n\r\f\v";
  auto begin = s.find_first_not_of(space);
  if (begin == std::string::npos) return {};
  // A non-space character is known to exist here, so the search from the end always succeeds.
  return s.substr(begin, s.find_last_not_of(space) - begin + 1);
}

// Brings composed and decomposed text to one form, so "é" as a single code point equals "e" with a
// combining accent. If ICU fails, the text comes back unchanged and the comparison is by bytes.
std::string nfc(const std::string& s) {
  UErrorCode status = U_ZERO_ERROR;
  const auto* normalizer = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return s;
  icu::UnicodeString normalized = normalizer->normalize(icu::UnicodeString::fromUTF8(s), status);
  if (U_FAILURE(status)) return s;
  std::string out;
  normalized.toUTF8String(out);
  return out;
}

// Breadth first from the element, queueing children of entries no deeper than `maxQueueDepth`,
// examining at most `limit` entries; the first answer of `visit` ends the walk.
template <typename Visit>
std::optional<URL> walk(const host::ax::Element& start, int maxQueueDepth, int limit, Visit visit) {
  std::deque<std::pair<host::ax::Element, int>> queue{{start, 0}};
  // The limit counts entries visited, not queued, and also ends the walk should the tree loop back
  // on itself.
  for (int examined = 0; !queue.empty() && examined < limit; ++examined) {
    // Copied out, since the pop destroys the entry at the front.
    auto [element, depth] = queue.front();
    queue.pop_front();
    if (auto found = visit(element)) return found;
    // The deepest entries visited lie one level below the maximum: with 3, children of level 3 are
    // queued, so level 4 is examined.
    if (depth <= maxQueueDepth)
      for (auto& child : axChildren(element)) queue.emplace_back(child, depth + 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<URL> axValueToFileURL(const std::optional<host::ax::Value>& value) {
  if (!value) return std::nullopt;
  if (auto url = value->as<URL>()) return url->isFileURL() ? std::optional<URL>(*url) : std::nullopt;
  if (auto t = value->as<std::string>()) {
    if (auto parsed = URL::fromString(*t)) return parsed->isFileURL() ? parsed : std::nullopt;
    if (!t->empty() && (*t)[0] == '/') return URL::fileURL(*t);
  }
  return std::nullopt;
}

std::optional<URL> axURL(const host::ax::Element& element) { return axValueToFileURL(read(element, "AXURL")); }

std::string standardizedFilePath(const URL& url) { return url.filePathURL().standardized().path(); }

bool canonicallyEqual(const std::string& a, const std::string& b) { return a == b || nfc(a) == nfc(b); }

std::optional<URL> findFileURLInAXSubtree(const host::ax::Element& element) {
  return walk(element, 4, 64, [](const host::ax::Element& e) { return axURL(e); });
}

std::optional<URL> childURLByDisplayName(const std::optional<std::string>& name, const URL& folder) {
  if (!name) return std::nullopt;
  const std::string wanted = trimmed(*name);
  if (wanted.empty()) return std::nullopt;
  // A name that is not one path component could reach outside the folder ("../x", "a/b"); only the
  // listing below may answer for it (Finder shows ":" in a file name as "/").
  if (wanted.find('/') == std::string::npos && wanted != "." && wanted != "..") {
    // A direct hit saves listing the folder. It misses when the displayed name differs from the
    // one on disk, for example with a hidden extension, and the listing then compares display
    // names.
    auto candidate = folder.appendingPathComponent(wanted);
    if (host::fs::fileExists(candidate)) return candidate;
  }
  auto entries = host::fs::contentsOfDirectory(folder);
  if (!entries) return std::nullopt;
  // If several entries share a display name, the first one listed wins.
  for (const auto& entry : *entries)
    if (canonicallyEqual(host::fs::displayName(entry), wanted)) return entry;
  return std::nullopt;
}

std::optional<URL> windowDocumentFolder(const std::vector<host::ax::Element>& chain) {
  for (const auto& element : chain) {
    // An element without a readable role compares unequal and is skipped.
    if (axStringAttribute(element, "AXRole") != "AXWindow") continue;
    for (const char* attribute : {"AXDocument", "AXURL"}) {
      auto value = read(element, attribute);
      if (!value) continue;
      if (auto url = value->as<URL>(); url && url->isFileURL()) return url->filePathURL().standardized();
      if (auto t = value->as<std::string>()) {
        if (auto parsed = URL::fromString(*t); parsed && parsed->isFileURL()) return parsed->standardized();
        if (!t->empty() && (*t)[0] == '/') return URL::fileURL(*t).standardized();
      }
    }
    // The first window in the chain settles the matter: if neither attribute names a file, later
    // windows are not consulted.
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<URL> finderItemURL(const host::ax::Element& element, const std::optional<URL>& folder) {
  // A URL identifies the file outright, so the whole bounded subtree is searched for one before
  // any name is tried.
  if (auto found = walk(element, 3, 48, [](const host::ax::Element& e) { return axURL(e); }))
    return found->filePathURL().standardized();
  if (!folder) return std::nullopt;
  // The element's own title and value come before the labels nested in it.
  for (const char* attribute : {"AXTitle", "AXValue"})
    if (auto url = childURLByDisplayName(text(element, attribute), *folder)) return url;
  return walk(element, 3, 48, [&](const host::ax::Element& e) -> std::optional<URL> {
    auto role = axStringAttribute(e, "AXRole");
    // Each name tried can cost a full folder listing, so only text elements are considered. Here
    // the value goes first, the reverse of the order above.
    if (role != "AXStaticText" && role != "AXTextField") return std::nullopt;
    if (auto url = childURLByDisplayName(text(e, "AXValue"), *folder)) return url;
    return childURLByDisplayName(text(e, "AXTitle"), *folder);
  });
}

}  // namespace velmora

#include "main/accessibility/FinderElementURLs.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <deque>

#include "host/ax/Accessibility.h"
#include "host/fs/FileSystem.h"
#include "main/accessibility/AXReaders.h"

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
  return s.substr(begin, s.find_last_not_of(space) - begin + 1);
}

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
  for (int examined = 0; !queue.empty() && examined < limit; ++examined) {
    auto [element, depth] = queue.front();
    queue.pop_front();
    if (auto found = visit(element)) return found;
    if (depth <= maxQueueDepth)
      for (auto& child : axChildren(element)) queue.emplace_back(child, depth + 1);
  }
  return std::nullopt;
}

// What a name shown in a folder stands for: the one entry it names, or, when two entries answer to it
// (a file "a" and "a.txt" with its extension hidden both show "a"), nothing and `ambiguous`: acting on
// either would be a guess.
struct NameResolution {
  std::optional<URL> url;
  bool ambiguous = false;
};

NameResolution resolveByDisplayName(const std::optional<std::string>& name, const URL& folder) {
  if (!name) return {};
  const std::string wanted = trimmed(*name);
  if (wanted.empty()) return {};
  // The folder is listed even when an entry of that very name exists, since another may show the
  // same name; a folder that cannot be listed leaves the name unresolved.
  const auto entries = host::fs::DisplayNames().contentsOfDirectory(folder, false);
  if (!entries) return {};
  std::optional<std::string> found;
  // A name that is not one path component could reach outside the folder ("../x", "a/b"); only the
  // listing may answer for it (Finder shows ":" in a file name as "/").
  if (wanted.find('/') == std::string::npos && wanted != "." && wanted != ".." &&
      host::fs::fileExists(folder.appendingPathComponent(wanted)))
    found = wanted;
  for (const auto& entry : *entries) {
    if (entry.file == found || !canonicallyEqual(entry.name, wanted)) continue;
    if (found) return {std::nullopt, true};
    found = entry.file;
  }
  if (!found) return {};
  return {folder.appendingPathComponent(*found)};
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
  return resolveByDisplayName(name, folder).url;
}

std::optional<URL> windowDocumentFolder(const std::vector<host::ax::Element>& chain) {
  for (const auto& element : chain) {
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
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<URL> finderItemURL(const host::ax::Element& element, const std::optional<URL>& folder) {
  if (auto found = walk(element, 3, 48, [](const host::ax::Element& e) { return axURL(e); }))
    return found->filePathURL().standardized();
  if (!folder) return std::nullopt;
  // A name that two entries answer to leaves the item unresolved: no later text may pick one.
  bool ambiguous = false;
  auto byName = [&](const host::ax::Element& e, const char* attribute) -> std::optional<URL> {
    auto resolution = resolveByDisplayName(text(e, attribute), *folder);
    ambiguous = ambiguous || resolution.ambiguous;
    return resolution.url;
  };
  for (const char* attribute : {"AXTitle", "AXValue"}) {
    if (auto url = byName(element, attribute)) return url;
    if (ambiguous) return std::nullopt;
  }
  auto found = walk(element, 3, 48, [&](const host::ax::Element& e) -> std::optional<URL> {
    if (ambiguous) return std::nullopt;
    auto role = axStringAttribute(e, "AXRole");
    if (role != "AXStaticText" && role != "AXTextField") return std::nullopt;
    if (auto url = byName(e, "AXValue")) return url;
    if (ambiguous) return std::nullopt;
    return byName(e, "AXTitle");
  });
  return ambiguous ? std::nullopt : found;
}

}  // namespace velmora

/*
 * Turns drops, pasteboard contents and selections into URLs and positions, and rewrites the stored
 * order of one category. The free functions work from their arguments and keep no state between
 * calls. `storeShownOrder` joins them to the store: it marks which stored paths are of the kind,
 * lets `launcherEntriesInShownOrder` rearrange those, and writes the whole list back.
 */
#include "main/launcher/LauncherContentsRules.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "main/launcher/LauncherStore.h"
#include "main/support/Text.h"

namespace velmora {

using host::fs::URL;

namespace {

// The collection of one pasteboard: one key set, files and websites apart.
struct UniqueURLs {
  std::set<std::string> keys;
  std::vector<URL> files;
  std::vector<URL> websites;

  void append(const URL& url) {
    std::string key;
    if (url.isFileURL()) {
      key = url.standardized().path();
    } else {
      const auto scheme = asciiLowercased(url.scheme());
      if (scheme != "http" && scheme != "https") return;
      key = normalisedWebURLString(url);
    }
    // Only the key is normalised: of several equal URLs the first is kept, in the spelling it came
    // with.
    if (!keys.insert(key).second) return;
    (url.isFileURL() ? files : websites).push_back(url);
  }
  void appendTyped(const std::optional<std::string>& text) {
    // The order of calls matters: once a URL object or an earlier text has given a website, later
    // text is ignored. Files do not block it.
    if (!websites.empty() || !text) return;
    if (auto url = LauncherStore::normalisedWebsiteURL(*text)) append(*url);
  }
};

}  // namespace

std::optional<LauncherReorderDestination> launcherReorderDestination(
    const std::vector<LauncherDisplayRow>& rows, int proposedRow, LauncherItemKind kind,
    const std::function<LauncherItemKind(const URL&)>& kindOf) {
  std::vector<int> indexes;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].isItem() && kindOf(rows[i].url) == kind) indexes.push_back(static_cast<int>(i));
  }
  if (indexes.empty()) return std::nullopt;
  const int first = indexes.front();
  const int last = indexes.back();
  int row = proposedRow;
  // With the header at row 4 and items at 5 to 7, row 4 is treated as 5 and row 8 is still valid,
  // while 3 and 9 are refused.
  if (row == first - 1) row = first;
  if (row < first || row > last + 1) return std::nullopt;
  for (int index : indexes) {
    if (index >= row) return LauncherReorderDestination{rows[static_cast<std::size_t>(index)].url};
  }
  // Reached only for the boundary below the last item, where no index is at or past `row`; the
  // empty destination means the end of the category.
  return LauncherReorderDestination{};
}

URL launcherReorderURL(const std::string& payload) {
  if (auto url = URL::fromString(payload); url && !url->scheme().empty()) return *url;
  return URL::fileURL(payload);
}

std::vector<URL> launcherURLsFromOffer(const LauncherPasteboardOffer& offer) {
  UniqueURLs collected;
  for (const auto& url : offer.urls) collected.append(url);
  collected.appendTyped(offer.publicURL);
  collected.appendTyped(offer.plainText);
  auto result = std::move(collected.files);
  result.insert(result.end(), collected.websites.begin(), collected.websites.end());
  return result;
}

// Example: stored a X b c, with X of another kind, and shown c a. The slots are 0, 2 and 3, the
// arranged entries c a b, and the result c X a b.
std::vector<std::string> launcherEntriesInShownOrder(const std::vector<std::string>& stored,
                                                     const std::vector<bool>& inKind,
                                                     const std::vector<std::string>& shown) {
  std::vector<std::size_t> slots;
  std::vector<std::string> remaining;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (i < inKind.size() && inKind[i]) {
      slots.push_back(i);
      remaining.push_back(stored[i]);
    }
  }
  std::vector<std::string> arranged;
  for (const auto& key : shown) {
    auto found = std::find(remaining.begin(), remaining.end(), key);
    if (found == remaining.end()) continue;
    arranged.push_back(*found);
    // Each match is used up, so a key repeated in `shown` cannot take an entry twice. `arranged`
    // thus ends up exactly as long as `slots`, which the final loop relies on.
    remaining.erase(found);
  }
  arranged.insert(arranged.end(), remaining.begin(), remaining.end());
  auto result = stored;
  for (std::size_t k = 0; k < slots.size(); ++k) result[slots[k]] = arranged[k];
  return result;
}

std::vector<URL> launcherSelectedItemURLs(const std::vector<LauncherDisplayRow>& rows, const std::set<int>& selected) {
  std::vector<URL> urls;
  for (int index : selected) {
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) continue;
    const auto& row = rows[static_cast<std::size_t>(index)];
    if (row.isItem()) urls.push_back(row.url);
  }
  return urls;
}

double launcherContentsPanelHeight(std::optional<double> visibleHeight) {
  if (!visibleHeight) return 760;
  // A visible height of 900 gives 760, 700 gives 660, and 520 gives 500, since the lower bound
  // wins over the 40-point margin.
  return std::min(760.0, std::max(500.0, *visibleHeight - 40));
}

}  // namespace velmora

namespace velmora {

void LauncherStore::storeShownOrder(LauncherItemKind kind) {
  // Websites have their own list, so the shown order replaces it whole. The other kinds share one
  // list of paths, where entries of different kinds must keep their places.
  if (kind == LauncherItemKind::website) {
    writeWebsites(customItems(kind));
    return;
  }
  const auto stored = standardizedStoredPaths();
  std::vector<bool> inKind;
  for (const auto& path : stored) inKind.push_back(launcherItemKind(host::fs::URL::fileURL(path)) == kind);
  std::vector<std::string> shown;
  // Keys are matched by exact string equality, so the shown URLs need the same standardized form
  // as the stored paths; one that differed would be ignored and its entry placed after the matched
  // ones.
  for (const auto& url : customItems(kind)) shown.push_back(launcherStandardizedPath(url));
  writePaths(launcherEntriesInShownOrder(stored, inKind, shown));
}

}  // namespace velmora

#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/fs/URL.h"
#include "main/launcher/LauncherValues.h"

namespace velmora {

// One row of the item table of the "Launcher Contents" window: a category's header, or one of the
// user's items.
struct LauncherDisplayRow {
  enum class Type { header, item };
  Type type = Type::header;
  // The header's category (unused for items).
  LauncherItemKind kind = LauncherItemKind::application;
  // The item's URL (empty for headers).
  host::fs::URL url;

  static LauncherDisplayRow header(LauncherItemKind kind) { return {Type::header, kind, {}}; }
  static LauncherDisplayRow item(host::fs::URL url) {
    return {Type::item, LauncherItemKind::application, std::move(url)};
  }
  bool isItem() const { return type == Type::item; }
  bool operator==(const LauncherDisplayRow&) const = default;
};

// Where a reordered item goes: before `before`, or to the end of its category when that is empty.
struct LauncherReorderDestination {
  std::optional<host::fs::URL> before;
  bool operator==(const LauncherReorderDestination&) const = default;
};

// The destination of an item of `kind` dropped above row `proposedRow`, among the item rows whose
// URL `kindOf` gives that kind. The boundary just above the category's header counts as its first
// row; boundaries outside the category's rows have none.
std::optional<LauncherReorderDestination> launcherReorderDestination(
    const std::vector<LauncherDisplayRow>& rows, int proposedRow, LauncherItemKind kind,
    const std::function<LauncherItemKind(const host::fs::URL&)>& kindOf);

// The dragged item's URL from the reorder payload: text that parses as a URL with a scheme is taken
// as such; any other text as a file path.
host::fs::URL launcherReorderURL(const std::string& payload);

// What a pasteboard offers for adding, as it holds it: its URL objects, its "public.url" string and
// its plain string.
struct LauncherPasteboardOffer {
  std::vector<host::fs::URL> urls;
  std::optional<std::string> publicURL;
  std::optional<std::string> plainText;
};

// The URLs to add from a pasteboard, files first, each once: the file URLs and the http and https
// URL objects; without a website among those, the "public.url" string as typed website text, and
// then the plain string the same way.
std::vector<host::fs::URL> launcherURLsFromOffer(const LauncherPasteboardOffer& offer);

// The stored entries with those of one category (where `inKind` is true) put in the order they are
// shown (`shown`, given by key), kept in the places the category's entries hold. Entries of the
// category that are not shown follow the shown ones in their stored order; shown keys that are not
// stored are ignored.
std::vector<std::string> launcherEntriesInShownOrder(const std::vector<std::string>& stored,
                                                     const std::vector<bool>& inKind,
                                                     const std::vector<std::string>& shown);

// The URLs of the item rows among the selected row indexes, in row order; headers and indexes
// outside the rows are skipped.
std::vector<host::fs::URL> launcherSelectedItemURLs(const std::vector<LauncherDisplayRow>& rows,
                                                    const std::set<int>& selected);

// The window's content height for the visible height of the main screen; none without a screen.
double launcherContentsPanelHeight(std::optional<double> visibleHeight);

}  // namespace velmora

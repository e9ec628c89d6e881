/*
 * Keeps the launcher's settings in the user defaults and works out an item's identity, kind and
 * title from its URL. Adding, removing and moving items reads the stored list afresh, alters a
 * copy and writes the whole list back. File items are matched by standardized path and websites by
 * normalised address, and `launcherItemKey` turns either into the key under which added dates and
 * aliases are stored. New items and their dates go out together through `writePaths` or
 * `writeWebsites`.
 */
#include "main/launcher/LauncherStore.h"

#include <algorithm>
#include <cmath>

#include "host/coding/Text.h"
#include "host/core/Date.h"
#include "host/core/ProcessGlobals.h"
#include "host/fs/FileSystem.h"
#include "main/disks/DiskText.h"
#include "main/disks/VLMTimeMachineVolumes.h"
#include "main/launcher/LauncherText.h"

namespace velmora {

using host::defaults::Value;
using host::fs::URL;

namespace {

// A path holding a NUL would end early where the system reads it, so it names no item: a stored or
// opened one is left out rather than cut short.
bool holdsNul(const std::string& path) { return path.find('\0') != std::string::npos; }

// A stored number inside a list or dictionary: integers, reals and Bools count, nothing else does.
std::optional<double> storedNumber(const Value& value) {
  if (const auto* i = value.asInteger()) return static_cast<double>(*i);
  if (const auto* r = value.asReal()) return *r;
  if (const auto* b = value.asBool()) return *b ? 1.0 : 0.0;
  return std::nullopt;
}

// The numbers of a stored list; none when it is not a list or holds anything that is not a number.
std::optional<std::vector<double>> storedNumberList(const std::optional<Value>& stored) {
  if (!stored) return std::nullopt;
  const auto* list = stored->asList();
  if (!list) return std::nullopt;
  std::vector<double> numbers;
  for (const auto& element : *list) {
    auto number = storedNumber(element);
    // One element that is not a number discards the whole list, so `sectionOrder` falls back to
    // the default order and `organisedKinds` to all kinds.
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  return numbers;
}

// The kind a stored number names, truncated toward zero; none outside 0 to 3.
std::optional<LauncherItemKind> kindOfNumber(double number) {
  // The finite and range checks come before the cast, because converting NaN or a double too large
  // for the integer type is undefined. 2.9 truncates to 2 and -0.5 to zero, which both pass, while
  // 4.0 gives none.
  if (!std::isfinite(number)) return std::nullopt;
  const double whole = std::trunc(number);
  if (whole < 0 || whole > 3) return std::nullopt;
  return launcherItemKindFromRaw(static_cast<long long>(whole));
}

std::vector<std::string> paths(const std::vector<URL>& urls) {
  std::vector<std::string> out;
  for (const auto& url : urls) out.push_back(launcherStandardizedPath(url));
  return out;
}

// Compares exact text, so both sides must already be in the same form: standardized paths here,
// normalised addresses when the website functions use it.
bool containsPath(const std::vector<std::string>& list, const std::string& path) {
  return std::find(list.begin(), list.end(), path) != list.end();
}

// `Date` counts from its own reference date, so the constant shifts the reading to the 1970 base
// that the added dates are stored in.
double nowSince1970() {
  return host::core::Date::now().timeIntervalSinceReferenceDate() + host::core::Date::referenceDateSince1970;
}

}  // namespace

std::shared_ptr<LauncherStore> LauncherStore::shared() {
  return host::core::ProcessGlobals::shared<LauncherStore>([] {
    // The classifier is fetched when a volume is asked about, not when the store is built, so
    // creating the store does not by itself call for it.
    return std::make_shared<LauncherStore>(host::defaults::Defaults::standard(), [](const URL& url) {
      return VLMTimeMachineVolumes::shared()->isBackupVolume(url);
    });
  });
}

LauncherStore::LauncherStore(std::shared_ptr<host::defaults::Defaults> d, BackupAnswer isBackupVolume)
    : defaults(std::move(d)), isBackupVolume_(std::move(isBackupVolume)) {}

std::string LauncherStore::builtinKey(LauncherLocation location) {
  return std::string("LauncherBuiltin.") + toString(location);
}

bool LauncherStore::boolSetting(const char* key, bool absent) const {
  // `absent` applies only when nothing is stored under the key. A stored value of whatever type
  // goes through `boolReading`, so a stored false wins over a default of true.
  const auto stored = defaults->object(key);
  return stored ? stored->boolReading() : absent;
}

bool LauncherStore::useCategoryColours() const { return boolSetting(categoryColoursKey, false); }
bool LauncherStore::browsingEnabled() const { return boolSetting(browsingEnabledKey, true); }
bool LauncherStore::showFoldersOnly() const { return boolSetting(showFoldersOnlyKey, false); }
bool LauncherStore::organiseIntoMenus() const { return boolSetting(organiseIntoMenusKey, false); }
bool LauncherStore::showMountedDrives() const { return boolSetting(showMountedDrivesKey, true); }
bool LauncherStore::hideTimeMachineVolumes() const { return boolSetting(hideTimeMachineKey, true); }
bool LauncherStore::showManagePlus() const { return boolSetting(showPlusKey, true); }
bool LauncherStore::isBuiltinEnabled(LauncherLocation location) const {
  return boolSetting(builtinKey(location).c_str(), true);
}

double LauncherStore::submenuDelay() const {
  const auto stored = defaults->object(submenuDelayKey);
  if (!stored) return 0.3;
  const double value = stored->numberReading();
  // The comparison is exact, so the stored number has to be one of these very doubles. 0.2, a
  // negative number or NaN matches none of them and reads 0.3.
  for (double accepted : {0.0, 0.15, 0.3, 0.5, 1.0, 1.5}) {
    if (value == accepted) return value;
  }
  return 0.3;
}

std::vector<LauncherItemKind> LauncherStore::sectionOrder() const {
  std::vector<LauncherItemKind> order;
  // A stored list of 2, 7, 2, 0 gives kinds 2 and 0: 7 names no kind and the second 2 is a repeat.
  // The loop below then appends the kinds still missing, in the order of `allLauncherItemKinds`,
  // so no section can drop out of the result.
  for (double number : storedNumberList(defaults->object(sectionOrderKey)).value_or(std::vector<double>{})) {
    auto kind = kindOfNumber(number);
    if (kind && std::find(order.begin(), order.end(), *kind) == order.end()) order.push_back(*kind);
  }
  for (auto kind : allLauncherItemKinds) {
    if (std::find(order.begin(), order.end(), kind) == order.end()) order.push_back(kind);
  }
  return order;
}

std::set<LauncherItemKind> LauncherStore::organisedKinds() const {
  const auto numbers = storedNumberList(defaults->object(organisedKindsKey));
  // A missing or unreadable list means every kind, but a stored empty list means none. The two
  // must stay distinct, or switching off the last kind would switch all of them on again.
  if (!numbers) return {allLauncherItemKinds.begin(), allLauncherItemKinds.end()};
  std::set<LauncherItemKind> kinds;
  for (double number : *numbers) {
    if (auto kind = kindOfNumber(number)) kinds.insert(*kind);
  }
  return kinds;
}

std::map<std::string, std::string> LauncherStore::textDictionary(const char* key) const {
  std::map<std::string, std::string> texts;
  const auto stored = defaults->dictionaryForKey(key);
  if (!stored) return texts;
  for (const auto& [name, value] : *stored) {
    const auto* text = value.asText();
    // One value that is not text makes the whole dictionary read as empty, not just that entry;
    // `numberDictionary` does the same for a value that is not a number.
    if (!text) return {};
    texts.emplace(name, *text);
  }
  return texts;
}

std::map<std::string, double> LauncherStore::numberDictionary(const char* key) const {
  std::map<std::string, double> numbers;
  const auto stored = defaults->dictionaryForKey(key);
  if (!stored) return numbers;
  for (const auto& [name, value] : *stored) {
    auto number = storedNumber(value);
    if (!number) return {};
    numbers.emplace(name, *number);
  }
  return numbers;
}

LauncherSortMode LauncherStore::sortMode(LauncherItemKind kind) const {
  const auto modes = textDictionary(sortModesKey);
  // Dictionary keys are text, so a kind is stored under its raw value in decimal, such as "2".
  // `setSortMode` has to write the same form, or the mode would not be found again.
  const auto entry = modes.find(std::to_string(rawValue(kind)));
  if (entry == modes.end()) return LauncherSortMode::manual;
  return launcherSortModeFromString(entry->second).value_or(LauncherSortMode::manual);
}

double LauncherStore::addedDate(const URL& url) const {
  const auto dates = numberDictionary(addedDatesKey);
  const auto entry = dates.find(launcherItemKey(url));
  // A date that is not a number would sort nowhere in particular, and take the others with it.
  return entry == dates.end() || !std::isfinite(entry->second) ? 0 : entry->second;
}

std::optional<std::string> LauncherStore::displayAlias(const URL& url) const {
  const auto aliases = textDictionary(displayAliasesKey);
  const auto entry = aliases.find(launcherItemKey(url));
  if (entry == aliases.end()) return std::nullopt;
  // Trimmed again although `setDisplayAlias` stores trimmed text, so a blank value that reached
  // the defaults some other way still counts as no alias.
  auto trimmed = host::coding::trimmingWhitespaceAndNewlines(entry->second);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

std::string LauncherStore::rowTitle(const URL& url) const {
  if (auto alias = displayAlias(url)) return *alias;
  return defaultLauncherDisplayName(url);
}

std::vector<URL> LauncherStore::customPaths() const {
  std::vector<URL> urls;
  for (const auto& path : defaults->stringArrayForKey(customPathsKey).value_or(std::vector<std::string>{}))
    if (!holdsNul(path)) urls.push_back(URL::fileURL(path));
  return urls;
}

std::vector<URL> LauncherStore::customWebsites() const {
  std::vector<URL> websites;
  std::vector<std::string> seen;
  for (const auto& text : defaults->stringArrayForKey(customWebsitesKey).value_or(std::vector<std::string>{})) {
    auto url = URL::fromString(text);
    if (!url) continue;
    auto normalised = normalisedWebURLString(*url);
    // Only the comparison uses the normalised form; the URL returned keeps its stored spelling. Of
    // several entries that differ just in the letter case of scheme or host, or in a bare "/"
    // path, the first one wins.
    if (containsPath(seen, normalised)) continue;
    seen.push_back(std::move(normalised));
    websites.push_back(std::move(*url));
  }
  return websites;
}

void LauncherStore::setBuiltinEnabled(bool enabled, LauncherLocation location) {
  defaults->set(builtinKey(location), enabled);
}

void LauncherStore::setWidthMode(LauncherWidthMode mode) { defaults->set(widthModeKey, toString(mode)); }

void LauncherStore::setSectionOrder(const std::vector<LauncherItemKind>& order) {
  host::defaults::List list;
  for (auto kind : order) list.emplace_back(rawValue(kind));
  defaults->set(sectionOrderKey, std::move(list));
}

void LauncherStore::setOrganisedKinds(const std::set<LauncherItemKind>& kinds) {
  host::defaults::List list;
  for (auto kind : kinds) list.emplace_back(rawValue(kind));  // a set of the enumeration is ascending
  defaults->set(organisedKindsKey, std::move(list));
}

void LauncherStore::setSortMode(LauncherSortMode mode, LauncherItemKind kind) {
  host::defaults::Dictionary modes;
  // The other kinds' modes are copied first, since the write replaces the whole dictionary. The
  // kind's own mode is then assigned by subscript, because `emplace` would leave an existing entry
  // as it was.
  for (const auto& [name, text] : textDictionary(sortModesKey)) modes.emplace(name, text);
  modes[std::to_string(rawValue(kind))] = toString(mode);
  defaults->set(sortModesKey, std::move(modes));
}

std::optional<host::defaults::Dictionary> LauncherStore::addedDatesWith(const std::vector<URL>& urls) const {
  auto dates = numberDictionary(addedDatesKey);
  bool added = false;
  // `emplace` does nothing for a key that is already there, which is what keeps an existing date,
  // and its `second` tells whether a date was added. `|=` does not short-circuit, so each URL gets
  // its turn even after one has been added.
  for (const auto& url : urls) added |= dates.emplace(launcherItemKey(url), nowSince1970()).second;
  if (!added) return std::nullopt;
  host::defaults::Dictionary stored;
  for (const auto& [name, date] : dates) stored.emplace(name, date);
  return stored;
}

void LauncherStore::recordAddedDate(const URL& url) {
  if (auto dates = addedDatesWith({url})) defaults->set(addedDatesKey, std::move(*dates));
}

void LauncherStore::removeAddedDates(const std::vector<URL>& urls) {
  auto dates = numberDictionary(addedDatesKey);
  for (const auto& url : urls) dates.erase(launcherItemKey(url));
  host::defaults::Dictionary stored;
  for (const auto& [name, date] : dates) stored.emplace(name, date);
  defaults->set(addedDatesKey, std::move(stored));
}

void LauncherStore::setDisplayAlias(const std::optional<std::string>& alias, const URL& url) {
  auto aliases = textDictionary(displayAliasesKey);
  const auto trimmed = alias ? host::coding::trimmingWhitespaceAndNewlines(*alias) : std::string();
  // No alias and a blank alias both remove the entry, so a stored alias written here always has
  // some visible text to trim down to.
  if (trimmed.empty())
    aliases.erase(launcherItemKey(url));
  else
    aliases[launcherItemKey(url)] = trimmed;
  host::defaults::Dictionary stored;
  for (const auto& [name, text] : aliases) stored.emplace(name, text);
  defaults->set(displayAliasesKey, std::move(stored));
}

void LauncherStore::removeDisplayAliases(const std::vector<URL>& urls) {
  auto aliases = textDictionary(displayAliasesKey);
  for (const auto& url : urls) aliases.erase(launcherItemKey(url));
  host::defaults::Dictionary stored;
  for (const auto& [name, text] : aliases) stored.emplace(name, text);
  defaults->set(displayAliasesKey, std::move(stored));
}

std::vector<std::string> LauncherStore::standardizedStoredPaths() const { return paths(customPaths()); }

void LauncherStore::writePaths(const std::vector<std::string>& stored,
                               std::optional<host::defaults::Dictionary> dates) {
  host::defaults::List list(stored.begin(), stored.end());
  host::defaults::Dictionary changes{{customPathsKey, std::move(list)}};
  // Without `dates` the stored added dates are left as they are. An empty dictionary would not
  // mean the same: it would replace them all.
  if (dates) changes.emplace(addedDatesKey, std::move(*dates));
  defaults->setValues(std::move(changes));
}

void LauncherStore::writeWebsites(const std::vector<URL>& websites, std::optional<host::defaults::Dictionary> dates) {
  host::defaults::List list;
  // The full address is stored, which `customWebsites` parses back. As the callers start from that
  // function's list, entries it leaves out also disappear from the defaults with this write.
  for (const auto& url : websites) list.emplace_back(url.absoluteString());
  host::defaults::Dictionary changes{{customWebsitesKey, std::move(list)}};
  if (dates) changes.emplace(addedDatesKey, std::move(*dates));
  defaults->setValues(std::move(changes));
}

void LauncherStore::addWebsite(const URL& url) {
  if (!isLauncherWebsite(url)) return;
  const auto normalised = normalisedWebURLString(url);
  auto websites = customWebsites();
  for (const auto& stored : websites) {
    // A website already listed keeps its place and its stored spelling, and nothing is written.
    if (normalisedWebURLString(stored) == normalised) return;
  }
  // The front of the list is what makes websites come newest first.
  websites.insert(websites.begin(), url);
  // The item and its added date in one write.
  writeWebsites(websites, addedDatesWith({url}));
}

void LauncherStore::addURLs(const std::vector<URL>& urls) {
  // This working copy grows inside the loop, so a path given twice in `urls` is added once, and
  // each new item is placed with regard to those added before it.
  auto stored = standardizedStoredPaths();
  std::vector<std::string> builtins;
  // The built-in locations are standardized in the same way as the incoming paths, otherwise the
  // exact comparison below could miss them.
  for (auto location : allLauncherLocations)
    builtins.push_back(launcherStandardizedPath(launcherLocationURL(location)));
  std::vector<URL> added;

  for (const auto& url : urls) {
    if (isLauncherWebsite(url)) {
      // Websites live under a key of their own and are written at once, so the working copy of the
      // paths stays valid. Their dates survive the final write because `addedDatesWith` reads the
      // stored dates again at the end.
      addWebsite(url);
      continue;
    }
    const auto path = launcherStandardizedPath(url);
    if (holdsNul(path) || containsPath(builtins, path) || containsPath(stored, path)) continue;
    const auto kind = launcherItemKind(url);
    // Places are found by the title the row shows, so an alias counts before the item's own name.
    const auto name = rowTitle(url);
    std::optional<std::size_t> first;
    std::optional<std::size_t> lastBefore;
    for (std::size_t i = 0; i < stored.size(); ++i) {
      const auto entry = URL::fileURL(stored[i]);
      if (launcherItemKind(entry) != kind) continue;
      if (!first) first = i;
      if (localizedCaseInsensitiveCompare(rowTitle(entry), name) < 0) lastBefore = i;
    }
    // The item goes right after the last entry of its kind that sorts before it, else before the
    // first of its kind, else at the end. With folders "Archive" at 0 and "Music" at 2 and an
    // application at 1, "Letters" lands at 1 and "Aardvark" at 0. In a list out of order, such as
    // "Music", "Archive", "Letters" goes after "Archive".
    const std::size_t at = lastBefore ? *lastBefore + 1 : first ? *first : stored.size();
    stored.insert(stored.begin() + static_cast<std::ptrdiff_t>(at), path);
    added.push_back(url);
  }
  // The items and their added dates in one write.
  writePaths(stored, addedDatesWith(added));
}

void LauncherStore::removeItems(const std::vector<URL>& urls) {
  // Dates and aliases go along with the items, so one that is added again later starts with a new
  // date and no alias.
  removeAddedDates(urls);
  removeDisplayAliases(urls);
  std::vector<URL> websites;
  std::vector<std::string> removed;
  for (const auto& url : urls) {
    if (isLauncherWebsite(url))
      websites.push_back(url);
    else
      removed.push_back(launcherStandardizedPath(url));
  }
  if (!websites.empty()) removeWebsites(websites);
  auto stored = standardizedStoredPaths();
  // Erases every stored entry with a matching path, so repeats in the stored list go too.
  std::erase_if(stored, [&](const std::string& path) { return containsPath(removed, path); });
  writePaths(stored);
}

// Takes out the list entries only; dates and aliases are cleared by `removeItems` before it calls
// this.
void LauncherStore::removeWebsites(const std::vector<URL>& urls) {
  std::vector<std::string> gone;
  for (const auto& url : urls) gone.push_back(normalisedWebURLString(url));
  auto websites = customWebsites();
  std::erase_if(websites, [&](const URL& url) { return containsPath(gone, normalisedWebURLString(url)); });
  writeWebsites(websites);
}

void LauncherStore::moveWebsite(const URL& url, const std::optional<URL>& target) {
  // A place chosen by hand means nothing under a sort by name or date, so moving a website
  // switches its kind to manual order.
  setSortMode(LauncherSortMode::manual, LauncherItemKind::website);
  auto websites = customWebsites();
  const auto normalised = normalisedWebURLString(url);
  auto found = std::find_if(websites.begin(), websites.end(),
                            [&](const URL& entry) { return normalisedWebURLString(entry) == normalised; });
  if (found == websites.end()) return;
  // Copied before the erase, which invalidates `found` and the entry it points to.
  const URL moved = *found;
  websites.erase(found);
  if (!target) {
    websites.push_back(moved);
  } else {
    const auto targetForm = normalisedWebURLString(*target);
    auto before = std::find_if(websites.begin(), websites.end(),
                               [&](const URL& entry) { return normalisedWebURLString(entry) == targetForm; });
    // The moved website has already left the working copy, so dropping it on itself finds no
    // target here. Returning before the write leaves the stored list with the website still in its
    // old place.
    if (before == websites.end()) return;
    websites.insert(before, moved);
  }
  writeWebsites(websites);
}

void LauncherStore::moveItem(const URL& url, const std::optional<URL>& target) {
  if (isLauncherWebsite(url)) {
    // A website dropped on a file item is ignored, as the two are kept in separate lists.
    if (!target || isLauncherWebsite(*target)) moveWebsite(url, target);
    return;
  }
  const auto path = launcherStandardizedPath(url);
  auto stored = standardizedStoredPaths();
  // An item that is not stored, such as a built-in location, is turned away before the sort mode
  // is touched.
  if (!containsPath(stored, path)) return;
  const auto kind = launcherItemKind(url);
  setSortMode(LauncherSortMode::manual, kind);
  std::optional<std::string> targetPath;
  if (target) {
    targetPath = launcherStandardizedPath(*target);
    // The order stays as it is when the item is dropped on itself, on an item of another kind or
    // on one that is not among the stored paths.
    if (*targetPath == path || launcherItemKind(*target) != kind || !containsPath(stored, *targetPath)) return;
  }
  stored.erase(std::find(stored.begin(), stored.end(), path));
  std::size_t at = stored.size();
  if (targetPath) {
    // Looked up after the erase, so that the index fits the shortened list. Moving A before C in
    // A, B, C leaves B, C, finds C at 1 and gives B, A, C.
    at = static_cast<std::size_t>(std::find(stored.begin(), stored.end(), *targetPath) - stored.begin());
  } else {
    // Without a target the item goes after the last remaining entry of its kind, or to the end of
    // the list when it was the only one. Testing before decrementing lets the unsigned index stop
    // at zero without wrapping round.
    for (std::size_t i = stored.size(); i-- > 0;) {
      if (launcherItemKind(URL::fileURL(stored[i])) == kind) {
        at = i + 1;
        break;
      }
    }
  }
  stored.insert(stored.begin() + static_cast<std::ptrdiff_t>(at), path);
  writePaths(stored);
}

std::optional<URL> LauncherStore::normalisedWebsiteURL(const std::string& typed) {
  std::string text = host::coding::trimmingWhitespaceAndNewlines(typed);
  if (text.empty()) return std::nullopt;
  if (text.find("://") == std::string::npos) text = "https://" + text;
  auto url = URL::fromString(text);
  if (!url || !isLauncherWebsite(*url) || url->host().value_or("").empty()) return std::nullopt;
  return url;
}

bool isLauncherWebsite(const URL& url) {
  if (url.isFileURL()) return false;
  const auto scheme = lowercased(url.scheme());
  return scheme == "http" || scheme == "https";
}

std::string normalisedWebURLString(const URL& url) {
  const auto text = url.absoluteString();
  auto parts = host::fs::URLComponents::parse(text);
  // An address that cannot be taken apart, or put together again at the end, is compared by its
  // original text.
  if (!parts) return text;
  if (parts->scheme) parts->scheme = lowercased(*parts->scheme);
  if (parts->host) parts->host = lowercased(*parts->host);
  // Only a path that is exactly "/" is dropped; "/docs" and "/docs/" remain two different
  // addresses.
  if (parts->path == "/") parts->path.clear();
  return parts->string().value_or(text);
}

std::string launcherStandardizedPath(const URL& url) {
  if (url.isFileURL()) return url.standardized().path();
  // For a URL that is not a file URL only the path is used, read as a file path; its scheme and
  // host play no part.
  return URL::fileURL(url.path()).standardized().path();
}

std::string launcherItemKey(const URL& url) {
  // The prefixes keep websites and files apart within one dictionary. These keys are stored, so
  // changing their form would cut existing dates and aliases off from their items.
  if (isLauncherWebsite(url)) return "web:" + normalisedWebURLString(url);
  return "file:" + launcherStandardizedPath(url);
}

LauncherItemKind launcherItemKind(const URL& url) {
  if (isLauncherWebsite(url)) return LauncherItemKind::website;
  // An empty path names nothing to look up, so it is answered before the file system is asked.
  if (url.path().empty()) return LauncherItemKind::file;
  const auto file = url.isFileURL() ? url : URL::fileURL(url.path());
  bool isDirectory = false;
  // An item that does not exist at the moment counts as a file, so a stored folder or application
  // changes kind once it is gone.
  if (!host::fs::fileExists(file, &isDirectory) || !isDirectory) return LauncherItemKind::file;
  return lowercased(file.pathExtension()) == "app" ? LauncherItemKind::application : LauncherItemKind::folder;
}

std::string defaultLauncherDisplayName(const URL& url) {
  if (isLauncherWebsite(url)) {
    const auto host = url.host().value_or("");
    if (host.empty()) return url.absoluteString();
    return lowercased(host).rfind("www.", 0) == 0 ? host.substr(4) : host;
  }
  return host::fs::displayName(url.isFileURL() ? url : URL::fileURL(url.path()));
}

}  // namespace velmora

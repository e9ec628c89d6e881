/*
 * Gathers the applications for the priority window from fixed places, a bounded walk of the
 * application folders and the running processes. Each candidate goes through one admission test,
 * and the survivors go to the model, which merges them with the manual list and orders them. The
 * same application may be gathered several times; duplicates are left in, because the model keeps
 * one entry per identity, the manual record or else the last one found, so the order of the
 * sources decides whose name is shown.
 */
#include "main/app/AppBehaviourApplications.h"

#include "host/fs/FileSystem.h"
#include "host/workspace/Bundle.h"
#include "main/disks/DiskText.h"
#include "main/settings/AppClassification.h"

namespace velmora {
namespace {

bool hasAppExtension(const host::fs::URL& url) { return lowercased(url.pathExtension()) == "app"; }

// The countdown is shared by reference across the whole recursion, while each branch has its own
// `depthLeft`: from 1, bundles in the folder and its direct subfolders are found, none deeper.
void collectBundles(const host::fs::URL& folder, int depthLeft, std::size_t& entriesLeft,
                    std::vector<host::fs::URL>& found) {
  auto listing = host::fs::contentsOfDirectoryWithValues(folder, true);
  if (!listing) return;
  for (std::size_t index = 0; index < listing->size(); ++index) {
    if (entriesLeft == 0) return;
    // Counted before the values are read, so entries that turn out unusable spend the budget too.
    --entriesLeft;
    const auto values = listing->values(index);
    if (!values) continue;
    const auto url = folder.appendingPathComponent(std::string(listing->name(index)));
    // Goes by the name alone; admitApplication later drops what does not open as a bundle.
    if (hasAppExtension(url)) {
      // A found bundle is never descended into.
      found.push_back(url);
      continue;
    }
    if (values->isDirectory && !values->isPackage && !values->isSymbolicLink && depthLeft > 0)
      collectBundles(url, depthLeft - 1, entriesLeft, found);
  }
}

}  // namespace

std::vector<host::fs::URL> applicationBundlesUnder(const host::fs::URL& folder, int maximumDepth,
                                                   std::size_t maximumEntries) {
  std::vector<host::fs::URL> found;
  std::size_t entriesLeft = maximumEntries;
  collectBundles(folder, maximumDepth, entriesLeft, found);
  return found;
}

std::optional<AppBehaviourApplication> admitApplication(
    const host::fs::URL& url, const std::optional<host::workspace::RunningApplication>& running,
    const std::optional<std::string>& ownBundleIdentifier) {
  if (!hasAppExtension(url)) return std::nullopt;
  const auto bundle = host::workspace::Bundle::at(url);
  if (!bundle) return std::nullopt;
  const auto identifier = bundle->bundleIdentifier();
  // When the program has no identifier of its own the comparison is false, so nothing is excluded
  // by it.
  if (!identifier || identifier == ownBundleIdentifier) return std::nullopt;
  if (isNonMenuApplication(url, *bundle, running)) return std::nullopt;
  auto name = applicationDisplayName(*bundle, url);
  if (name.empty()) return std::nullopt;
  return AppBehaviourApplication{std::move(name), *identifier};
}

std::vector<AppBehaviourApplication> listAppBehaviourApplications() {
  const auto main = host::workspace::Bundle::main();
  const auto own = main ? main->bundleIdentifier() : std::nullopt;
  std::vector<AppBehaviourApplication> found;
  auto consider = [&](const host::fs::URL& url, const std::optional<host::workspace::RunningApplication>& running) {
    if (auto entry = admitApplication(url, running, own)) found.push_back(std::move(*entry));
  };
  consider(host::fs::URL::fileURL("/System/Library/CoreServices/Finder.app"), std::nullopt);
  if (auto browser = host::workspace::urlForApplication("com.apple.Safari")) consider(*browser, std::nullopt);
  std::vector<host::fs::URL> folders{host::fs::URL::fileURL("/Applications"),
                                     host::fs::URL::fileURL("/System/Applications")};
  if (const auto home = host::fs::homeDirectory(); !home.empty())
    folders.push_back(host::fs::URL::fileURL(home).appendingPathComponent("Applications"));
  for (const auto& folder : folders)
    for (const auto& url : applicationBundlesUnder(folder)) consider(url, std::nullopt);
  // Only these pass their process on to the classification, and coming last they replace entries
  // found on disk.
  for (const auto& running : host::workspace::runningApplications())
    if (running.bundleURL) consider(*running.bundleURL, running);
  return orderAppBehaviourApplications(found, loadManualApplications());
}

}  // namespace velmora

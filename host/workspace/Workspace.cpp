/*
 * Forwards questions about applications, and requests to open or activate them, to the installed
 * backend, and reads bundles from disk. Without a backend the answers are empty, false or 0.
 * Bundles need the backend only for the program's own URL. `Bundle::at` reads the information list
 * once, so later edits to it do not show in an existing bundle, while resource and executable
 * lookups check the disk at each call.
 */
#include "host/workspace/Workspace.h"

#include "host/coding/PropertyList.h"
#include "host/core/ProcessGlobals.h"
#include "host/fs/FileSystem.h"
#include "host/workspace/Bundle.h"

namespace host::workspace {

Backend* backend() { return core::ProcessGlobals::backends().workspace; }

bool RunningApplication::activate() const { return backend() && backend()->activate(processIdentifier); }

std::vector<RunningApplication> runningApplications() {
  return backend() ? backend()->runningApplications() : std::vector<RunningApplication>{};
}

std::optional<RunningApplication> runningApplication(std::int32_t pid) {
  // A terminated entry is passed over and the search goes on, so a live one listed later under the
  // same number is still found.
  for (auto& application : runningApplications())
    if (application.processIdentifier == pid && !application.isTerminated) return application;
  return std::nullopt;
}

std::optional<RunningApplication> frontmostApplication() {
  return backend() ? backend()->frontmostApplication() : std::nullopt;
}

std::optional<fs::URL> urlForApplication(const std::string& bundleIdentifier) {
  return backend() ? backend()->urlForApplication(bundleIdentifier) : std::nullopt;
}

std::int32_t currentProcessIdentifier() { return backend() ? backend()->currentProcessIdentifier() : 0; }

bool openURL(const fs::URL& url) { return backend() && backend()->openURL(url); }

void activateFileViewerSelectingURLs(const std::vector<fs::URL>& urls) {
  if (backend()) backend()->activateFileViewerSelectingURLs(urls);
}

std::optional<Bundle> Bundle::at(const fs::URL& url) {
  bool isDirectory = false;
  if (!url.isFileURL() || !fs::fileExists(url, &isDirectory) || !isDirectory) return std::nullopt;
  Bundle bundle;
  bundle.url_ = url;
  if (auto bytes = fs::readFile(url.appendingPathComponent("Contents/Info.plist"))) {
    auto value = coding::decodePropertyList(*bytes);
    // A list whose root is not a dictionary counts as unreadable too and leaves `info_` empty.
    if (value && value->asDictionary()) bundle.info_ = *value->asDictionary();
  }
  return bundle;
}

std::optional<Bundle> Bundle::main() {
  auto url = backend() ? backend()->mainBundleURL() : std::nullopt;
  return url ? at(*url) : std::nullopt;
}

std::optional<defaults::Value> Bundle::infoValue(const std::string& key) const {
  auto it = info_.find(key);
  if (it == info_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> Bundle::bundleIdentifier() const {
  auto value = infoValue("CFBundleIdentifier");
  // A value that is not text, or is empty text, is treated like an absent key, so callers never
  // get an empty identifier.
  if (!value || !value->asText() || value->asText()->empty()) return std::nullopt;
  return *value->asText();
}

std::optional<fs::URL> Bundle::urlForResource(const std::string& name, const std::string& extension) const {
  // Refusing slashes keeps the lookup to items directly in the resources folder: "icons/app" gives
  // nothing even if that file exists. An empty name is refused because the extension alone would
  // otherwise form a name such as ".png".
  if (name.empty() || name.find('/') != std::string::npos || extension.find('/') != std::string::npos)
    return std::nullopt;
  // "icon" with "png" gives "icon.png"; with an empty extension it stays "icon", without a
  // trailing dot.
  auto url = url_.appendingPathComponent("Contents/Resources/" + (extension.empty() ? name : name + "." + extension));
  bool isDirectory = false;
  if (!fs::fileExists(url, &isDirectory) || isDirectory) return std::nullopt;
  return url;
}

std::optional<gfx::Image> Bundle::imageForResource(const std::string& name) const {
  auto url = urlForResource(name, "png");
  if (!url) return std::nullopt;
  auto bytes = fs::readFile(*url);
  if (!bytes) return std::nullopt;
  return gfx::Image::fromPNGData(*bytes, name);
}

std::optional<fs::URL> Bundle::executableURL() const {
  auto value = infoValue("CFBundleExecutable");
  if (!value || !value->asText() || value->asText()->empty()) return std::nullopt;
  auto url = url_.appendingPathComponent("Contents/MacOS/" + *value->asText());
  if (!fs::fileExists(url)) return std::nullopt;
  return url;
}

}  // namespace host::workspace

/*
 * Answers which simulated applications handle a URL and opens URLs with a chosen one, by asking
 * the file system what exists and handing the findings to workspaceRequests, which holds the
 * handler table and the record.
 */
#include "host/coding/PropertyList.h"
#include "host/fs/FileSystem.h"
#include "sim/Desktop.h"

// The workspace's applications for a file and opening files with a chosen application.
namespace sim {

std::vector<host::fs::URL> Desktop::urlsForApplicationsToOpenURL(const host::fs::URL& url) {
  bool isFolder = false;
  const bool exists = url.isFileURL() && host::fs::fileExists(url, &isFolder);
  std::vector<host::fs::URL> applications;
  // The folder flag counts only for an item that exists; a missing file still gets handlers by its
  // extension.
  for (const auto& path : workspaceRequests.handlersFor(url, exists && isFolder))
    applications.push_back(host::fs::URL::fileURL(path));
  return applications;
}

std::optional<host::workspace::OpenError> Desktop::openURLs(const std::vector<host::fs::URL>& urls,
                                                            const host::fs::URL& applicationURL) {
  // An application opens only from a bundle whose information list can be read.
  bool readable = false;
  if (applicationURL.isFileURL())
    if (auto bytes = host::fs::readFile(applicationURL.appendingPathComponent("Contents/Info.plist"))) {
      auto info = host::coding::decodePropertyList(*bytes);
      readable = info && info->asDictionary();
    }
  std::vector<bool> exist;
  for (const auto& url : urls) exist.push_back(url.isFileURL() && host::fs::fileExists(url));
  const auto application = WorkspaceRequests::textOf(applicationURL);
  // An unreadable application still goes through openWith, so that the attempt is recorded with
  // each item marked as failed; the reason to report is chosen only afterwards.
  if (workspaceRequests.openWith(urls, exist, application, !readable)) return std::nullopt;
  const auto name = applicationURL.lastPathComponent();
  if (!readable) return host::workspace::OpenError("The application \"" + name + "\" could not be opened.");
  return host::workspace::OpenError("The items could not be opened with the application \"" + name + "\".");
}

}  // namespace sim

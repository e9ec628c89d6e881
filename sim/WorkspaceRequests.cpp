/*
 * Decides whether a URL opens, looks up the applications for a file's extension and keeps a list
 * of what was asked, which takeRecord hands over and empties.
 */
#include "sim/WorkspaceRequests.h"

#include <utility>

namespace sim {
namespace {

std::string lowerCased(std::string text) {
  // Only A to Z change, so "PDF" gives "pdf" and the bytes of non-ASCII characters stay as they
  // are.
  for (auto& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return text;
}

}  // namespace

std::string WorkspaceRequests::textOf(const host::fs::URL& url) {
  return url.isFileURL() ? url.path() : url.absoluteString();
}

bool WorkspaceRequests::opens(const host::fs::URL& url, bool fileExists) const {
  const auto text = textOf(url);
  // Failing prefixes are tried first, so a fault also fails a file that exists.
  for (const auto& prefix : failingPrefixes_)
    if (text.rfind(prefix, 0) == 0) return false;
  if (url.isFileURL()) return fileExists;
  const auto scheme = lowerCased(url.scheme());
  return scheme == "http" || scheme == "https" || scheme == "x-apple.systempreferences";
}

bool WorkspaceRequests::open(const host::fs::URL& url, bool fileExists) {
  const bool opened = opens(url, fileExists);
  record_.push_back({Request::Kind::open, textOf(url), !opened});
  return opened;
}

std::vector<std::string> WorkspaceRequests::handlersFor(const host::fs::URL& url, bool isFolder) const {
  if (!url.isFileURL() || isFolder) return {};
  const auto extension = lowerCased(url.pathExtension());
  if (extension.empty()) return {};
  auto found = handlers_.find(extension);
  return found == handlers_.end() ? std::vector<std::string>{} : found->second;
}

bool WorkspaceRequests::openWith(const std::vector<host::fs::URL>& urls, const std::vector<bool>& itemsExist,
                                 const std::string& application, bool failed) {
  bool opened = !failed;
  for (std::size_t i = 0; i < urls.size(); ++i) {
    // A position missing from itemsExist counts as an item that does not exist. The loop goes on
    // after a failure, so each item gets its own entry; an empty list succeeds unless the
    // application failed.
    const bool itemFailed = failed || !opens(urls[i], i < itemsExist.size() && itemsExist[i]);
    opened = opened && !itemFailed;
    record_.push_back({Request::Kind::open, textOf(urls[i]), itemFailed, application});
  }
  return opened;
}

void WorkspaceRequests::reveal(const std::vector<host::fs::URL>& urls) {
  for (const auto& url : urls) record_.push_back({Request::Kind::reveal, textOf(url), false});
}

std::vector<WorkspaceRequests::Request> WorkspaceRequests::takeRecord() { return std::exchange(record_, {}); }

}  // namespace sim

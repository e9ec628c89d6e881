#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/fs/URL.h"

namespace sim {

// The simulated workspace's answers to the program's requests to open URLs and to show files in the
// file viewer, and the record of them. Opening has no other effect on the desktop. Main thread.
class WorkspaceRequests {
 public:
  struct Request {
    enum class Kind { open, reveal };
    Kind kind = Kind::open;
    // A file URL's path, any other URL's absolute string.
    std::string text;
    bool failed = false;
    // The application's bundle path, for items opened with a chosen application; empty otherwise.
    std::string application = {};
  };

  // How the record and the faults name a URL: a file URL's path, any other URL's absolute string.
  static std::string textOf(const host::fs::URL& url);
  // Whether opening succeeds: for a file URL whose item exists (`fileExists`) and for the schemes
  // "http", "https" and "x-apple.systempreferences" in any letter case, unless the URL's text begins
  // with a prefix that a fault made fail.
  bool opens(const host::fs::URL& url, bool fileExists) const;
  // Answers and records one request to open.
  bool open(const host::fs::URL& url, bool fileExists);
  // Records the file viewer shown with these items selected, one request an item; it always works.
  void reveal(const std::vector<host::fs::URL>& urls);

  // The fixture's `handlers`: from a lower-case extension to application bundle paths, in order.
  void setHandlers(std::map<std::string, std::vector<std::string>> handlers) { handlers_ = std::move(handlers); }
  // The applications able to open the item: by its extension, for anything but a folder.
  std::vector<std::string> handlersFor(const host::fs::URL& url, bool isFolder) const;
  // Records items opened with an application, each failed when `failed` (the application could not
  // be opened) or when plain opening would fail; answers whether every item opened.
  bool openWith(const std::vector<host::fs::URL>& urls, const std::vector<bool>& itemsExist,
                const std::string& application, bool failed);

  // From now on opening fails for every URL whose text begins with the prefix, until `openWorks`.
  void failOpening(std::string prefix) { failingPrefixes_.insert(std::move(prefix)); }
  void openWorks() { failingPrefixes_.clear(); }

  // The requests since the last call, in order.
  std::vector<Request> takeRecord();

 private:
  std::set<std::string> failingPrefixes_;
  std::map<std::string, std::vector<std::string>> handlers_;
  std::vector<Request> record_;
};

}  // namespace sim

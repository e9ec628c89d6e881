#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/fs/URL.h"

namespace host::workspace {

// The applications able to open the item at the URL, as bundle URLs, in the workspace's order and as
// it gives them (repeats included); empty when there are none or no desktop answers. Main thread.
std::vector<fs::URL> urlsForApplicationsToOpenURL(const fs::URL& url);

// How the workspace opens items with an application; the default configuration is all the program
// uses.
struct OpenConfiguration {};

// Why the workspace could not open items with an application: one sentence.
class OpenError {
 public:
  explicit OpenError(std::string description) : description_(std::move(description)) {}
  const std::string& description() const { return description_; }

 private:
  std::string description_;
};

// Asks the workspace to open the URLs with the application at `applicationURL`. The completion runs
// once, later, on the main queue, with the error when the workspace could not. Main thread.
void openURLs(const std::vector<fs::URL>& urls, const fs::URL& applicationURL, const OpenConfiguration& configuration,
              std::function<void(std::optional<OpenError>)> completion);

class HandlersBackend {
 public:
  virtual ~HandlersBackend() = default;
  virtual std::vector<fs::URL> urlsForApplicationsToOpenURL(const fs::URL& url) = 0;
  // Opens them and answers the error, if any; the host runs the completion.
  virtual std::optional<OpenError> openURLs(const std::vector<fs::URL>& urls, const fs::URL& applicationURL) = 0;
};
// The backend installed now (`core::ProcessGlobals`); null when none is.
HandlersBackend* handlersBackend();

}  // namespace host::workspace

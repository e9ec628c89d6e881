#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/fs/URL.h"
#include "host/ui/Application.h"

namespace host::workspace {

// One running application as the workspace reports it at the moment of asking.
struct RunningApplication {
  std::int32_t processIdentifier = 0;
  std::optional<std::string> bundleIdentifier;
  std::optional<fs::URL> bundleURL;
  std::optional<fs::URL> executableURL;
  std::string localizedName;
  ui::ActivationPolicy activationPolicy = ui::ActivationPolicy::Regular;
  bool isTerminated = false;
  bool isActive = false;

  // Makes it the frontmost application. False when it has gone.
  bool activate() const;
};

// Running applications, in the system's stable order. Main thread.
std::vector<RunningApplication> runningApplications();
std::optional<RunningApplication> runningApplication(std::int32_t processIdentifier);
std::optional<RunningApplication> frontmostApplication();
// The installed application with this bundle identifier; nothing when none is known.
std::optional<fs::URL> urlForApplication(const std::string& bundleIdentifier);
// This process.
std::int32_t currentProcessIdentifier();
// Opens a URL as the platform does: a file or folder with its application, a web address with the
// application of its scheme. Answers whether the workspace could; without a desktop nothing opens.
// Main thread.
bool openURL(const fs::URL& url);
// Brings the file viewer to the front with these items selected. Main thread.
void activateFileViewerSelectingURLs(const std::vector<fs::URL>& urls);

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::vector<RunningApplication> runningApplications() = 0;
  virtual std::optional<RunningApplication> frontmostApplication() = 0;
  virtual bool activate(std::int32_t processIdentifier) = 0;
  virtual std::optional<fs::URL> urlForApplication(const std::string& bundleIdentifier) = 0;
  virtual std::int32_t currentProcessIdentifier() = 0;
  virtual std::optional<fs::URL> mainBundleURL() = 0;
  virtual bool openURL(const fs::URL& url) = 0;
  virtual void activateFileViewerSelectingURLs(const std::vector<fs::URL>& urls) = 0;
};
// The backend installed now (`core::ProcessGlobals`); null when none is.
Backend* backend();

}  // namespace host::workspace

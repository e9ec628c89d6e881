#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/fs/URL.h"
#include "host/workspace/Workspace.h"
#include "main/app/AppBehaviourModel.h"

namespace velmora {

// The application bundles ("app" in any letter case) below a folder, at any depth: hidden items
// and the contents of packages are skipped and links are never followed. Bounded, so a huge or
// looping tree cannot hold the window up: at most `maximumDepth` folders down and
// `maximumEntries` entries read.
std::vector<host::fs::URL> applicationBundlesUnder(const host::fs::URL& folder, int maximumDepth = 12,
                                                   std::size_t maximumEntries = 50000);

// The entry for a candidate when it may be listed: an "app" bundle with a bundle identifier other
// than the program's own, that is no application the program never serves and that has a name.
std::optional<AppBehaviourApplication> admitApplication(
    const host::fs::URL& url, const std::optional<host::workspace::RunningApplication>& running,
    const std::optional<std::string>& ownBundleIdentifier);

// The window's list: Finder, the browser the workspace knows, the installed applications in
// "/Applications", "/System/Applications" and the home folder's "Applications", the running ones,
// then the manually added ones; in the window's order (orderAppBehaviourApplications).
std::vector<AppBehaviourApplication> listAppBehaviourApplications();

}  // namespace velmora

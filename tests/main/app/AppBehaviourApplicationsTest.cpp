/*
 * Checks which applications the behaviour list offers and in what order, on a simulated desktop
 * that mixes wanted bundles with ones to leave out. The one test first builds the ignored sets and
 * stores an application added by hand, then asks for the finished list. After that it calls the
 * folder walk by itself, because the walk returns bundles that the list later drops. Small budgets
 * at the end show that the walk can stop early.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/fs/FileSystem.h"
#include "main/app/AppBehaviourApplications.h"
#include "main/settings/AppClassification.h"
#include "main/settings/IgnoredApplications.h"
#include "support/ProgramHarness.h"

namespace app_behaviour_applications_test {

using namespace velmora;

namespace {

// Installed and running applications in the three folders and elsewhere, with what the list must
// leave out: an agent, a hidden folder, the contents of a bundle, a link to a folder, a file that
// only looks like a bundle, a bundle without an identifier and the program itself.
const char* kDesktop = R"({"apps": [
  {"bundleID": "com.example.Zed", "name": "zed", "running": false},
  {"bundleID": "com.example.Atlas", "name": "Atlas", "path": "/Applications/Tools/Deep/Atlas.app", "running": false},
  {"bundleID": "com.example.Calc", "name": "Calculator", "path": "/System/Applications/Calculator.app", "running": false},
  {"bundleID": "com.example.Mine", "name": "Mine", "path": "/Users/alex/Applications/Mine.APP", "running": false},
  {"bundleID": "com.example.Elsewhere", "name": "Elsewhere", "path": "/opt/Elsewhere.app"},
  {"bundleID": "com.example.Nested", "name": "Nested", "path": "/Applications/Big.app/Contents/Nested.app", "running": false},
  {"bundleID": "com.example.Secret", "name": "Secret", "path": "/Applications/.hidden/Secret.app", "running": false},
  {"bundleID": "com.example.Linked", "name": "Linked", "path": "/opt/linked/Linked.app", "running": false},
  {"bundleID": "com.example.Agent", "name": "Agent", "info": {"LSUIElement": true}, "running": false},
  {"bundleID": "com.example.Browser", "name": "Browser", "path": "/Library/Browser.app", "running": false}],
 "files": [{"path": "/Applications/Big.app/Contents/Info.plist", "text": "not a property list"},
           {"path": "/Applications/Links", "symlink": "/opt/linked"},
           {"path": "/Applications/Fake.app", "text": "a file"},
           {"path": "/Applications/Empty.app", "dir": true}]})";

// Keeps the list's order, so that one comparison checks both who is in it and where.
std::vector<std::string> identities(const std::vector<AppBehaviourApplication>& list) {
  std::vector<std::string> ids;
  for (const auto& a : list) ids.push_back(a.bundleIdentifier);
  return ids;
}

TEST(AppBehaviourApplications, ListsFinderThenAdmittedApplicationsByName) {
  testing_support::ProgramHarness harness{kDesktop};
  buildIgnoredApplicationSets();
  // An executable without a bundle, known by its path. It has to appear among the others by its
  // name, "tool".
  storeManualApplications({{"executable:/usr/local/bin/tool", "tool", "/usr/local/bin/tool"}});
  const auto list = listAppBehaviourApplications();
  // Finder comes first whatever its name, and the rest go by name and not by identifier: "tool"
  // stands before "zed" although "executable:" sorts after "com.". Elsewhere is in because it is
  // running; Browser, also outside the three folders, is not running and stays out.
  EXPECT_EQ(identities(list), (std::vector<std::string>{"com.apple.finder", "com.example.Atlas", "com.example.Calc",
                                                        "com.example.Elsewhere", "com.example.Mine",
                                                        "executable:/usr/local/bin/tool", "com.example.Zed"}));
  EXPECT_EQ(list[2].name, "Calculator");
  EXPECT_EQ(list.back().name, "zed");

  const auto bundles = applicationBundlesUnder(host::fs::URL::fileURL("/Applications"));
  std::vector<std::string> paths;
  for (const auto& url : bundles) paths.push_back(url.path());
  std::sort(paths.begin(), paths.end());
  // The walk reports Big.app although its Info.plist cannot be read; it is missing only from the
  // finished list. It must appear once, and its contents must not be searched.
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/Applications/Big.app"), 1);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/Applications/Tools/Deep/Atlas.app"), 1);
  for (const auto& path : paths) {
    // Nested lies inside Big.app, Linked can be reached only through the link /Applications/Links,
    // and Secret is in a folder whose name begins with a dot.
    EXPECT_EQ(path.find("Nested"), std::string::npos) << path;
    EXPECT_EQ(path.find("Linked"), std::string::npos) << path;
    EXPECT_EQ(path.find(".hidden"), std::string::npos) << path;
  }
  // A depth or entry budget that runs out ends the walk early instead of holding the window up.
  EXPECT_TRUE(applicationBundlesUnder(host::fs::URL::fileURL("/Applications"), 0, 100000).size() < bundles.size());
  // With a single entry allowed, the result may also be empty, since the first entry met need not
  // be a bundle.
  EXPECT_TRUE(applicationBundlesUnder(host::fs::URL::fileURL("/Applications"), 12, 1).size() <= 1);
}

}  // namespace

}  // namespace app_behaviour_applications_test

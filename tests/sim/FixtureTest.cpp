#include <gtest/gtest.h>

#include <filesystem>

#include "host/fs/FileSystem.h"
#include "host/workspace/Bundle.h"
#include "host/workspace/Workspace.h"
#include "sim/Desktop.h"

namespace {

TEST(Fixture, ErrorsNameTheKeyPath) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"bogus": 1})", "unknown fixture key \"bogus\""},
      {R"({"screens": [{"frame": [0, 0, 10, 10], "depth": 2}]})", "unknown fixture key \"screens[0].depth\""},
      {R"({"apps": [{"name": "A", "windows": [{"colour": "red"}]}]})",
       "unknown fixture key \"apps[0].windows[0].colour\""},
      {R"({"apps": [{"menus": [{"title": "Edit", "items": [{"title": "Copy", "shortcut": "c"}]}]}]})",
       "unknown fixture key \"apps[0].menus[0].items[0].shortcut\""},
      {R"({"apps": [{"kind": "mail"}]})", "application kind \"mail\" is not supported yet"},
      {R"({"apps": [{"kind": "robot"}]})", "apps[0].kind must be one of"},
      {R"({"files": [{"path": "/Users/../../etc/passwd", "text": "x"}]})", "files[0].path must be an absolute path"},
      {R"({"defaults": {"Key": null}})", "defaults.Key: null is not a settings value"},
      {R"({"apps": [{"axLatency": 1e17}]})", "apps[0].axLatency must be a number of seconds from 0 to 86400"},
      {R"({"apps": [{"windows": [{"layer": 10000000000}]}]})", "apps[0].windows[0].layer must be an integer"},
  };
  for (const auto& [fixture, message] : cases) {
    std::string error;
    EXPECT_EQ(sim::Desktop::fromFixture(nlohmann::json::parse(fixture), &error), nullptr) << fixture;
    EXPECT_EQ(error.rfind(message, 0), 0u) << error;
  }
}

TEST(Fixture, StockApplicationsStayUnlessTheirKindIsGiven) {
  std::string error;
  auto desktop = sim::Desktop::fromFixture(
      nlohmann::json::parse(R"({"apps": [{"kind": "dock", "windows": [{"frame": [0, 850, 300, 50]}]}]})"), &error);
  ASSERT_TRUE(desktop) << error;
  int docks = 0;
  for (const auto& app : desktop->apps()) docks += app->kind == sim::AppKind::dock;
  EXPECT_EQ(docks, 1);
  EXPECT_EQ(desktop->dockFrame(), (host::gfx::Rect{{0, 850}, {300, 50}}));
  EXPECT_TRUE(desktop->appOfKind(sim::AppKind::finder));
  EXPECT_TRUE(desktop->appOfKind(sim::AppKind::menubar));
  EXPECT_TRUE(desktop->appOfKind(sim::AppKind::screenshot));
}

TEST(Fixture, FilesBundlesAndLinksStayInsideTheRoot) {
  std::string error;
  auto desktop = sim::Desktop::fromFixture(nlohmann::json::parse(R"({
      "apps": [{"bundleID": "com.example.Tool", "name": "Tool", "info": {"LSUIElement": true}}],
      "files": [{"path": "/Users/alex/Projects", "dir": true},
                {"path": "/Users/alex/link", "symlink": "/Users/alex/Projects"},
                {"path": "/Users/alex/escape", "symlink": "../../../../../../etc"},
                {"path": "/Users/alex/Projects/a.txt", "text": "hello"}]})"),
                                           &error);
  ASSERT_TRUE(desktop) << error;
  desktop->install();
  using host::fs::URL;
  EXPECT_EQ(host::fs::resolvingSymlinksInPath(URL::fileURL("/Users/alex/link/a.txt")).path(),
            "/Users/alex/Projects/a.txt");
  EXPECT_EQ(host::fs::resolvingSymlinksInPath(URL::fileURL("/Users/alex/escape")).path(), "/etc");
  EXPECT_FALSE(host::fs::fileExists(URL::fileURL("/Users/alex/escape/passwd")));
  EXPECT_EQ(host::fs::isRegularFile(URL::fileURL("/Users/alex/link/a.txt")), true);
  auto bundle = host::workspace::Bundle::at(URL::fileURL("/Applications/Tool.app"));
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->bundleIdentifier(), "com.example.Tool");
  EXPECT_EQ(bundle->executableURL(), URL::fileURL("/Applications/Tool.app/Contents/MacOS/Tool"));
  EXPECT_EQ(host::workspace::Bundle::main()->bundleIdentifier(), "local.drelbrook.Velmora");
  auto running = host::workspace::runningApplications();
  EXPECT_EQ(running.back().processIdentifier, host::workspace::currentProcessIdentifier());
  sim::resetHost();
}

}  // namespace

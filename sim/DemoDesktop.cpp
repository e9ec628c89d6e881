#include "sim/DemoDesktop.h"

#include <fstream>

namespace sim {

const std::string& demoDesktopFixture() {
  static const std::string fixture = R"({
  "screens": [ { "frame": [0, 0, 1440, 900], "menuBarHeight": 24, "safeAreaTop": 0 } ],
  "user": "alex",
  "trusted": true,
  "apps": [
    { "bundleID": "com.example.Notes", "name": "Notes", "frontmost": true,
      "windows": [ { "title": "Shopping", "frame": [120, 90, 700, 500] } ] },
    { "bundleID": "com.apple.Automator", "name": "Automator",
      "windows": [ { "title": "Workflow", "frame": [860, 160, 480, 360] } ] }
  ]
})";
  return fixture;
}

std::string demoScript(const std::string& fixturesFolder) {
  const std::string taken = fixturesFolder + "/hot-key-taken.json";
  std::ofstream(taken) << R"({ "hotKeysInUse": ["control+option+command+q"] })";

  return R"(# Velmora starts on the demo desktop with an empty settings domain.
desktop
launch
status
# The settings the controller copies at launch, with their coded defaults:
print controller
# What lies under the pointer: a window, the menu bar, a menu extra, the Dock, the Finder desktop:
print target 300 300
print target 60 12
print target 1400 12
print target 720 870
print target 1000 700
# What a press there would be set to do; Automator is a system utility and keeps its own menu:
print behaviour com.example.Notes
print behaviour com.apple.Automator
# Settings written while the program runs are stored at once:
defaults write MenuSectionOrder ["desktopControls", "applicationMenus", "quickActions", "customisedFolders"]
defaults read MenuSectionOrder
# Control+Option+Command+Q ends the program on the next turn of the main queue:
hotkey control+option+command+q
status
# The next launch reads the stored settings; the section order is repaired, and a hold time of 0 or less reads as 1.0:
desktop
defaults write MenuSectionOrder ["desktopControls", "applicationMenus", "quickActions", "customisedFolders"]
defaults write MenuHoldDelay -2
defaults write OstrelHoldDelay 0
defaults write MouseButtonLayout "threeButton"
defaults write ShowAppleMenu "yes"
launch
print controller
hotkey control+option+command+q
# When another program holds the emergency-quit key, Velmora says so and quits without starting:
desktop )" + taken + R"(
launch
print alerts
status
)";
}

}  // namespace sim

/*
 * Holds two texts built into the program: a JSON fixture describing a small desktop, and a script
 * of commands that plays through it. The fixture is a constant, while the script is put together
 * on each call, because it names a second fixture that the same call writes to disk. The two texts
 * hang together through their numbers and names: the script's pointer positions, bundle
 * identifiers and item names make sense against the frames and files the fixture sets, so a change
 * to one calls for a look at the other.
 */
#include "sim/DemoDesktop.h"

#include <fstream>

namespace sim {

// Built on the first call and handed out by reference, so callers share one string that lasts
// until the program ends. Its keys are those Desktop::fromFixture() reads, and an unknown one
// would make that function refuse the whole fixture.
const std::string& demoDesktopFixture() {
  // Frames are x, y, width and height, with y growing downwards. The editor covers x 120 to 740
  // and y 90 to 550, so the script's 300,300 falls on it. Finder's window covers x 780 to 1400 and
  // y 120 to 540, so 1000,130 lies in its top strip, 1100,450 well inside it, and 1000,700 below
  // it on the bare desktop.
  static const std::string fixture = R"({
  "screens": [ { "frame": [0, 0, 1440, 900], "menuBarHeight": 24, "safeAreaTop": 0 } ],
  "user": "alex",
  "trusted": true,
  "files": [
    { "path": "/Users/alex/Documents/Report.pdf", "text": "report", "hideExtension": true },
    { "path": "/Users/alex/Documents/Notes.txt", "text": "notes" },
    { "path": "/Users/alex/Documents/Projects", "dir": true },
    { "path": "/Users/alex/Desktop/Shopping.txt", "text": "milk" }
  ],
  "apps": [
    { "kind": "editor", "frontmost": true,
      "windows": [ { "title": "Untitled", "frame": [120, 90, 620, 460], "text": "hello world" } ] },
    { "kind": "finder",
      "windows": [ { "title": "Documents", "frame": [780, 120, 620, 420], "folder": "/Users/alex/Documents",
                     "view": "list", "selection": ["Notes.txt"] } ] },
    { "bundleID": "com.apple.Automator", "name": "Automator",
      "windows": [ { "title": "Workflow", "frame": [200, 600, 400, 200] } ] }
  ]
})";
  return fixture;
}

// `fixturesFolder` has to exist already, since nothing here creates it. The call replaces any
// earlier file of the same name, so repeated calls give the same script and the same file.
std::string demoScript(const std::string& fixturesFolder) {
  // One string serves both the write below and the last `desktop` command of the script, which
  // keeps the two in step.
  const std::string taken = fixturesFolder + "/hot-key-taken.json";
  // The unnamed stream is destroyed at the end of this statement, which closes the file, so its
  // text is written out before the script naming it is returned. The combination is the one the
  // script presses to end the program.
  std::ofstream(taken) << R"({ "hotKeysInUse": ["control+option+command+q"] })";

  // The text is one raw string up to the last `desktop` command, then the path, then the closing
  // commands. The order of the steps matters, because they work on what earlier ones left behind,
  // such as an open menu, a moved window or a stored setting.
  return R"(# Velmora starts on the demo desktop: a text editor in front, a Finder window, Automator.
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
print behaviour com.example.Editor
print behaviour com.apple.Automator
# A right click over the editor opens Velmora's menu there; the editor sees neither press nor release.
move 300 300
click right
print menu
print events
# The screen with the menu open is drawn in velmora-demo-shots/menu-over-editor.png.
move 340 380
shot menu-over-editor.png
# The editor's own menus are mirrored: choosing an item runs it in the editor.
choose Edit > Select All
move 300 300
click right
choose Edit > Copy
print pasteboard
# Holding the right button hands the press to the editor's own context menu.
move 300 300
hold right 1.5
print native-menus
key escape
# Over Finder the menu belongs to Finder. The editor's context menu may still be open, so Velmora
# sends Escape first and opens its menu a moment later.
move 1100 450
click right
wait 0.1
print menu
# Over the empty background of a folder window the quick actions add New Folder and Show View Options;
# the menu is drawn in velmora-demo-shots/menu-over-finder.png.
shot menu-over-finder.png
click left
# With the editor in front, a right-button drag on the Finder window's title bar moves that window
# and leaves the editor in front; Finder sees a Command left drag.
activate com.example.Editor
move 1000 130
press right
move 1010 140
move 950 200
release right
print app-windows
print events
# An Adjust press (the right button) on the editor's zoom button zooms it; one on its minimise button
# brings back the frame from before.
move 175 105
click right
print app-windows
move 35 39
click right
print app-windows
# Holding the left button still past the end of the editor's text asks for the launcher there; the
# editor still gets the press and its release.
move 400 400
hold left 1.2
print launcher-requests
print events
# That first request offered Full Disk Access; a second hold opens the launcher there, below the
# pointer: the applications, the folders and the manage row. It is drawn in velmora-demo-shots/launcher.png.
hold left 1.2
wait 0.2
print launcher
shot launcher.png
# The menu ends with the desktop row. On the only desktop, Next Desktop adds one through Mission
# Control, which closes with Escape before the view switches to the new desktop; Previous Desktop then
# posts the user's own shortcut for moving left a space.
print spaces
move 300 300
click right
move to "Next Desktop"
click left
wait 2
print spaces
move 300 300
click right
print row VelmoraDesktopNavigationRow
move to "Previous Desktop"
click left
wait 0.1
print spaces
# An Adjust press (the right button) on Next Desktop switches too, and the menu re-opens on the row
# with Next Desktop under the pointer, for what lies there on the new desktop.
move 300 300
click right
move to "Next Desktop"
click right
wait 0.5
print spaces
print menu
print pointer
menu dismiss
# A USB stick is plugged in and erased through the disk popovers, as the Finder row and the launcher
# offer it: the setup popover takes a new name and format, the confirmation runs the erase, and
# 1.2 s after its success the popovers close and the caller hears of the new volume. The runner stands in
# for the button the popovers hang from: the small square at 700,300 (stand-in 1 in print popovers).
disk plug {"device": "disk4", "media": "SanDisk Ultra", "size": 32010928128, "partitions": [{"device": "disk4s1", "format": "EFI"}, {"device": "disk4s2", "name": "STICK"}]}
present erase /Volumes/STICK at 700 300
print popovers
fill "BACKUP"
push "ExFAT"
choose APFS
push "Erase…"
print popovers
# The confirmation over the stand-in square is drawn in velmora-demo-shots/erase-confirmation.png.
shot erase-confirmation.png
push "Erase Disk"
print popovers
wait 1.2
print popovers
print callbacks
print volumes
# Resting on a folder row of the launcher opens a child launcher with that folder's contents beside
# it (velmora-demo-shots/launcher-folder-child.png); the Desktop's lists the new volume among its
# folders, as a volume row with its Eject, Rename and Erase buttons
# (velmora-demo-shots/launcher-desktop-child.png).
defaults write LauncherFullDiskAccessSetupOfferedV2 true
show launcher at 700 330
move to "Documents"
wait 0.3
print launcher
shot launcher-folder-child.png
move to "Desktop"
wait 0.3
print launcher
shot launcher-desktop-child.png
move 700 880
click left
# Control+Option+Command+Q ends the program on the next turn of the main queue:
hotkey control+option+command+q
status
# The next launch reads the stored settings; the section order is repaired, a menu hold time of 0 or less
# reads as 1.0 s and a launcher hold time of 0 or less as 0.75 s:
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
desktop )" +
         taken + R"(
launch
print alerts
status
)";
}

}  // namespace sim

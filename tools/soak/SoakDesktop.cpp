/*
 * Supplies the simulated desktop as one JSON text held in a function-local static and handed out
 * by const reference. The text is not parsed or checked here, so a syntax slip still compiles and
 * can only show up where the JSON is read. Its sections refer to one another by path, volume name
 * and device name, so an edit in one often needs a matching edit in another.
 */
#include "Soak.h"

namespace soak {

// Every stock application kind with windows, files around the user's folders, and one disk of each
// class: the start-up disk (by default), an internal disk, USB sticks (one with an APFS container), an
// attached disk image, a Time Machine destination and a share.
const std::string& soakDesktopFixture() {
  // Built once, on the first call. In the raw literal the \n in the editor's text stays a
  // backslash and an n, which JSON decodes as a line break; the sequence )" would end the literal
  // early. Names must agree across sections: disk8's image is the Tools.dmg listed under files,
  // the STICK partition matches /Volumes/STICK/photo.jpg, and TM is both a partition and a backup
  // destination. Frames read as x, y, width, height in screen coordinates, even for nested
  // elements: the web area ends at 490 + 230 = 720, exactly its window's bottom edge, 420 + 300.
  static const std::string fixture = R"({
  "screens": [ { "frame": [0, 0, 1440, 900], "menuBarHeight": 24, "safeAreaTop": 0 } ],
  "user": "alex",
  "trusted": true,
  "now": "2026-06-15T09:30:00Z",
  "files": [
    { "path": "/Users/alex/Documents/Report.pdf", "text": "report", "hideExtension": true },
    { "path": "/Users/alex/Documents/Notes.txt", "text": "notes" },
    { "path": "/Users/alex/Documents/Projects", "dir": true },
    { "path": "/Users/alex/Documents/Projects/plan.md", "text": "plan" },
    { "path": "/Users/alex/Desktop/Shopping.txt", "text": "milk" },
    { "path": "/Users/alex/Downloads/Tools.dmg", "size": 4096 },
    { "path": "/Volumes/STICK/photo.jpg", "text": "jpeg" },
    { "path": "/Volumes/BACKUPS/Backups.backupdb", "dir": true }
  ],
  "apps": [
    { "kind": "editor", "frontmost": true,
      "windows": [ { "title": "Untitled", "frame": [40, 60, 500, 360], "text": "hello world\nsecond line" } ] },
    { "kind": "finder",
      "windows": [ { "title": "Documents", "frame": [560, 60, 560, 320], "folder": "/Users/alex/Documents",
                     "view": "list", "selection": ["Notes.txt"] } ] },
    { "kind": "mail",
      "windows": [ { "title": "Inbox", "frame": [40, 450, 520, 380] } ],
      "messages": [ { "subject": "Invoice", "from": "Ann", "selected": true, "flag": "Red" },
                    { "subject": "Lunch", "from": "Cy" } ] },
    { "bundleID": "com.example.Web", "name": "Web",
      "windows": [ { "title": "Page", "frame": [600, 420, 460, 300], "elements": [
        { "role": "AXButton", "title": "Reload", "frame": [610, 455, 80, 24], "actions": ["AXPress"] },
        { "role": "AXWebArea", "frame": [600, 490, 460, 230], "children": [
          { "role": "AXLink", "title": "Home", "frame": [620, 500, 80, 20], "actions": ["AXPress"] } ] } ] } ] },
    { "bundleID": "com.apple.Automator", "name": "Automator",
      "windows": [ { "title": "Workflow", "frame": [1150, 80, 260, 200] } ] },
    { "kind": "game", "windows": [ { "title": "Arena", "frame": [1100, 420, 300, 200] } ] },
    { "kind": "dock" },
    { "kind": "menubar" },
    { "kind": "screenshot" }
  ],
  "disks": [
    { "device": "disk4", "media": "SanDisk Ultra", "size": 32010928128,
      "partitions": [ { "device": "disk4s1", "format": "EFI" },
                      { "device": "disk4s2", "format": "ExFAT", "name": "STICK" } ] },
    { "device": "disk5", "bus": "SATA", "internal": true,
      "partitions": [ { "device": "disk5s1", "name": "Storage", "format": "HFS+" } ] },
    { "device": "disk8", "image": "/Users/alex/Downloads/Tools.dmg",
      "partitions": [ { "device": "disk8s1", "format": "HFS+", "name": "Tools" } ] },
    { "device": "disk11", "partitions": [ { "device": "disk11s1", "name": "BACKUPS" } ] },
    { "device": "disk12", "partitions": [ { "device": "disk12s1", "name": "TM" } ] },
    { "device": "disk13", "media": "Samsung T7", "size": 1000204886016,
      "partitions": [ { "device": "disk13s1", "format": "EFI" }, { "device": "disk13s2", "apfs": {
        "container": "disk14",
        "volumes": [ { "device": "disk14s1", "name": "Work" } ] } } ] }
  ],
  "shares": [ { "name": "Team", "mountPoint": "/Volumes/Team" } ],
  "timeMachine": { "destinations": [ { "name": "TM", "mountPoint": "/Volumes/TM" } ] }
})";
  // Each call returns the same object without copying it, and the reference stays valid until
  // static destruction at program exit.
  return fixture;
}

}  // namespace soak

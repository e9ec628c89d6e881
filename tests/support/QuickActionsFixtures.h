#pragma once

#include <string>

#include "host/gfx/Geometry.h"

namespace testing_support {

// Every application here answers accessibility calls at once, so the virtual clock moves only
// when a test moves it.

// The editor in front with one window ([100, 100, 800, 600]) holding "hello".
inline const char* kEditor = R"({"apps": [{"kind": "editor", "frontmost": true, "axLatency": 0,
    "windows": [{"title": "Untitled", "frame": [100, 100, 800, 600], "text": "hello"}]}]})";

// Finder over ~/Documents in a list view ([100, 100, 800, 500]: a.txt at y 202, b.txt at 222, empty
// background at 850, 560) with a.txt selected, and menus of its own: Edit's Paste item reads
// `paste` (disabled unless it says "Item"), View's last item reads `viewOptions`. `defaults` are
// the settings the program starts with; `edit` replaces the Edit menu; `others` follow Finder in
// the applications.
inline std::string finderFixture(const std::string& paste = "Paste",
                                 const std::string& viewOptions = "Show View Options",
                                 const std::string& defaults = "{}", const std::string& edit = "",
                                 const std::string& others = "") {
  const bool pasteEnabled = paste.find("Item") != std::string::npos;
  const std::string editMenu = !edit.empty()
                                   ? edit
                                   : R"({"title": "Edit", "items": [{"title": "Undo", "enabled": false},
          {"title": "Redo", "enabled": false}, "-", {"title": "Cut", "enabled": false}, {"title": "Copy"},
          {"title": ")" + paste + R"(", "enabled": )" +
                                         (pasteEnabled ? "true" : "false") + R"(}, {"title": "Select All"}]},)";
  return R"({"defaults": )" + defaults + R"(, "files": [{"path": "/Users/alex/Documents/a.txt", "text": "a"},
      {"path": "/Users/alex/Documents/b.txt", "text": "b"}],
    "apps": [{"kind": "finder", "frontmost": true, "axLatency": 0,
      "windows": [{"title": "Documents", "frame": [100, 100, 800, 500], "folder": "/Users/alex/Documents",
                   "view": "list", "selection": ["a.txt"]}],
      "menus": [{"title": "Finder", "items": [{"title": "About Finder"}]},
                {"title": "File", "items": [{"title": "New Finder Window"}]}, )" +
         editMenu + R"(
                {"title": "View", "items": [{"title": "as Icons"}, {"title": "as List"}, "-",
                                            {"title": ")" +
         viewOptions + R"("}]},
                {"title": "Window", "items": [{"title": "Minimise"}]}]})" +
         others + "]}";
}

// The editor behind Finder, its window below Finder's.
inline const char* kEditorBehind = R"(, {"kind": "editor", "axLatency": 0,
    "windows": [{"title": "Untitled", "frame": [150, 650, 600, 200], "text": "hello"}]})";

inline const host::gfx::Point kSelectedItem{300, 202};
inline const host::gfx::Point kFolderBackground{850, 560};
inline const host::gfx::Point kEmptyDesktop{700, 750};

}  // namespace testing_support

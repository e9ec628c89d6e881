// Finder's commands over real files of the root: its menus' titles and enabled states as the
// pasteboard changes, copy (late, on the virtual clock), paste, move and new folder by their keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "host/ax/Accessibility.h"
#include "host/core/RunLoop.h"
#include "host/system/Pasteboard.h"
#include "main/accessibility/AXMenuSearch.h"
#include "main/accessibility/AXReaders.h"
#include "sim/AccessibilityServer.h"
#include "sim/FinderApp.h"
#include "sim/KeyCodes.h"
#include "support/DesktopFixture.h"

namespace finder_app_test {

namespace {

// Attempt 0 is the name itself, 1 adds " copy" and a higher n adds " copy n". The addition goes
// before the last extension, so archive.tar.gz becomes "archive.tar copy.gz"; a leading dot starts
// no extension, and a name that already ends in "copy" gets a second one. Folder numbers run one
// ahead of the attempt: 1 gives "untitled folder 2".
TEST(FinderNames, CopiesAndNewFoldersTakeTheNextFreeName) {
  const std::tuple<std::string, int, std::string> copies[] = {
      {"Report.pdf", 0, "Report.pdf"},        {"Report.pdf", 1, "Report copy.pdf"},
      {"Report.pdf", 2, "Report copy 2.pdf"}, {"Projects", 1, "Projects copy"},
      {"Projects", 3, "Projects copy 3"},     {"archive.tar.gz", 1, "archive.tar copy.gz"},
      {".hidden", 1, ".hidden copy"},         {"Report copy.pdf", 1, "Report copy copy.pdf"},
  };
  for (const auto& [name, attempt, expected] : copies) EXPECT_EQ(sim::finderCopyName(name, attempt), expected) << name;
  EXPECT_EQ(sim::untitledFolderName(0), "untitled folder");
  EXPECT_EQ(sim::untitledFolderName(1), "untitled folder 2");
  EXPECT_EQ(sim::untitledFolderName(9), "untitled folder 10");
  EXPECT_EQ(sim::finderPasteTitle(0), "Paste");
  EXPECT_EQ(sim::finderPasteTitle(1), "Paste Item");
  EXPECT_EQ(sim::finderPasteTitle(12), "Paste 12 Items");
}

// A desktop with Finder in front and an editor behind. Documents is the front window and selects
// two real files plus "gone", which has no file; Projects already holds another Report.pdf, so
// pasting there meets a taken name.
class FinderAppTest : public testing_support::DesktopTest {
 protected:
  std::string fixtureJSON() const override {
    return R"({"apps": [{"kind": "finder", "frontmost": true, "windows": [
        {"title": "Documents", "folder": "/Users/alex/Documents", "view": "list", "selection": ["Report.pdf", "notes.txt", "gone"]},
        {"title": "Projects", "folder": "/Users/alex/Projects"}]},
        {"kind": "editor", "windows": [{"title": "Untitled", "text": "hello"}]}],
      "files": [{"path": "/Users/alex/Documents/Report.pdf", "text": "report"},
                {"path": "/Users/alex/Documents/notes.txt", "text": "notes"},
                {"path": "/Users/alex/Documents/other.txt"},
                {"path": "/Users/alex/Projects/Report.pdf", "text": "older"},
                {"path": "/Users/alex/Desktop/Shopping.txt", "text": "milk"}],
      "desktopSelection": ["Shopping.txt"]})";
  }

  // Dereferenced without a check, so a fixture used with these helpers must contain a Finder.
  sim::AppModel& finder() { return *desktop->appOfKind(sim::AppKind::finder); }
  void key(const std::string& keys) {
    auto combination = sim::parseKeyCombination(keys);
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(combination) << keys;
    sim::postKey(*desktop, combination->keyCode, combination->eventFlags());
  }
  // Advances the run loop's virtual clock, so work that is due later runs within this call.
  void wait(double seconds) { host::core::RunLoop::main().advance(seconds); }
  // The names in a folder of the root, as Finder's views list them.
  std::vector<std::string> listed(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& item : desktop->accessibility().folderListings().items(folder)->items) names.push_back(item.file);
    return names;
  }
  // Reads the real file behind a desktop path. A missing file gives an empty string, which the
  // comparisons with non-empty text would catch.
  std::string bytes(const std::string& path) {
    std::ifstream file(desktop->hostPath(path));
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  // "TITLE" or "TITLE [disabled]" for each item of one of Finder's menus, read through accessibility.
  std::vector<std::string> menu(const std::string& title) {
    std::vector<std::string> items;
    const auto bar = desktop->accessibility().element(finder().pid, "mb");
    for (const auto& top : velmora::axChildren(bar)) {
      if (velmora::axStringAttribute(top, "AXTitle") != title) continue;
      for (const auto& item : velmora::axChildren(*velmora::firstAXMenuChild(top))) {
        auto shown = velmora::axStringAttribute(item, "AXTitle").value_or("");
        // An item counts as enabled only if AXEnabled is present and true; a missing attribute
        // shows as disabled.
        if (shown.empty())
          shown = "---";
        else if (velmora::axBoolAttribute(item, "AXEnabled") != true)
          shown += " [disabled]";
        items.push_back(shown);
      }
    }
    return items;
  }
  std::vector<std::string> menuTitles() {
    std::vector<std::string> titles;
    for (const auto& top : velmora::axChildren(desktop->accessibility().element(finder().pid, "mb")))
      titles.push_back(velmora::axStringAttribute(top, "AXTitle").value_or(""));
    return titles;
  }
};

TEST_F(FinderAppTest, MenusFollowTheSelectionAndThePasteboard) {
  auto& pasteboard = host::system::Pasteboard::general();
  EXPECT_EQ(menuTitles(),
            (std::vector<std::string>{"Apple", "Finder", "File", "Edit", "View", "Go", "Window", "Help"}));
  EXPECT_EQ(menu("View"), (std::vector<std::string>{"as Icons", "as List", "as Columns", "---", "Show View Options"}));
  EXPECT_EQ(menu("Go"), std::vector<std::string>{"Enclosing Folder"});
  // Copy is enabled by the selected files, while Cut stays disabled even with files selected.
  // Paste is at index 5, which the checks below rely on.
  const std::vector<std::string> before{"Undo [disabled]",  "Redo [disabled]", "---", "Cut [disabled]", "Copy",
                                        "Paste [disabled]", "Select All"};
  EXPECT_EQ(menu("Edit"), before);

  key("command+c");
  EXPECT_EQ(menu("Edit"), before) << "Finder writes the pasteboard late";
  wait(0.05);
  // "gone" is selected too but has no file, so it reaches neither the text nor the URLs, and the
  // title counts 2 items.
  EXPECT_EQ(pasteboard.string(), "Report.pdf\nnotes.txt");
  EXPECT_EQ(pasteboard.fileURLs(),
            (std::vector<host::fs::URL>{host::fs::URL::fileURL("/Users/alex/Documents/Report.pdf"),
                                        host::fs::URL::fileURL("/Users/alex/Documents/notes.txt")}));
  EXPECT_EQ(menu("Edit")[5], "Paste 2 Items");

  // The selection is set in the model, without a click; the next copy replaces the two files on
  // the pasteboard with this one.
  finder().windows[0].selection = {"other.txt"};
  key("command+c");
  wait(0.05);
  EXPECT_EQ(menu("Edit")[5], "Paste Item");
  // Text alone takes the files off the pasteboard.
  pasteboard.setString("text");
  EXPECT_EQ(menu("Edit")[5], "Paste [disabled]");
  EXPECT_TRUE(pasteboard.fileURLs().empty());

  // Nothing selected (only a name that is not there): nothing to copy or cut; Select All stays
  // enabled over an empty folder.
  finder().windows[0].selection = {"gone"};
  // The window is pointed at a folder that the next line creates, so it exists by the time the
  // menu is read.
  finder().windows[0].folder = "/Users/alex/Desktop/Empty";
  std::filesystem::create_directories(desktop->hostPath("/Users/alex/Desktop/Empty"));
  EXPECT_EQ(menu("Edit"), (std::vector<std::string>{"Undo [disabled]", "Redo [disabled]", "---", "Cut [disabled]",
                                                    "Copy [disabled]", "Paste [disabled]", "Select All"}));
  const auto count = pasteboard.changeCount();
  key("command+c");
  // Far longer than the 0.05 s delay, so a late write would have shown up in the count.
  wait(1);
  EXPECT_EQ(pasteboard.changeCount(), count);
}

TEST_F(FinderAppTest, EveryWriteCountsAndTheDelayRunsOnTheVirtualClock) {
  auto& pasteboard = host::system::Pasteboard::general();
  // Counts are relative to this start. The two setString calls make +2, Finder's copies +3 and +4,
  // the editor's copy +5, "meanwhile" +6 and the delayed cut +7.
  const auto start = pasteboard.changeCount();
  pasteboard.setString("same");
  pasteboard.setString("same");
  EXPECT_EQ(pasteboard.changeCount(), start + 2);
  // Finder's copy lands 0.05 s after the key, and a copy of the same items counts again.
  for (int copy = 1; copy <= 2; ++copy) {
    key("command+c");
    // Just short of 0.05 s, so the count is still the old one; the next 0.002 s crosses the limit.
    // For the first copy that is start + 2, then start + 3.
    wait(0.049);
    EXPECT_EQ(pasteboard.changeCount(), start + copy + 1);
    wait(0.002);
    EXPECT_EQ(pasteboard.changeCount(), start + copy + 2);
  }
  // The editor writes at once by default; with a delay, its Copy and Cut wait for it too.
  desktop->activate(desktop->appOfKind(sim::AppKind::editor)->pid);
  key("command+a");
  key("command+c");
  EXPECT_EQ(pasteboard.string(), "hello");
  desktop->appOfKind(sim::AppKind::editor)->pasteboardDelay = 0.2;
  // The cut empties the window at once but writes the pasteboard 0.2 s later. It keeps the text it
  // took, so "hello" then replaces "meanwhile".
  key("command+x");
  EXPECT_EQ(desktop->appOfKind(sim::AppKind::editor)->windows[0].text, "");
  pasteboard.setString("meanwhile");
  wait(0.2);
  EXPECT_EQ(pasteboard.string(), "hello");
  EXPECT_EQ(pasteboard.changeCount(), start + 7);
}

TEST_F(FinderAppTest, PastingCopiesOrMovesIntoTheFrontWindowsFolderUnderFreeNames) {
  key("command+c");
  wait(0.05);
  // The copy was made from Documents before this, since the shortcuts act on the front window.
  // Raising reorders the list: Projects becomes windows[0] and Documents windows[1].
  desktop->raiseWindow(finder().pid, finder().windows[1].number);  // Projects in front
  struct Step {
    std::string keys;
    std::vector<std::string> projects, documents;
  };
  // The steps build on each other, so their order matters. Report.pdf is taken in Projects from
  // the start and becomes "Report copy.pdf", while notes.txt is free at first and gets its " copy"
  // one paste later. The move takes the next free names too and empties Documents down to
  // other.txt. Names are listed in byte order: a space sorts before a dot, so "Report copy 2.pdf"
  // precedes "Report copy.pdf".
  const Step steps[] = {
      {"command+v", {"Report copy.pdf", "Report.pdf", "notes.txt"}, {"Report.pdf", "notes.txt", "other.txt"}},
      {"command+v",
       {"Report copy 2.pdf", "Report copy.pdf", "Report.pdf", "notes copy.txt", "notes.txt"},
       {"Report.pdf", "notes.txt", "other.txt"}},
      {"option+command+v",
       {"Report copy 2.pdf", "Report copy 3.pdf", "Report copy.pdf", "Report.pdf", "notes copy 2.txt", "notes copy.txt",
        "notes.txt"},
       {"other.txt"}},
      // The files on the pasteboard are gone: nothing to paste.
      {"option+command+v",
       {"Report copy 2.pdf", "Report copy 3.pdf", "Report copy.pdf", "Report.pdf", "notes copy 2.txt", "notes copy.txt",
        "notes.txt"},
       {"other.txt"}},
      {"shift+command+n",
       {"Report copy 2.pdf", "Report copy 3.pdf", "Report copy.pdf", "Report.pdf", "notes copy 2.txt", "notes copy.txt",
        "notes.txt", "untitled folder"},
       {"other.txt"}},
      {"shift+command+n",
       {"Report copy 2.pdf", "Report copy 3.pdf", "Report copy.pdf", "Report.pdf", "notes copy 2.txt", "notes copy.txt",
        "notes.txt", "untitled folder", "untitled folder 2"},
       {"other.txt"}},
  };
  for (const auto& step : steps) {
    key(step.keys);
    EXPECT_EQ(listed("/Users/alex/Projects"), step.projects) << step.keys;
    EXPECT_EQ(listed("/Users/alex/Documents"), step.documents) << step.keys;
  }
  // The contents tell the files apart: the one already in Projects was not overwritten, and the
  // moved one arrived under its new name.
  EXPECT_EQ(bytes("/Users/alex/Projects/Report.pdf"), "older");
  EXPECT_EQ(bytes("/Users/alex/Projects/Report copy 3.pdf"), "report");
  EXPECT_TRUE(std::filesystem::is_directory(desktop->hostPath("/Users/alex/Projects/untitled folder 2")));
  // The moved items left the selection of the window they were in.
  EXPECT_EQ(finder().windows[1].selection, std::vector<std::string>{"gone"});
}

TEST_F(FinderAppTest, MovingIntoTheSameFolderLeavesItAndCopyingThereMakesACopy) {
  key("command+c");
  wait(0.05);
  // The files are already in the target folder, so moving them changes no name. They stay on the
  // pasteboard, and the plain paste that follows still finds them.
  key("option+command+v");
  EXPECT_EQ(listed("/Users/alex/Documents"), (std::vector<std::string>{"Report.pdf", "notes.txt", "other.txt"}));
  // The originals hold their own names here, so even the first paste has to use " copy".
  key("command+v");
  EXPECT_EQ(listed("/Users/alex/Documents"),
            (std::vector<std::string>{"Report copy.pdf", "Report.pdf", "notes copy.txt", "notes.txt", "other.txt"}));
}

TEST_F(FinderAppTest, WithoutAWindowFinderActsOnTheDesktop) {
  // With no window left, copying uses the fixture's desktopSelection, and both the paste and the
  // new folder go to the Desktop folder.
  finder().windows.clear();
  key("command+c");
  wait(0.05);
  EXPECT_EQ(host::system::Pasteboard::general().string(), "Shopping.txt");
  key("command+v");
  key("shift+command+n");
  EXPECT_EQ(listed("/Users/alex/Desktop"),
            (std::vector<std::string>{"Shopping copy.txt", "Shopping.txt", "untitled folder"}));
}

TEST_F(FinderAppTest, ViewOptionsAndViewsByTheirMenuItems) {
  // Presses the first item with this title in the named menu and answers the action's result. If
  // nothing matches it answers failure, which differs from the cannotComplete that a disabled item
  // gives.
  auto press = [&](const std::string& menuTitle, const std::string& itemTitle) {
    const auto bar = desktop->accessibility().element(finder().pid, "mb");
    for (const auto& top : velmora::axChildren(bar))
      if (velmora::axStringAttribute(top, "AXTitle") == menuTitle)
        for (const auto& item : velmora::axChildren(*velmora::firstAXMenuChild(top)))
          if (velmora::axStringAttribute(item, "AXTitle") == itemTitle) return host::ax::performAction(item, "AXPress");
    return host::ax::Error::failure;
  };
  EXPECT_EQ(press("View", "Show View Options"), host::ax::Error::success);
  EXPECT_TRUE(finder().viewOptionsShown);
  EXPECT_EQ(menu("View").back(), "Hide View Options");
  // The item changes its title with the state, so the second press has to look for "Hide" instead
  // of "Show".
  EXPECT_EQ(press("View", "Hide View Options"), host::ax::Error::success);
  EXPECT_FALSE(finder().viewOptionsShown);
  EXPECT_EQ(press("View", "as Columns"), host::ax::Error::success);
  EXPECT_EQ(finder().windows[0].view, "column");
  // Undo is disabled in this menu, so the item is found but the press is refused.
  EXPECT_EQ(press("Edit", "Undo"), host::ax::Error::cannotComplete);
  EXPECT_EQ(press("Edit", "Select All"), host::ax::Error::success);
  // Select All takes the names really in the folder: other.txt joins the selection and "gone"
  // drops out.
  EXPECT_EQ(finder().windows[0].selection, (std::vector<std::string>{"Report.pdf", "notes.txt", "other.txt"}));
}

}  // namespace

}  // namespace finder_app_test

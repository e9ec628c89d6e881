// Pictures of the "Launcher Contents" window, with the organise options collapsed and expanded and
// with its display-name sheet, light and dark, against their goldens.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/ui/Application.h"
#include "host/ui/ScreenRendering.h"
#include "main/app/AppDelegate.h"
#include "main/launcher/LauncherSettingsController.h"
#include "support/Goldens.h"
#include "support/ProgramHarness.h"

namespace launcher_contents_rendering_test {

using namespace velmora;

namespace {

// The long folder name forces the list to shorten a title, and the alias gives one file a display
// name that differs from its file name. A change to any of these values can change the pictures,
// and the goldens with them.
constexpr const char* kFixture = R"({
  "screens": [{"frame": [0, 0, 1440, 940], "menuBarHeight": 40}],
  "files": [{"path": "/Users/alex/Projects", "dir": true}, {"path": "/Applications/Tools.app", "dir": true},
            {"path": "/Users/alex/A rather long folder name that has to be shortened in the middle", "dir": true},
            {"path": "/Users/alex/notes.txt", "text": "n"}],
  "defaults": {"LauncherCustomPaths": ["/Users/alex/Projects", "/Applications/Tools.app", "/Users/alex/notes.txt",
                                       "/Users/alex/A rather long folder name that has to be shortened in the middle"],
               "LauncherCustomWebsites": ["https://www.example.com/docs"],
               "LauncherDisplayAliases": {"file:/Users/alex/notes.txt": "Notes"},
               "LauncherBuiltin.music": false, "LauncherOrganiseIntoMenus": true,
               "LauncherOrganisedMenuKinds": [1, 3]}})";

// The window shown in each appearance, handed on with the appearance's name ("light", "dark").
void inEachAppearance(const std::function<void(LauncherSettingsController&, const std::string&)>& look) {
  const std::pair<host::ui::AppearanceName, const char*> appearances[] = {{host::ui::AppearanceName::aqua, "light"},
                                                                          {host::ui::AppearanceName::darkAqua, "dark"}};
  // Each appearance gets a program of its own, so options expanded or a sheet opened in the light
  // run cannot show up in the dark one.
  for (const auto& [appearance, suffix] : appearances) {
    testing_support::ProgramHarness harness(kFixture);
    // The two names come from a structured binding, which not every language standard lets a
    // lambda capture by reference, so they are captured as copies under the same names.
    harness.launch([&, appearance = appearance, suffix = suffix] {
      // Set before the window is opened, so that it is shown in this appearance from the start.
      host::ui::Application::shared().setAppearance(appearance);
      harness.delegate().showLauncherSettings();
      auto controller = harness.delegate().launcherSettingsController;
      // A failed assertion leaves only this lambda, which is enough to keep look from being called
      // with a null controller.
      ASSERT_TRUE(controller);
      look(*controller, suffix);
    });
  }
}

TEST(LauncherContentsRendering, CollapsedAndExpandedMatchTheirGoldensInBothAppearances) {
  inEachAppearance([](LauncherSettingsController& controller, const std::string& suffix) {
    testing_support::expectMatchesGolden(host::ui::renderWindow(*controller.window, 1),
                                         "contents-window-collapsed-" + suffix + ".png");
    // The button toggles, so the collapsed picture has to be taken first, and the click must find
    // the options collapsed to expand them.
    controller.organiseDisclosureButton->performClick();
    testing_support::expectMatchesGolden(host::ui::renderWindow(*controller.window, 1),
                                         "contents-window-expanded-" + suffix + ".png");
  });
}

// The display-name sheet over the window: the row it names selected (white on the selection colour),
// the name selected in the focused field, and the list's frame.
TEST(LauncherContentsRendering, TheDisplayNameSheetMatchesItsGoldensInBothAppearances) {
  inEachAppearance([](LauncherSettingsController& controller, const std::string& suffix) {
    std::shared_ptr<LauncherDisplayNameButton> pencil;
    // The pencil is found by its type among the subviews of the cell in column 0, row 3. If the
    // fixture's rows change order, the sheet will name another entry and the golden will no longer
    // match.
    for (const auto& view : controller.tableView->viewAtColumn(0, 3)->subviews())
      if (auto button = std::dynamic_pointer_cast<LauncherDisplayNameButton>(view)) pencil = button;
    ASSERT_TRUE(pencil);
    // Called directly with the pencil as sender, so the row must be worked out from the button and
    // not from a click position.
    controller.changeDisplayName(pencil);
    // Without a sheet the comparison below would only report a differing picture; this check names
    // the real cause and stops there.
    ASSERT_TRUE(controller.window->attachedSheet());
    testing_support::expectMatchesGolden(host::ui::renderWindow(*controller.window, 1),
                                         "contents-display-name-sheet-" + suffix + ".png");
  });
}

}  // namespace

}  // namespace launcher_contents_rendering_test

// The runner's commands for the program's status item and the workspace's record, over a status item
// and requests that the test makes in the launched program's process.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/ui/Application.h"
#include "host/ui/Event.h"
#include "host/ui/StatusBar.h"
#include "host/workspace/Workspace.h"
#include "sim/Desktop.h"
#include "sim/runner/Runner.h"

namespace shell_commands_test {

namespace {

// Stands behind the menu's items and records the actions they send. It also refuses two items in
// different ways: "Unanswered" because the target does not respond to its action, "Off" because
// validation turns it down. Both must print as disabled.
class RecordingTarget : public host::ui::ActionTarget {
 public:
  bool respondsToAction(std::string_view action) const override { return action != "unanswered"; }
  void performAction(std::string_view action, const std::shared_ptr<host::ui::Object>&) override {
    performed.emplace_back(action);
    // The action is recorded first, so "quit" is in the list whatever ending the application does.
    if (action == "quit") host::ui::Application::shared().terminate();
  }
  bool validateMenuItem(const std::shared_ptr<host::ui::MenuItem>& item) override { return item->title != "Off"; }
  std::vector<std::string> performed;
};

class ShellCommandsTest : public ::testing::Test {
 protected:
  // Runs after run() has returned, so the script's runner is already destroyed.
  void TearDown() override { sim::resetHost(); }

  // Runs the script with `make-status-item TITLE` and `request-opening` at hand.
  std::string run(const std::vector<std::string>& script) {
    // Declared before the runner that writes to it, so it is destroyed after it. The runner's
    // result is dropped, because failed lines show up in the transcript that the tests compare.
    std::ostringstream out;
    sim::Runner runner(out, {});
    // The title is optional: without a second word it is empty, and the item gets an image
    // instead.
    runner.addCommand("make-status-item", [this](sim::Runner&, const auto& words, const auto&) {
      makeStatusItem(words.size() > 1 ? words[1] : "");
      return true;
    });
    // One request for each kind of line in the record: a URL that opens, a file whose opening is
    // recorded as failed, and a file to reveal.
    runner.addCommand("request-opening", [](sim::Runner&, const auto&, const auto&) {
      host::workspace::openURL(*host::fs::URL::fromString("x-apple.systempreferences:a?b"));
      host::workspace::openURL(host::fs::URL::fileURL("/Users/alex/Gone"));
      host::workspace::activateFileViewerSelectingURLs({host::fs::URL::fileURL("/Applications/Velmora.app")});
      return true;
    });
    runner.run(script);
    return out.str();
  }

  // In place of any the program made, a status item with the title (an image when it is empty) and a
  // menu of every kind of item.
  void makeStatusItem(const std::string& title) {
    namespace flags = host::ui::EventModifierFlags;
    for (const auto& made : host::ui::StatusBar::system().items()) host::ui::StatusBar::system().removeStatusItem(made);
    item = host::ui::StatusBar::system().statusItem(host::ui::StatusItem::variableLength);
    if (title.empty()) {
      // A copy of the named image, so marking it as a template changes this item's image alone.
      auto image = host::gfx::Image::named("MenuBarTemplate", {18, 18});
      image.isTemplate = true;
      item->button().image = std::make_shared<host::gfx::Image>(image);
      item->button().imagePosition = host::ui::ImagePosition::imageOnly;
    } else {
      item->button().title = title;
    }
    item->button().toolTip = "Velmora 1.6";
    item->menu = host::ui::Menu::make();
    // Gives every item the recording target and returns it, so that a caller can still change it,
    // as the hidden one does. Without a key the item has no shortcut and an empty mask.
    auto add = [this](std::string text, std::string action, std::string key = {}, std::uint64_t mask = 0) {
      auto entry = host::ui::MenuItem::make(std::move(text), std::move(action), std::move(key));
      entry->keyEquivalentModifierMask = mask;
      entry->target = target;
      item->menu->addItem(entry);
      return entry;
    };
    add("Settings…", "showSettings", ",", flags::command);
    add("Off", "off");
    add("Unanswered", "unanswered");
    item->menu->addItem(host::ui::MenuItem::separatorItem());
    // Left out of the printed menu, and choosing it by title is an error, unlike choosing a
    // disabled item.
    add("Hidden", "hidden")->hidden = true;
    add("Quit Velmora", "quit", "q", flags::control | flags::option | flags::command);
  }

  // Held by the fixture so that the recorded actions can be read after the program has ended.
  std::shared_ptr<RecordingTarget> target = std::make_shared<RecordingTarget>();
  std::shared_ptr<host::ui::StatusItem> item;
};

TEST_F(ShellCommandsTest, PrintsAndChoosesInTheStatusMenu) {
  const auto transcript = run({"launch", "make-status-item", "print status-menu", "status-menu \"Off\"",
                               "status-menu \"Hidden\"", "status-menu \"Quit Velmora\""});
  EXPECT_EQ(transcript,
            "status item image \"MenuBarTemplate\" 18\u00d718 template tip \"Velmora 1.6\"\n"
            "  Settings… key=command+,\n"
            "  Off [disabled]\n"
            "  Unanswered [disabled]\n"
            "  ---\n"
            "  Quit Velmora key=control+option+command+q\n"
            "error: line 5: no item \"Hidden\"\n");
  // The disabled item did nothing.
  EXPECT_EQ(target->performed, (std::vector<std::string>{"quit"}));
  // The process ended with the application: its status item is gone from the menu bar.
  EXPECT_FALSE(item->isInStatusBar());
}

// The second "print opened" adds no lines: as with launcher requests, printing empties the record.
// The failed opening stays in it, marked as such, in the order the requests were made.
TEST_F(ShellCommandsTest, ATitledItemAndTheWorkspacesRecord) {
  EXPECT_EQ(
      run({"launch", "make-status-item V", "print status-menu", "request-opening", "print opened", "print opened"}),
      "status item title \"V\" tip \"Velmora 1.6\"\n"
      "  Settings… key=command+,\n"
      "  Off [disabled]\n"
      "  Unanswered [disabled]\n"
      "  ---\n"
      "  Quit Velmora key=control+option+command+q\n"
      "open \"x-apple.systempreferences:a?b\"\n"
      "open \"/Users/alex/Gone\" failed\n"
      "reveal \"/Applications/Velmora.app\"\n");
}

}  // namespace

}  // namespace shell_commands_test

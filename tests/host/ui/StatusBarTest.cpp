/*
 * Exercises menus and status bar items with no desktop behind them: automatic enabling, choosing
 * an item so that its action reaches the target, and the width and removal of bar items. Small
 * stub targets end the path: the menu asks a target whether it answers an action, then lets it
 * validate the item, and only after both can a choice lead to performAction. The bar comes from
 * StatusBar::system(), which is shared state, so the fixture resets the process globals after each
 * test. The last test compares the whole item list and needs a bar with nothing left over.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/core/ProcessGlobals.h"
#include "host/ui/Application.h"
#include "host/ui/StatusBar.h"

namespace status_bar_test {

namespace {

using host::ui::Menu;
using host::ui::MenuItem;
using host::ui::StatusBar;
using host::ui::StatusItem;

// A target that answers some actions, validates each item by its title, and records what it
// performed.
class ValidatingTarget : public host::ui::ActionTarget {
 public:
  // The transparent comparator std::less<> lets count() take a string_view without first building
  // a string.
  std::set<std::string, std::less<>> answered{"a", "b", "c"};
  // Keyed by title. A title with no entry counts as valid, so a test lists only the items it wants
  // refused.
  std::map<std::string, bool> validation;
  // Titles in the order they were asked about, which shows which items got as far as validation.
  std::vector<std::string> validated;
  std::vector<std::string> performed;

  bool respondsToAction(std::string_view action) const override { return answered.count(action) > 0; }
  void performAction(std::string_view action, const std::shared_ptr<host::ui::Object>&) override {
    performed.emplace_back(action);
  }
  bool validateMenuItem(const std::shared_ptr<MenuItem>& item) override {
    validated.push_back(item->title);
    auto it = validation.find(item->title);
    return it == validation.end() || it->second;
  }
};

// A target that answers its action and does not validate.
class PlainTarget : public host::ui::ActionTarget {
 public:
  bool respondsToAction(std::string_view action) const override { return action == "a"; }
  void performAction(std::string_view, const std::shared_ptr<host::ui::Object>&) override {}
};

class StatusBarTest : public ::testing::Test {
 protected:
  // Runs even when a test fails, so items it left in the bar cannot reach the next test.
  void TearDown() override { host::core::ProcessGlobals::reset(); }
};

// An item ends up enabled when it has a target, the target answers its action, and validation,
// where the target overrides it, does not refuse. Each row but the plain successes breaks one of
// these conditions.
TEST_F(StatusBarTest, UpdateEnablesWhatTheTargetAnswersAndValidates) {
  auto target = std::make_shared<ValidatingTarget>();
  target->validation = {{"refused", false}};
  auto plain = std::make_shared<PlainTarget>();
  auto menu = Menu::make();
  struct Row {
    std::string title, action;
    std::shared_ptr<host::ui::ActionTarget> target;
    bool enabled;
  };
  const std::vector<Row> rows{
      {"answered", "a", target, true},    {"refused", "b", target, false},      {"unanswered", "z", target, false},
      {"no target", "a", nullptr, false}, {"not validating", "a", plain, true}, {"target gone", "a", nullptr, false},
  };
  for (const auto& row : rows) {
    auto item = MenuItem::make(row.title, row.action);
    item->target = row.target;
    // Starts each item in the opposite state, so update() has to write the flag in both directions
    // and an untouched item fails the check.
    item->enabled = !row.enabled;
    menu->addItem(item);
  }
  // A target that went away after the menu was built.
  menu->itemArray().back()->target = std::make_shared<PlainTarget>();
  // An item without an action is not decided by update(): the false set here has to survive it.
  auto keptDisabled = MenuItem::make("no action");
  keptDisabled->enabled = false;
  menu->addItem(keptDisabled);
  menu->update();
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(menu->itemArray()[i]->enabled, rows[i].enabled) << rows[i].title;
  EXPECT_FALSE(keptDisabled->enabled);
  // Only the items whose action it answers are put to the target.
  EXPECT_EQ(target->validated, (std::vector<std::string>{"answered", "refused"}));

  // Without automatic enabling nothing changes.
  menu->autoenablesItems = false;
  // This item's target answers "a" and accepts it, so an update that still worked automatically
  // would turn the flag back to true.
  menu->itemArray()[0]->enabled = false;
  menu->update();
  EXPECT_FALSE(menu->itemArray()[0]->enabled);
}

TEST_F(StatusBarTest, ChoosingAnItemValidatesTheMenuAndSendsOnlyAnEnabledVisibleOne) {
  auto target = std::make_shared<ValidatingTarget>();
  target->validation = {{"Refused", false}};
  auto item = StatusBar::system().statusItem(StatusItem::variableLength);
  item->menu = Menu::make();
  auto add = [&](const std::string& title, const std::string& action) {
    auto entry = MenuItem::make(title, action);
    entry->target = target;
    item->menu->addItem(entry);
    return entry;
  };
  auto chosen = add("Chosen", "a");
  auto refused = add("Refused", "b");
  auto hidden = add("Hidden", "c");
  // The target answers "c" and has no validation entry for this title, so being hidden is the one
  // reason left to refuse it.
  hidden->hidden = true;
  auto separator = MenuItem::separatorItem();
  item->menu->addItem(separator);
  // An item that was enabled before the menu opened is validated again.
  refused->enabled = true;
  // Choosing runs the menu's validation first, so the stale true is replaced by the target's
  // refusal before the flag is looked at.
  EXPECT_FALSE(item->chooseMenuItem(refused));
  EXPECT_FALSE(refused->enabled);
  EXPECT_FALSE(item->chooseMenuItem(hidden));
  EXPECT_FALSE(item->chooseMenuItem(separator));
  // This item is in no menu and has no target, although its action is one the target would answer.
  EXPECT_FALSE(item->chooseMenuItem(MenuItem::make("Elsewhere", "a")));
  // Checked after all four refusals, so a choice that returned false but still sent its action
  // would show up here.
  EXPECT_TRUE(target->performed.empty());
  EXPECT_TRUE(item->chooseMenuItem(chosen));
  EXPECT_EQ(target->performed, (std::vector<std::string>{"a"}));

  // With the menu gone, even the item that was just accepted is refused.
  item->menu.reset();
  EXPECT_FALSE(item->chooseMenuItem(chosen));
}

TEST_F(StatusBarTest, ItemsAreSizedByTheirButtonAndRemoved) {
  auto& bar = StatusBar::system();
  auto image = std::make_shared<host::gfx::Image>(host::gfx::Image::named("MenuBarTemplate", {18, 18}));
  auto imageOnly = bar.statusItem(StatusItem::variableLength);
  imageOnly->button().image = image;
  imageOnly->button().title = "ignored";
  imageOnly->button().imagePosition = host::ui::ImagePosition::imageOnly;
  EXPECT_TRUE(imageOnly->button().showsImage());
  EXPECT_FALSE(imageOnly->button().showsTitle());
  // 18 for the image plus 10 of padding; the title adds nothing while it is not shown.
  EXPECT_EQ(imageOnly->width(), 28);

  auto titled = bar.statusItem(StatusItem::variableLength);
  titled->button().title = "V";
  titled->button().imagePosition = host::ui::ImagePosition::imageOnly;  // no image: the title shows
  const double titleWidth = host::ui::StatusBarButton::font().widthOfString("V");
  EXPECT_TRUE(titled->button().showsTitle());
  EXPECT_DOUBLE_EQ(titled->width(), titleWidth + 10);
  titled->button().image = image;
  titled->button().imagePosition = host::ui::ImagePosition::imageLeft;
  // Image 18, a gap of 4, the title, then the padding of 10. The gap counts only when both parts
  // show, as the title-only width above has none.
  EXPECT_DOUBLE_EQ(titled->width(), 18 + 4 + titleWidth + 10);

  auto fixed = bar.statusItem(40);
  // A given length is used as it is, without padding.
  EXPECT_EQ(fixed->width(), 40);
  auto empty = bar.statusItem(StatusItem::variableLength);
  // No image and no title leaves the padding alone.
  EXPECT_EQ(empty->width(), 10);

  EXPECT_EQ(bar.items(), (std::vector<std::shared_ptr<StatusItem>>{imageOnly, titled, fixed, empty}));
  bar.removeStatusItem(titled);
  // Removing an item that is already out must change nothing: the other three stay, in their
  // order.
  bar.removeStatusItem(titled);
  EXPECT_FALSE(titled->isInStatusBar());
  EXPECT_FALSE(titled->frame());
  EXPECT_EQ(bar.items(), (std::vector<std::shared_ptr<StatusItem>>{imageOnly, fixed, empty}));
  // Without a desktop no item has a place on screen.
  EXPECT_FALSE(imageOnly->frame());
}

}  // namespace

}  // namespace status_bar_test

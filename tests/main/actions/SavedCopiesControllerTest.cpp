// The Saved Copies shelf: where its panel opens, capturing after a copy, pasting, the bin and
// collapsing, over a simulated desktop without the program.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/core/RunLoop.h"
#include "host/events/Event.h"
#include "host/system/Pasteboard.h"
#include "host/ui/Application.h"
#include "host/ui/ScreenRendering.h"
#include "main/actions/SavedCopiesController.h"
#include "support/DesktopFixture.h"

namespace saved_copies_controller_test {

using namespace velmora;
using host::gfx::Point;
using host::gfx::Rect;

namespace {

// The visible frame keeps the origin and loses the menu bar's height at the top, since y grows
// upwards: a height of 900 leaves 876.
host::ui::Screen screen(Rect frame, double menuBar = 24) {
  return {frame, {frame.origin, {frame.width(), frame.height() - menuBar}}, 0, {}};
}

// A stored origin counts only if it lies on one of the screens. The second screen spans x from
// 1440 up to but not including 2440, so 1500.5 is kept and 2440 falls back to the default on the
// first screen. Unreadable text becomes 0, 0, which lies on the first screen and is therefore
// kept. Without screens there is no origin at all.
TEST(SavedCopiesPanelOrigin, StoredWhenOnAScreenOtherwiseTheDefault) {
  const std::vector<host::ui::Screen> screens{screen({{0, 0}, {1440, 900}}), screen({{1440, 0}, {1000, 800}})};
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    std::vector<host::ui::Screen> screens;
    std::optional<Point> origin;
  } cases[] = {
      // 14 points in from the visible frame's left, 354 + 14 below its top (876).
      {"nothing stored", std::nullopt, screens, Point{14, 508}},
      {"on the main screen", "{214, 408}", screens, Point{214, 408}},
      {"on the second screen", "{1500.5, 10}", screens, Point{1500.5, 10}},
      {"on a display that was removed", "{3000, 300}", screens, Point{14, 508}},
      {"at a screen's far edge, which is outside it", "{2440, 10}", screens, Point{14, 508}},
      {"text without numbers reads as the zero point", "nowhere", screens, Point{0, 0}},
      {"no screens at all", "{3000, 300}", {}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(savedCopiesPanelOrigin(c.stored, c.screens), c.origin) << c.name;
}

// The preview is the text before the first line break. If that part is empty a fixed phrase is
// used, while a line of spaces is returned unchanged. Carriage return plus line feed acts as one
// break, so no stray carriage return stays in the preview, and U+2028 also ends a line.
TEST(SavedCopyPreview, IsTheFirstLineOrSaysTheTextIsMultiline) {
  EXPECT_EQ(savedCopyPreview("one\ntwo"), "one");
  EXPECT_EQ(savedCopyPreview("\nsecond"), "(multiline text)");
  EXPECT_EQ(savedCopyPreview("  "), "  ");
  // Every line break ends the first line, a carriage return before a line feed included.
  EXPECT_EQ(savedCopyPreview("one\r\ntwo"), "one");
  EXPECT_EQ(savedCopyPreview("one\rtwo"), "one");
  EXPECT_EQ(savedCopyPreview("\r\nsecond"), "(multiline text)");
  EXPECT_EQ(savedCopyPreview("caf\u00e9\u2028two"), "caf\u00e9");
}

// Runs the controller alone on the simulated desktop, with one editor in front to receive pastes.
// The clock moves only through advance, so the delays can be checked to the millisecond.
class SavedCopiesControllerTest : public testing_support::DesktopTest {
 protected:
  std::string fixtureJSON() const override {
    return R"({"now": "2026-06-15T08:30:00Z", "timeZone": "Europe/London",
               "apps": [{"kind": "editor", "frontmost": true,
                         "windows": [{"title": "Untitled", "frame": [100, 100, 800, 600], "text": "x"}]}]})";
  }
  void SetUp() override {
    DesktopTest::SetUp();
    // Defaults held in memory start empty for each test, so a panel origin remembered by one
    // cannot affect another.
    defaults = host::defaults::Defaults::inMemory();
    controller = std::make_shared<SavedCopiesController>(
        defaults, SavedCopiesStore(host::fs::URL::fileURL("/Users/alex/Saved/SavedCopies.json")));
  }
  void TearDown() override {
    // The panel does not exist until it is first needed, so tests that never show it have none to
    // close. It is closed and the controller released before the base class takes the desktop
    // down.
    if (controller->panel) controller->panel->orderOut();
    controller.reset();
    DesktopTest::TearDown();
  }
  void advance(double seconds) { host::core::RunLoop::main().advance(seconds); }
  // Counts just the key-down of key 9 with exactly the Command flag, so one paste counts as one.
  // The call empties the delivery queue, and a second call sees only newer events.
  int keyEvents() {
    int count = 0;
    for (const auto& e : desktop->takeDeliveredEvents())
      if (e.type == host::events::EventType::keyDown && e.keyCode == 9 && e.flags == host::events::kFlagCommand)
        ++count;
    return count;
  }

  std::shared_ptr<host::defaults::Defaults> defaults;
  std::shared_ptr<SavedCopiesController> controller;
};

TEST_F(SavedCopiesControllerTest, CapturesALateCopyAndBeepsWhenNothingUsableArrives) {
  auto& pasteboard = host::system::Pasteboard::general();
  const auto before = pasteboard.changeCount();
  // The 12 is the number of further looks after the first. Thirteen looks over 0.9 s are 0.075 s
  // apart.
  controller->captureAfterCopy(12, before, "Editor");
  advance(0.5);
  pasteboard.setString("late");
  EXPECT_FALSE(controller->panel);
  // Looks fall at multiples of 0.075 s, so text written at 0.5 is noticed at 7 × 0.075 = 0.525.
  advance(0.025);
  ASSERT_EQ(controller->store.entries.size(), 1u);
  EXPECT_EQ(controller->store.entries[0].text, "late");
  ASSERT_TRUE(controller->panel && controller->panel->isVisible());
  EXPECT_EQ(controller->panel->frame().origin, (Point{14, 508}));

  // Thirteen looks over 0.9 s, then one beep.
  desktop->takeBeeps();
  controller->captureAfterCopy(12, pasteboard.changeCount(), "Editor");
  advance(0.899);
  EXPECT_EQ(desktop->takeBeeps(), 0);
  // The last look is at 0.9 s, and this passes it by a millisecond.
  advance(0.002);
  EXPECT_EQ(desktop->takeBeeps(), 1);

  // Contents without plain text: a beep once the pasteboard changes, and nothing stored.
  controller->captureAfterCopy(12, pasteboard.changeCount(), "Finder");
  // Changes the pasteboard to a file path with no text. The next look, at 0.075 s, sees the change
  // and gives up at once instead of using its remaining looks.
  desktop->clipboard.write(std::nullopt, {"/Users/alex/Desktop"});
  advance(0.08);
  EXPECT_EQ(desktop->takeBeeps(), 1);
  EXPECT_EQ(controller->store.entries.size(), 1u);
}

TEST_F(SavedCopiesControllerTest, ACaptureReturnsToTheListAndKeepsTheCollapseState) {
  controller->show();
  controller->toggleCollapsed();
  controller->toggleBin();
  host::system::Pasteboard::general().setString("text");
  // The pasteboard's count already differs from 0, so the first look succeeds and no time has to
  // pass before the checks.
  controller->captureAfterCopy(12, 0, "Editor");
  EXPECT_FALSE(controller->showingBin);
  EXPECT_TRUE(controller->collapsed);
  // Unlike a capture, an explicit show expands the panel.
  controller->show();
  EXPECT_FALSE(controller->collapsed);
}

TEST_F(SavedCopiesControllerTest, PastesWithCommandVAndBeepsWhenThePasteboardRefuses) {
  controller->pasteEntry("pasted");
  EXPECT_EQ(host::system::Pasteboard::general().string(), "pasted");
  // The pasteboard is written immediately but the key follows 0.035 s later; the looks at 0.034
  // and 0.035 enclose that moment.
  advance(0.034);
  EXPECT_EQ(keyEvents(), 0);
  advance(0.001);
  EXPECT_EQ(keyEvents(), 1);

  // When the write fails the key must not be sent, because it would paste whatever the pasteboard
  // held before.
  desktop->pasteboardRefusesWrites = true;
  desktop->takeBeeps();
  controller->pasteEntry("refused");
  advance(0.1);
  EXPECT_EQ(desktop->takeBeeps(), 1);
  EXPECT_EQ(keyEvents(), 0);
}

TEST_F(SavedCopiesControllerTest, RowsShowTheSourceTimePreviewAndTip) {
  // The leading line break makes the first line empty, so the preview shows the fixed phrase. The
  // tip keeps the first 500 characters, here the break and 499 letters.
  const std::string longText = "\n" + std::string(600, 'a');
  ASSERT_TRUE(controller->store.add(longText, "Editor"));
  controller->show();
  auto row = controller->list->rowViewAtRow(0);
  ASSERT_TRUE(row);
  // The cell's subviews are found by position: title, preview, then button. Changing their order
  // in the row breaks this test and others below.
  auto cell = row->subviews().at(0);
  auto title = std::dynamic_pointer_cast<host::ui::TextField>(cell->subviews().at(0));
  auto preview = std::dynamic_pointer_cast<host::ui::TextField>(cell->subviews().at(1));
  auto button = std::dynamic_pointer_cast<host::ui::Button>(cell->subviews().at(2));
  // The fixture's clock reads 08:30 UTC, and London in summer is an hour ahead.
  EXPECT_EQ(title->stringValue, "Editor \u00b7 09:30");
  EXPECT_EQ(preview->stringValue, "(multiline text)");
  EXPECT_EQ(preview->toolTip, longText.substr(0, 500));
  EXPECT_EQ(button->title, "Bin");
  EXPECT_EQ(controller->binButton->title, "Bin (0)");
}

TEST_F(SavedCopiesControllerTest, BinStateFollowsTheRowAndAStaleRowChangesNothing) {
  ASSERT_TRUE(controller->store.add("older", "Editor"));
  ASSERT_TRUE(controller->store.add("newer", "Editor"));
  controller->show();
  auto stale = std::make_shared<SavedCopiesButton>();
  // The tag is a row number in the current view, not an index into the store. Two entries give
  // rows 0 and 1, so 2 is past the end and must be ignored.
  stale->tag = 2;
  controller->changeBinState(stale);
  EXPECT_EQ(controller->visibleEntries().size(), 2u);
  stale->tag = 1;
  // Entries are kept newest first, so row 1 is "older", which is entries[1].
  controller->changeBinState(stale);
  EXPECT_TRUE(controller->store.entries[1].inBin);
  EXPECT_EQ(controller->binButton->title, "Bin (1)");
  controller->toggleBin();
  EXPECT_EQ(controller->panel->title, "Saved Copies Bin");
  EXPECT_EQ(controller->binButton->title, "Saved Copies");
  EXPECT_TRUE(controller->footer->isHidden());
  EXPECT_FALSE(controller->emptyButton->isHidden());
  // A click on a row in the bin pastes nothing.
  EXPECT_FALSE(controller->tableViewShouldSelectRow(*controller->list, 0));
  advance(0.1);
  EXPECT_EQ(keyEvents(), 0);
  // The view is now the bin, whose single row 0 is entries[1]; the same call takes it back out.
  stale->tag = 0;
  controller->changeBinState(stale);
  EXPECT_FALSE(controller->store.entries[1].inBin);
  // A new store read from the same file must match the one in memory, which shows that the changes
  // were saved.
  EXPECT_EQ(SavedCopiesStore(controller->store.url).entries, controller->store.entries);
}

TEST_F(SavedCopiesControllerTest, RowsAreTheEntriesOfTheViewInStoreOrder) {
  for (const char* text : {"one", "two", "three", "four"}) ASSERT_TRUE(controller->store.add(text, "Editor"));
  // Newest first: four, three, two, one; three and one are in the bin.
  controller->store.entries[1].inBin = controller->store.entries[3].inBin = true;
  controller->show();
  auto cellSubview = [&](int row, std::size_t index) {
    return controller->list->viewAtColumn(0, row)->subviews().at(index);
  };
  auto previews = [&] {
    std::vector<std::string> texts;
    for (int row = 0; row < controller->list->numberOfRows(); ++row)
      texts.push_back(std::dynamic_pointer_cast<host::ui::TextField>(cellSubview(row, 1))->stringValue);
    return texts;
  };
  EXPECT_EQ(previews(), (std::vector<std::string>{"four", "two"}));
  // Asking whether a row may be selected is what triggers the paste. Row 1 of the list is "two",
  // which is entries[2], so using the row number as a store index would paste "three".
  controller->tableViewShouldSelectRow(*controller->list, 1);
  EXPECT_EQ(host::system::Pasteboard::general().string(), "two");

  controller->toggleBin();
  EXPECT_EQ(previews(), (std::vector<std::string>{"three", "one"}));
  // Row 1 of the bin is "one", stored as entries[3]. The row's own button is passed, so its tag is
  // tested too.
  controller->changeBinState(cellSubview(1, 2));
  EXPECT_FALSE(controller->store.entries[3].inBin);
  EXPECT_EQ(previews(), (std::vector<std::string>{"three"}));
}

TEST_F(SavedCopiesControllerTest, CollapsingKeepsTheTopEdgeAndOnlyExpandedMovesAreRemembered) {
  controller->show();
  // With a height of 382 this places the top edge at 900. Collapsing to 94 must move the origin up
  // to 806 to keep that edge.
  controller->panel->setFrameOrigin({100, 900 - 382});
  // The first pass collapses and the second expands again. A move reported while collapsed stores
  // nothing, because that origin would be wrong for the full height; the expanded one stores y =
  // 900 - 382 = 518.
  for (int i = 0; i < 2; ++i) {
    controller->toggleCollapsed();
    EXPECT_EQ(controller->panel->frame().maxY(), 900);
    EXPECT_EQ(controller->panel->frame().height(), controller->collapsed ? 94 : 382);
    EXPECT_EQ(controller->collapseButton->title, controller->collapsed ? "+" : "\u2212");
    EXPECT_EQ(controller->scroll->isHidden(), controller->collapsed);
    controller->windowDidMove(*controller->panel);
    EXPECT_EQ(defaults->stringForKey("SavedCopiesPanelOrigin"),
              controller->collapsed ? std::nullopt : std::optional<std::string>("{100, 518}"));
  }
}

TEST_F(SavedCopiesControllerTest, RowButtonsShowTheirBezelOnTheTable) {
  ASSERT_TRUE(controller->store.add("kept", "Editor"));
  ASSERT_TRUE(controller->store.add("binned", "Editor"));
  // Leaves one entry in each view, so row 0 has a button to measure in both.
  controller->store.entries[1].inBin = true;
  // Each button's bezel edge, half a point inside its left side at its middle, stands apart from the
  // table just outside it, on the list and in the bin, light and dark.
  for (const auto appearance : {host::ui::AppearanceName::aqua, host::ui::AppearanceName::darkAqua}) {
    host::ui::Application::shared().setAppearance(appearance);
    controller->show();
    for (const bool bin : {false, true}) {
      // The previous appearance ended in the bin, so the view is compared first instead of toggled
      // blindly.
      if (controller->showingBin != bin) controller->toggleBin();
      // Looked up again on each pass, since the rows differ between the views.
      auto button = std::dynamic_pointer_cast<host::ui::Button>(controller->list->viewAtColumn(0, 0)->subviews().at(2));
      ASSERT_TRUE(button);
      SCOPED_TRACE(button->title + (appearance == host::ui::AppearanceName::darkAqua ? " dark" : " light"));
      constexpr double kScale = 2;
      const auto picture = host::ui::renderWindow(*controller->panel, kScale);
      const auto r = button->convertRectToView(button->bounds(), nullptr);
      const double height = controller->panel->frame().height();
      const auto at = [&](double x, double y) {
        // Window coordinates grow upwards and picture rows downwards, so y is flipped before
        // scaling: with a height of 382, y = 100 becomes row (382 - 100) × 2 = 564.
        return picture.pixel(static_cast<int>(x * kScale), static_cast<int>((height - y) * kScale));
      };
      const auto edge = at(r.minX() + 1.25, r.midY()), table = at(r.minX() - 2, r.midY());
      // Adds the absolute differences of the three colour channels. A difference of 50 in each
      // gives 150, which is not enough, as the sum must exceed it.
      const int contrast =
          std::abs(edge.red - table.red) + std::abs(edge.green - table.green) + std::abs(edge.blue - table.blue);
      EXPECT_GT(contrast, 150);
    }
  }
}

}  // namespace

}  // namespace saved_copies_controller_test

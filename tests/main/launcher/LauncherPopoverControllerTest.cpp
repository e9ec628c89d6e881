/*
 * Drives the launcher popover inside a program started by ProgramHarness. showLauncher puts a root
 * controller on the delegate, and the tests read its anchor window, rows, highlight and size from
 * there. Timed and queued work is stepped by advancing the main run loop, so the fade, a queued
 * close and single resize ticks can be checked at chosen moments. The body of each such test runs
 * inside harness.launch, while the program is up. The hover colour test at the end needs no
 * program and calls launcherHoverColour directly with a table of cases.
 */
#include <gtest/gtest.h>

#include "host/core/RunLoop.h"
#include "host/gfx/Text.h"
#include "host/ui/Screen.h"
#include "host/ui/TableView.h"
#include "host/ui/TextField.h"
#include "main/app/AppDelegate.h"
#include "main/launcher/Launcher.h"
#include "main/launcher/LauncherRows.h"
#include "support/ProgramHarness.h"

namespace launcher_popover_controller_test {

using testing_support::ProgramHarness;
using namespace velmora;

namespace {

// The Full Disk Access offer was made on an earlier run, so the first request shows the launcher.
constexpr const char* kOffered = R"({"defaults": {"LauncherFullDiskAccessSetupOfferedV2": true}})";

TEST(LauncherPopover, ShowingPresentsTheRootBelowItsAnchorFadedInAndKey) {
  ProgramHarness harness(kOffered);
  harness.launch([&] {
    auto& loop = host::core::RunLoop::main();
    harness.delegate().showLauncher({500, 700});
    auto root = harness.delegate().launcherPopover;
    // A failed ASSERT returns from this lambda only, not from the test, so code placed after
    // launch would still run. It is needed here because the next lines dereference root.
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->launcherIsPresented);
    EXPECT_TRUE(root->isRoot());
    ASSERT_TRUE(root->anchorWindow);
    // The 2 by 2 anchor is derived from the pointer at (500, 700): one point to the left gives
    // 499, and 18 points up gives 718.
    EXPECT_EQ(root->anchorWindow->frame(), (host::gfx::Rect{{499, 718}, {2, 2}}));
    EXPECT_TRUE(root->anchorWindow->ignoresMouseEvents);
    EXPECT_EQ(root->anchorWindow->level, 101);
    EXPECT_EQ(root->anchorWindow->collectionBehavior, 321u);
    EXPECT_TRUE(root->localClickMonitor && root->globalClickMonitor);
    // Default rows: Applications and Finder, a separator, nine folders, a separator, the manage row.
    EXPECT_EQ(root->items.size(), 14u);
    EXPECT_EQ(root->tableView->numberOfRows(), 14);
    // Padding of 26, eleven rows of 34 (two applications and nine folders), two separators of 11
    // and a manage row of 28 add up to 450. A change to the default rows must change this sum and
    // the count of 14 together.
    const double height = 26 + 11 * 34 + 2 * 11 + 28;
    EXPECT_EQ(root->viewController()->preferredContentSize().height, height);
    auto window = root->viewController()->view()->window();
    ASSERT_TRUE(window);
    // The popover hangs below the anchor: its top 12 points under the anchor's bottom.
    EXPECT_EQ(window->frame().maxY(), 718 - 12);
    EXPECT_EQ(window->frame().height(), height);
    EXPECT_TRUE(root->containsScreenPoint({window->frame().midX(), window->frame().midY()}));
    EXPECT_FALSE(root->containsScreenPoint({10, 10}));
    // The window starts fully transparent and becomes key only after a turn of the run loop. The
    // alpha still reads 0 after 0.17 seconds and 1 after 0.19, so the two advances below bracket
    // the moment the value changes.
    EXPECT_EQ(window->alphaValue(), 0);
    loop.advance(0);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_TRUE(window->acceptsMouseMovedEvents);
    loop.advance(0.17);
    EXPECT_EQ(window->alphaValue(), 0);
    loop.advance(0.02);
    EXPECT_EQ(window->alphaValue(), 1);
    // The hook's launcher test asks the chain at the pointer.
    harness.desktop->pointer = host::ui::eventPointFromFrameworkPoint({window->frame().midX(), window->frame().midY()});
    EXPECT_TRUE(harness.controller().tap->isPointerInsideLauncher());
    // This point is given directly in the event coordinates the desktop pointer uses, so it needs
    // no conversion, unlike the framework midpoint above.
    harness.desktop->pointer = {5, 880};
    EXPECT_FALSE(harness.controller().tap->isPointerInsideLauncher());
    // The window was fetched before closing so that its visibility can still be asked afterwards.
    // Closing must drop the anchor and both click monitors as well as hide the window.
    root->close();
    EXPECT_FALSE(root->anchorWindow);
    EXPECT_FALSE(root->localClickMonitor || root->globalClickMonitor);
    EXPECT_FALSE(window->isVisible());
  });
}

TEST(LauncherPopover, ShowingAgainReplacesTheChainAndAnEmptyListKeepsItOpen) {
  ProgramHarness harness(kOffered);
  harness.launch([&] {
    harness.delegate().showLauncher({500, 400});
    auto first = harness.delegate().launcherPopover;
    harness.delegate().showLauncher({600, 500});
    auto second = harness.delegate().launcherPopover;
    ASSERT_TRUE(first && second);
    // first and second are both held here, so the old controller stays alive and can be asked
    // whether it was really closed and not just replaced on the delegate.
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->launcherIsPresented);
    EXPECT_FALSE(first->anchorWindow);
    EXPECT_TRUE(second->launcherIsPresented);

    // Every section, the volumes and the manage row off: nothing to show, the open one stays.
    auto defaults = host::defaults::Defaults::standard();
    // The fixture has no custom paths, so with the built-in locations, the manage row and the
    // drives off there is no row left. showLauncher must then return without touching the chain
    // that is already open.
    for (auto location : allLauncherLocations) defaults->set(LauncherStore::builtinKey(location), false);
    defaults->set(LauncherStore::showPlusKey, false);
    defaults->set(LauncherStore::showMountedDrivesKey, false);
    harness.delegate().showLauncher({700, 500});
    EXPECT_EQ(harness.delegate().launcherPopover, second);
    EXPECT_TRUE(second->launcherIsPresented);
  });
}

TEST(LauncherPopover, SwitchingTheLauncherOffOrInterceptionStoppingClosesTheChain) {
  ProgramHarness harness(kOffered);
  harness.launch([&] {
    auto& c = harness.controller();
    harness.delegate().showLauncher({500, 400});
    auto root = harness.delegate().launcherPopover;
    ASSERT_TRUE(root && root->launcherIsPresented);
    // Switching only the launcher off closes the chain; interception keeps running.
    host::defaults::Defaults::standard()->set("OstrelEnabled", false);
    // Writing the default does not close anything by itself in this test; applyVelmoraFeatures is
    // the step that reads the switch and closes the chain. The event tap is checked afterwards
    // because it must outlive the launcher.
    harness.delegate().applyVelmoraFeatures();
    EXPECT_FALSE(root->launcherIsPresented);
    EXPECT_TRUE(c.tap->eventTap);

    host::defaults::Defaults::standard()->set("OstrelEnabled", true);
    harness.delegate().showLauncher({500, 400});
    // The earlier root has been closed, so the pointer has to be fetched again or the checks below
    // would look at the dead chain.
    root = harness.delegate().launcherPopover;
    auto& loop = host::core::RunLoop::main();
    // The callback is invoked by hand to stand for interception starting. The turn of the loop
    // lets any queued work run, which proves that a start does not close the launcher.
    c.tap->onRunningStateChanged(true);
    loop.advance(0);
    EXPECT_TRUE(root->launcherIsPresented);
    c.tap->onRunningStateChanged(false);
    EXPECT_TRUE(root->launcherIsPresented);  // queued, not at once
    loop.advance(0);
    EXPECT_FALSE(root->launcherIsPresented);
  });
}

TEST(LauncherPopover, HighlightSkipsSeparatorsAndInvalidRows) {
  ProgramHarness harness(kOffered);
  harness.launch([&] {
    harness.delegate().showLauncher({500, 400});
    auto root = harness.delegate().launcherPopover;
    // Looks the row view up afresh on each call, so it also works after a reload has replaced the
    // views. A missing view or one of another class counts as not highlighted.
    auto highlighted = [&](int row) {
      auto view = std::dynamic_pointer_cast<LauncherHoverRowView>(root->tableView->rowViewAtRow(row));
      return view && view->isHoverHighlighted;
    };
    ASSERT_TRUE(root->items[2].isSeparator());
    root->setHighlightedRow(0);
    EXPECT_EQ(root->highlightedRow, 0);
    EXPECT_TRUE(highlighted(0));
    root->setHighlightedRow(3);
    EXPECT_EQ(root->highlightedRow, 3);
    EXPECT_FALSE(highlighted(0));
    EXPECT_TRUE(highlighted(3));
    // Row 2 is a separator, -1 means no row, 14 is one past the last of the 14 rows and 99 is far
    // outside. Row 3 is highlighted again before each one, so the test proves that a bad row
    // clears an existing highlight instead of leaving it in place.
    for (int row : {2, -1, 14, 99}) {
      root->setHighlightedRow(3);
      root->setHighlightedRow(row);
      EXPECT_EQ(root->highlightedRow, -1) << row;
      EXPECT_FALSE(highlighted(3)) << row;
    }
    // A reload keeps the highlight on the new row views.
    root->setHighlightedRow(5);
    root->tableView->reloadData();
    EXPECT_TRUE(highlighted(5));
    root->close();
    EXPECT_EQ(root->highlightedRow, -1);
  });
}

TEST(LauncherPopover, ResizeStartsFromTheSizeReachedSoFar) {
  ProgramHarness harness(kOffered);
  harness.launch([&] {
    harness.delegate().showLauncher({500, 400});
    auto root = harness.delegate().launcherPopover;
    auto& loop = host::core::RunLoop::main();
    const auto full = root->viewController()->preferredContentSize();
    // Leaves one item row, whose target height is 26 + 34 = 60, down from 450. The items are
    // edited directly, so reloadItems must be called for the table and the size to follow.
    root->items.erase(root->items.begin() + 1, root->items.end());
    root->reloadItems();
    // Stops the animation early, with the height between 450 and 60. Only these bounds are
    // checked, because the exact value is read back and used as the start of the next resize.
    loop.advance(4 * 0.0175);
    const auto partway = root->viewController()->preferredContentSize();
    EXPECT_LT(partway.height, full.height);
    EXPECT_GT(partway.height, 60);
    root->items.push_back(LauncherPopoverItem::manage());
    root->reloadItems();
    loop.advance(0.0175);
    // The new target is 26 + 34 + 28 = 88. After one tick of sixteen the eased share is (1/16)² ×
    // (3 − 2/16), about 0.011, so the height has barely moved from partway. A resize that
    // restarted from 450 or from 60 would miss this value.
    const double t = 1.0 / 16, e = t * t * (3 - 2 * t);
    EXPECT_DOUBLE_EQ(root->viewController()->preferredContentSize().height, partway.height + (88 - partway.height) * e);
    // At 0.0175 seconds a tick the remaining fifteen take about 0.26 seconds, so 0.3 is enough to
    // finish. The timer must be gone by then, or it would keep firing after the target is reached.
    loop.advance(0.3);
    EXPECT_EQ(root->viewController()->preferredContentSize().height, 88);
    EXPECT_FALSE(root->popoverResizeTimer);
  });
}

// In fit mode the volume row that sets the launcher's width shows its name whole, with two buttons
// (a disk image) and with three (a stick classified as no backup).
TEST(LauncherPopover, FitModeVolumeRowThatSetsTheWidthShowsItsNameWhole) {
  // Each entry is a JSON array that is spliced into the harness description after "disks". The
  // names differ in length so that both short and long titles are measured.
  const char* cases[] = {
      R"([{"device": "disk4", "partitions": [{"device": "disk4s1", "name": "STICK"}]}])",
      R"([{"device": "disk4", "partitions": [{"device": "disk4s1", "name": "Backup"}]}])",
      R"([{"device": "disk4", "partitions": [{"device": "disk4s1", "name": "Holiday Photos 2026"}]}])",
      R"([{"device": "disk5", "image": "/Users/alex/Downloads/Tools.dmg",
           "partitions": [{"device": "disk5s1", "format": "HFS+", "name": "Installer Tools"}]}])",
  };
  // Every case starts its own program, because the disks are part of the description the harness
  // is built from. The built-in locations are switched off so that the volume is the only item row
  // and therefore the one that sets the width.
  for (const char* disks : cases) {
    ProgramHarness harness(std::string(R"({"disks": )") + disks + R"(,
      "defaults": {"LauncherFullDiskAccessSetupOfferedV2": true, "LauncherBuiltin.disk": false,
                   "LauncherBuiltin.home": false, "LauncherBuiltin.applications": false,
                   "LauncherBuiltin.finder": false, "LauncherBuiltin.desktop": false,
                   "LauncherBuiltin.documents": false, "LauncherBuiltin.downloads": false,
                   "LauncherBuiltin.pictures": false, "LauncherBuiltin.music": false,
                   "LauncherBuiltin.icloud": false, "LauncherBuiltin.recents": false}})");
    harness.launch([&] {
      auto& loop = host::core::RunLoop::main();
      loop.advance(1);  // the Time Machine classification arrives
      harness.delegate().showLauncher({500, 700});
      loop.advance(0.5);
      auto root = harness.delegate().launcherPopover;
      ASSERT_TRUE(root && root->popover->window());
      // The frames have to be settled before the label widths below are read.
      root->popover->window()->contentView()->layoutSubtreeIfNeeded();
      int labels = 0;
      for (int row = 0; row < root->tableView->numberOfRows(); ++row) {
        auto cell = std::dynamic_pointer_cast<host::ui::TableCellView>(root->tableView->viewAtColumn(0, row));
        if (!cell || !cell->textField || !root->items[static_cast<std::size_t>(row)].isItem()) continue;
        const auto& label = *cell->textField;
        // The text field keeps a margin on both sides, so the room for glyphs is the frame width
        // less twice that margin. fittedText gives back the unchanged string only if the whole
        // name fits in it.
        const double room = label.frame().width() - 2 * host::ui::TextField::horizontalMargin;
        EXPECT_EQ(host::gfx::fittedText(label.stringValue, label.font, room, label.style.lineBreakMode),
                  label.stringValue)
            << disks << " width " << root->viewController()->preferredContentSize().width;
        ++labels;
      }
      // Guards against a loop that passes because it skipped every row: exactly one volume label
      // must have been measured.
      EXPECT_EQ(labels, 1) << disks;
      root->closeChain();
    });
  }
}

TEST(LauncherRows, HoverColoursPerKindAndAppearance) {
  using host::gfx::NamedColor;
  // kind is empty for manage and separator rows, which stand for no launcher item. category says
  // whether category colours are in use.
  struct Case {
    LauncherRowKind row;
    std::optional<LauncherItemKind> kind;
    bool dark;
    bool category;
    host::gfx::Color expected;
  };
  const auto c = [](host::gfx::Color colour, double alpha) { return colour.withAlphaComponent(alpha); };
  // Without category colours the website and manage rows are both blue, at 0.30 in light and 0.38
  // in dark. With them the colour depends on the kind, and the alpha differs too: the green manage
  // row has 0.28 in light and 0.36 in dark. A separator stays clear even then.
  const Case cases[] = {
      {LauncherRowKind::item, LauncherItemKind::website, false, false, c(host::gfx::Color::systemBlue(), 0.30)},
      {LauncherRowKind::manage, std::nullopt, true, false, c(host::gfx::Color::systemBlue(), 0.38)},
      {LauncherRowKind::item, LauncherItemKind::application, true, true, c(host::gfx::Color::systemGray(), 0.38)},
      {LauncherRowKind::group, LauncherItemKind::folder, false, true, c(host::gfx::Color::systemBlue(), 0.30)},
      {LauncherRowKind::item, LauncherItemKind::file, true, true, c(host::gfx::Color::systemPurple(), 0.36)},
      {LauncherRowKind::manage, std::nullopt, true, true, c(host::gfx::Color::systemGreen(), 0.36)},
      {LauncherRowKind::manage, std::nullopt, false, true, c(host::gfx::Color::systemGreen(), 0.28)},
      {LauncherRowKind::separator, std::nullopt, true, true, host::gfx::Color::clear()},
  };
  for (const auto& x : cases)
    EXPECT_EQ(launcherHoverColour(x.row, x.kind, x.dark, x.category), x.expected)
        << static_cast<int>(x.row) << " dark=" << x.dark << " category=" << x.category;
}

}  // namespace

}  // namespace launcher_popover_controller_test

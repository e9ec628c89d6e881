// Adjust presses inside the open menu, pressed through the program's tap on a panel menu of the test's
// own making: quick buttons, the Finder row's Move to Trash button, items, and a Mail flag view.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/ui/Screen.h"
#include "main/app/VelmoraController.h"
#include "main/finder/MailFlagColourView.h"
#include "main/interception/MenuAdjustTarget.h"
#include "main/menu/FinderContextActionButton.h"
#include "main/menu/MenuAdjuster.h"
#include "main/menu/MenuButtons.h"
#include "main/menu/MenuQuickActionButton.h"
#include "main/menu/PersistentMenu.h"
#include "main/menu/QuickActionsRow.h"
#include "sim/ProgramWindows.h"
#include "support/ProgramHarness.h"

namespace menu_adjust_test {

using host::gfx::Point;
using host::gfx::Rect;
using testing_support::ProgramHarness;
using namespace velmora;

namespace {

const char* kEditor = R"({"apps": [{"kind": "editor", "frontmost": true,
    "windows": [{"title": "Untitled", "frame": [100, 100, 800, 600], "text": "hello"}]}]})";

// Records every action it is sent, with what the controller's Adjust flags were at that moment.
class RecordingTarget final : public host::ui::ActionTarget {
 public:
  // Keeps a reference, so the controller must outlive the target.
  explicit RecordingTarget(VelmoraController& controller) : controller_(controller) {}
  std::vector<std::string> sent;
  // Accepts every action, so a missing record means that the action was not sent.
  bool respondsToAction(std::string_view) const override { return true; }
  // The flags are read here because they are up just while the action runs; a test that looked
  // after the click would find them down again.
  void performAction(std::string_view action, const std::shared_ptr<host::ui::Object>&) override {
    std::string note(action);
    if (controller_.menu->rows().tags->performingCustomisedAdjust()) note += " (customised)";
    if (controller_.menu->rows().finderRow->invokingTrashByAdjust()) note += " (trash by Adjust)";
    sent.push_back(note);
  }

 private:
  VelmoraController& controller_;
};

// A panel menu at (300, 300): a row of Undo, Redo, Copy and Move to Trash buttons, then "Bold" (an
// item with an action), "Dimmed" (disabled) and "More" (a submenu).
struct AdjustMenu {
  // The button and refresh closures keep a pointer to this object, so it must not be copied or
  // moved, and it has to live as long as its menu can be read.
  VelmoraController& controller;
  std::shared_ptr<RecordingTarget> target;
  std::shared_ptr<host::ui::Menu> menu = host::ui::Menu::make();
  std::shared_ptr<MenuQuickActionButton> undo = button("Undo", 4), redo = button("Redo", 36), copy = button("Copy", 68);
  std::shared_ptr<FinderContextActionButton> trash =
      std::make_shared<FinderContextActionButton>("trash", "Move to Trash", Rect{{100, 2}, {28, 28}});
  // Counts refreshes by tool tip. A button that was not refreshed reads as 0.
  std::map<std::string, int> refreshed;

  std::shared_ptr<MenuQuickActionButton> button(const char* toolTip, double x) {
    auto b = std::make_shared<MenuQuickActionButton>(Rect{{x, 2}, {28, 28}});
    b->toolTip = toolTip;
    // The action is built from the tool tip, so Undo sends "pressUndo:", the text the tests look
    // for in the target's record.
    b->action = std::string("press") + toolTip + ":";
    b->refreshState = [this, toolTip] { ++refreshed[toolTip]; };
    return b;
  }

  // Builds the whole menu before showing it, then tells the controller which menu and session are
  // current. Presses are posted through the tap, which needs that to find the menu under the
  // pointer.
  explicit AdjustMenu(VelmoraController& c) : controller(c), target(std::make_shared<RecordingTarget>(c)) {
    auto row = host::ui::MenuItem::make("");
    auto view = std::make_shared<host::ui::View>(Rect{{0, 0}, {200, 32}});
    for (const auto& b : {undo, redo, copy}) {
      b->target = target;
      view->addSubview(b);
    }
    trash->toolTip = "Move to Trash";
    trash->action = "confirmMoveToTrash:";
    trash->target = target;
    view->addSubview(trash);
    row->view = view;
    menu->addItem(row);
    for (const char* title : {"Bold", "Dimmed"}) {
      auto item = host::ui::MenuItem::make(title, std::string("invoke") + title + ":");
      item->target = target;
      menu->addItem(item);
    }
    // With automatic enabling on, the menu would decide for itself, and Dimmed could come back
    // enabled because its target responds to every action.
    menu->autoenablesItems = false;
    // Index 0 is the button row and 1 is Bold, so 2 is Dimmed.
    menu->itemArray()[2]->enabled = false;
    auto more = host::ui::MenuItem::make("More");
    more->setSubmenu(host::ui::Menu::make("More"));
    menu->addItem(more);
    // Events count from the top of the screen and framework points from the bottom, so the place
    // has to be converted.
    auto session = std::make_shared<PersistentMenuSession>(menu, host::ui::frameworkPointFromEventPoint({300, 300}));
    c.menu->menuShown(menu, session);
    session->show();
  }
  // Goes from the view to its window, to the screen and then to event coordinates, the ones a
  // posted press uses. The view must already be in a window, so this works after the menu is
  // shown.
  Point centreOf(const host::ui::View& view) const {
    auto window = view.window();
    const auto rect = window->convertRectToScreen(view.convertRectToView(view.bounds(), nullptr));
    return host::ui::eventPointFromFrameworkPoint({rect.midX(), rect.midY()});
  }
};

// A right click at the point, through the tap, answering whether the editor saw any of it.
bool adjustClick(sim::Desktop& desktop, Point at) {
  // The move comes first and its events are thrown away, so the answer rests on the press and
  // release alone. False means that the tap kept both. No turn of the loop is run here, so work
  // that the press queued is still waiting on return.
  sim::postMouseMove(desktop, at);
  desktop.takeDeliveredEvents();
  sim::postMousePress(desktop, sim::MouseButton::right, 0);
  sim::postMouseRelease(desktop, sim::MouseButton::right);
  bool reached = false;
  for (const auto& e : desktop.takeDeliveredEvents())
    reached |= host::events::isMouseDown(e.type) || host::events::isMouseUp(e.type);
  return reached;
}

// The first word decides, whatever its case and with outer white space removed, and it must match
// in full: "Undone" has no counterpart. A space ends the word but a tab does not, so
// "Undo\tTyping" has none either.
TEST(MenuAdjust, CounterpartsOfUndoAndRedo) {
  struct Case {
    const char* title;
    std::optional<std::string> counterpart;
  } cases[] = {{"Undo", "Redo"},         {" undo Typing\n", "Redo"},     {"REDO", "Undo"},       {"Redo Paste", "Undo"},
               {"Undone", std::nullopt}, {"Undo\tTyping", std::nullopt}, {"Copy", std::nullopt}, {"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(adjustCounterpart(c.title), c.counterpart) << c.title;
}

TEST(MenuAdjust, AQuickButtonRunsInPlaceAndTheRowIsReadAgainFiveTimes) {
  ProgramHarness h(kEditor);
  h.launch([&] {
    auto& c = h.controller();
    auto& loop = host::core::RunLoop::main();
    AdjustMenu m(c);
    EXPECT_FALSE(adjustClick(*h.desktop, m.centreOf(*m.undo)));
    // The action has already been sent although the loop has not run, so a quick button acts
    // inside the press itself.
    EXPECT_EQ(m.target->sent, std::vector<std::string>{"pressUndo:"});
    EXPECT_TRUE(c.menu->isShowingMenu() && c.menu->currentMenu() == m.menu);
    EXPECT_EQ(c.menu->rows().quickActions->keepMenuOpen(), true);
    EXPECT_TRUE(m.undo->isHighlighted());
    // Nothing is read at 0.04 seconds, one read has happened by 0.09, and all five by 0.69. The
    // delay gives the application time to act on the command before its state is read.
    loop.advance(0.04);
    EXPECT_EQ(m.refreshed["Redo"], 0);
    loop.advance(0.05);
    EXPECT_EQ(m.refreshed["Redo"], 1);
    loop.advance(0.6);
    // Redo was enabled already, so nothing ended the series early.
    EXPECT_EQ(m.refreshed["Redo"], 5);
    // Copy is read as often as Redo, so each pass covers the row and not just the counterpart.
    EXPECT_EQ(m.refreshed["Copy"], 5);
    c.menu->dismissMenu();
  });
}

TEST(MenuAdjust, TheSeriesStopsOnceTheCounterpartIsEnabledAndEndsWithTheMenu) {
  ProgramHarness h(kEditor);
  h.launch([&] {
    auto& c = h.controller();
    auto& loop = host::core::RunLoop::main();
    {
      AdjustMenu m(c);
      // The series ends early when the counterpart becomes enabled, so Redo has to start out
      // disabled.
      m.redo->setEnabled(false);
      int probes = 0;
      // Takes the place of the counting closure, so Redo is counted in probes here and Copy's
      // count shows how many passes were made.
      m.redo->refreshState = [&] {
        if (++probes == 2) m.redo->setEnabled(true);
      };
      adjustClick(*h.desktop, m.centreOf(*m.undo));
      loop.advance(1.0);
      EXPECT_EQ(probes, 2) << "the second read found Redo enabled";
      EXPECT_EQ(m.refreshed["Copy"], 2);
      // A title with no counterpart reads all five times, Redo disabled or not.
      m.redo->setEnabled(false);
      // Called directly, since no button here has such a title. Five more reads take Copy from 2
      // to 7.
      c.menu->rows().quickActions->afterAdjustAction(m.menu, "Undone");
      loop.advance(1.0);
      EXPECT_EQ(m.refreshed["Copy"], 7);
      // A dismissed menu is read no more.
      c.menu->rows().quickActions->afterAdjustAction(m.menu, "Copy");
      // Long enough for the first read, which takes Copy from 7 to 8. The count then has to stay
      // at 8 for the second after the menu is dismissed.
      loop.advance(0.1);
      c.menu->dismissMenu();
      loop.advance(1.0);
      EXPECT_EQ(m.refreshed["Copy"], 8);
    }
    // With no menu left (the action closed it) nothing is scheduled.
    c.menu->rows().quickActions->afterAdjustAction(nullptr, "Undo");
    // Gives any read that was scheduled without a menu the time to run.
    loop.advance(1.0);
  });
}

TEST(MenuAdjust, DisabledButtonsItemsAndSubmenusRunNothingButKeepThePress) {
  ProgramHarness h(kEditor);
  h.launch([&] {
    auto& c = h.controller();
    AdjustMenu m(c);
    // A disabled button sends nothing, but its press is still kept from the editor, which would
    // otherwise get a right click through the menu.
    m.undo->setEnabled(false);
    EXPECT_FALSE(adjustClick(*h.desktop, m.centreOf(*m.undo)));
    EXPECT_TRUE(m.target->sent.empty());
    // The rows below the buttons: 32 points of row, then 22 a row, 5 above the first.
    for (const char* title : {"Dimmed", "More"}) {
      // Bold is row 0, so Dimmed is 1 and More is 2. The final 11 aims at the middle of a row:
      // Dimmed is pressed at y 370 and More at 392.
      const double row = std::string(title) == "Dimmed" ? 1 : 2;
      EXPECT_FALSE(adjustClick(*h.desktop, {340, 300 + 5 + 32 + 22 * row + 11})) << title;
    }
    EXPECT_TRUE(m.target->sent.empty());
    EXPECT_TRUE(c.menu->isShowingMenu());
    EXPECT_FALSE(adjustClick(*h.desktop, {340, 300 + 5 + 32 + 11}));
    // The enabled item runs at once, and the note shows that the customised flag was up while it
    // did. The next line checks that it came down again.
    EXPECT_EQ(m.target->sent, std::vector<std::string>{"invokeBold: (customised)"});
    EXPECT_FALSE(c.menu->rows().tags->performingCustomisedAdjust());
    EXPECT_TRUE(c.menu->isShowingMenu());
    c.menu->dismissMenu();
  });
}

TEST(MenuAdjust, MoveToTrashRunsOnlyForTheMenuStillOpen) {
  ProgramHarness h(kEditor);
  h.launch([&] {
    auto& c = h.controller();
    auto& loop = host::core::RunLoop::main();
    AdjustMenu m(c);
    // The lookup is given the menu alone and takes the place from the pointer, so the pointer has
    // to be over the button first.
    sim::postMouseMove(*h.desktop, m.centreOf(*m.trash));
    EXPECT_EQ(trashButtonUnderPointer(m.menu), m.trash);
    EXPECT_FALSE(adjustClick(*h.desktop, m.centreOf(*m.trash)));
    EXPECT_TRUE(m.target->sent.empty()) << "queued, not run inside the tap";
    // Runs the queued action. The menu is still the current one, so it goes through with the trash
    // flag up.
    loop.settle();
    EXPECT_EQ(m.target->sent, std::vector<std::string>{"confirmMoveToTrash: (trash by Adjust)"});
    EXPECT_FALSE(c.menu->rows().finderRow->invokingTrashByAdjust());
    // Queued, then another menu became the current one.
    m.target->sent.clear();
    EXPECT_FALSE(adjustClick(*h.desktop, m.centreOf(*m.trash)));
    // Makes another menu current in the same panel between the press and the queued action. The
    // action finds that its menu is no longer the open one and drops out.
    c.menu->menuShown(host::ui::Menu::make(), c.menu->panel());
    loop.settle();
    EXPECT_TRUE(m.target->sent.empty());
    // Puts the first menu back, so the last press is tested on a current menu and the disabled
    // button is the one thing that differs.
    c.menu->menuShown(m.menu, c.menu->panel());
    // A disabled trash button is no Adjust of its own; the press on the menu is still kept.
    m.trash->setEnabled(false);
    EXPECT_FALSE(adjustClick(*h.desktop, m.centreOf(*m.trash)));
    loop.settle();
    EXPECT_TRUE(m.target->sent.empty());
    c.menu->dismissMenu();
  });
}

// The release is taken out of the row and run by hand, which lets the test dismiss the menu
// between press and release.
TEST(MenuAdjust, APendingMailFlagReleaseDoesNothingOnceTheMenuIsGone) {
  ProgramHarness h(kEditor);
  h.launch([&] {
    auto& c = h.controller();
    auto red = host::ui::MenuItem::make("Red");
    auto view = std::make_shared<MailFlagColourView>(std::vector<MailFlagColourView::Command>{red}, true,
                                                     std::vector<std::optional<host::gfx::Image>>{std::nullopt});
    // The view is in no window, so it needs a frame of its own for the point (12, 18) to fall
    // inside it.
    view->setFrame({{0, 0}, {32, 36}});
    std::vector<bool> chosen;
    view->onChoose = [&](const MailFlagColourView::Command&, bool adjust) { chosen.push_back(adjust); };
    auto menu = host::ui::Menu::make();
    for (bool dismissFirst : {false, true}) {
      // No session is given, because the target is built by hand and nothing is pressed on screen.
      c.menu->menuShown(menu, nullptr);
      MenuAdjustTarget target;
      target.kind = MenuAdjust::menuViews;
      target.view = view;
      target.menu = menu;
      target.viewPoint = {12, 18};
      c.menu->runMenuAdjust(target);
      EXPECT_TRUE(chosen.empty()) << "nothing before the release";
      // Takes the waiting release away from the row; from here on the test decides when it runs.
      auto release = c.menu->rows().mailFlags->takePendingRelease();
      ASSERT_TRUE(release);
      if (dismissFirst) c.menu->dismissMenu();
      release();
      // With the menu open the release chooses once, marked as an Adjust. With the menu dismissed
      // it chooses nothing.
      EXPECT_EQ(chosen, dismissFirst ? std::vector<bool>{} : std::vector<bool>{true}) << dismissFirst;
      chosen.clear();
    }
  });
}

TEST(MenuAdjust, AMiddlePressOnCopyKeepsItsReleaseFromTheApplicationInTheTwoButtonLayout) {
  ProgramHarness h(kEditor);
  h.launch([&] {
    auto& c = h.controller();
    AdjustMenu m(c);
    sim::postMouseMove(*h.desktop, m.centreOf(*m.copy));
    h.desktop->takeDeliveredEvents();
    sim::postMousePress(*h.desktop, sim::MouseButton::middle, 0);
    // Remembers that the press was taken, so the release can be matched to it later.
    EXPECT_TRUE(c.tap->tapMemory.pendingTriggerMouseUp);
    // Moves over the editor's window and closes the menu, so that nothing at the place of the
    // release shows it belongs to the menu. The remembered press alone keeps it from the editor.
    sim::postMouseMove(*h.desktop, {600, 500});
    c.menu->dismissMenu();
    sim::postMouseRelease(*h.desktop, sim::MouseButton::middle);
    EXPECT_FALSE(c.tap->tapMemory.pendingTriggerMouseUp);
    for (const auto& e : h.desktop->takeDeliveredEvents())
      EXPECT_FALSE(host::events::isMouseDown(e.type) || host::events::isMouseUp(e.type)) << e.bundleID;
  });
}

}  // namespace

}  // namespace menu_adjust_test

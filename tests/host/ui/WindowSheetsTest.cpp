/*
 * Checks windows, sheets, alerts, open panels, pull-down menus, stacks and cached drawings against
 * a simulated desktop. Most tests start from a titled key window and then follow one of two paths.
 * Sheet tests queue or give an answer, then settle the main run loop so that the completion
 * handlers run. Tracking tests install scripted steps as the loop's driver before posting a press,
 * because the press returns only after the nested event loop inside it has ended. The run loop,
 * its clock and the cursor stack are shared state, so the order of these calls matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/core/Clock.h"
#include "host/core/RunLoop.h"
#include "host/ui/Alert.h"
#include "host/ui/Control.h"
#include "host/ui/Cursor.h"
#include "host/ui/OpenPanel.h"
#include "host/ui/PopUpButton.h"
#include "host/ui/PopUpMenu.h"
#include "host/ui/StackView.h"
#include "host/ui/Window.h"
#include "support/DesktopFixture.h"

namespace window_sheets_test {

using host::gfx::Point;
using host::gfx::Rect;
using host::gfx::Size;
using host::ui::Event;
using host::ui::EventType;
using host::ui::View;
using host::ui::Window;

namespace {

class WindowSheetsTest : public testing_support::DesktopTest {
 protected:
  // The open panel cases depend on these entries: a directory with an .app name, a plain file and
  // an ordinary folder. Removing or renaming one turns its case into the missing-path case.
  std::string fixtureJSON() const override {
    return R"({"files": [{"path": "/Applications/Tool.app", "dir": true},
                         {"path": "/Users/alex/run.sh", "text": "x", "executable": true},
                         {"path": "/Users/alex/Documents", "dir": true}]})";
  }
  // A titled window with a 300 × 200 content, on screen.
  std::shared_ptr<Window> makeWindow() {
    // The rectangle is the content's, not the frame's; the title bar is added above it.
    auto window = std::make_shared<Window>(Rect{{100, 100}, {300, 200}},
                                           host::ui::WindowStyleMask::titled | host::ui::WindowStyleMask::closable,
                                           host::ui::BackingStoreType::buffered, false);
    window->title = "Main";
    window->setContentView(std::make_shared<View>());
    window->orderFrontRegardless();
    window->makeKeyWindow();
    return window;
  }
  // Runs the script's steps as the run loop's outside input, then stops taking any.
  void drive(std::vector<std::function<void()>> steps) {
    // The position lives on the heap so that copies of the driver share it, and the steps are
    // captured by value because the parameter is gone once this method returns.
    auto next = std::make_shared<std::size_t>(0);
    host::core::RunLoop::main().setDriver([steps, next] {
      if (*next >= steps.size()) return false;
      // The position moves on before the step is called, so a step that turns the loop itself goes
      // on to the next step instead of running again.
      steps[(*next)++]();
      return true;
    });
  }
  void settle() { host::core::RunLoop::main().settle(); }
};

TEST_F(WindowSheetsTest, TitledFrameCentringAndAnimatedFrames) {
  auto window = makeWindow();
  // The title bar adds 28 points to the content's 200 and leaves the bottom-left origin where it
  // was.
  EXPECT_EQ(window->frame(), (Rect{{100, 100}, {300, 228}}));
  EXPECT_EQ(window->contentRectForFrameRect(window->frame()), (Rect{{100, 100}, {300, 200}}));
  window->center();
  const auto visible = host::ui::Screen::main()->visibleFrame;
  EXPECT_DOUBLE_EQ(window->frame().midX(), visible.midX());
  EXPECT_DOUBLE_EQ(window->frame().midY(), visible.midY());
  // An animated change is done at once.
  window->setFrame({{10, 20}, {400, 300}}, true, true);
  EXPECT_EQ(window->frame(), (Rect{{10, 20}, {400, 300}}));
  // Here the rectangle given was the frame's, so the title bar comes off it: 300 - 28 = 272.
  EXPECT_EQ(window->contentView()->frame().size, (Size{400, 272}));
  // Not released when closed: it comes back.
  window->releasedWhenClosed = false;
  window->performClose();
  EXPECT_FALSE(window->isVisible());
  window->makeKeyAndOrderFront();
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->isKeyWindow());
}

TEST_F(WindowSheetsTest, SheetsRunNoLoopAndCompleteLaterInTurn) {
  auto window = makeWindow();
  auto pressed = std::make_shared<testing_support::RecordingTarget>();
  auto button = host::ui::Button::buttonWithTitle("Go", pressed, "invoke:");
  // The button fills the content, so a press let through anywhere in the window would be recorded.
  button->setFrame({{0, 0}, {300, 200}});
  window->contentView()->addSubview(button);
  // Style 0 gives the sheets no title bar, so their frames equal these sizes. The parent's content
  // spans x 100 to 400 with its top at y 300, which puts this sheet at x = 100 + (300 - 100) / 2 =
  // 200 and y = 300 - 50 = 250.
  auto first = std::make_shared<Window>(Rect{{0, 0}, {100, 50}}, 0, host::ui::BackingStoreType::buffered, false);
  auto second = std::make_shared<Window>(Rect{{0, 0}, {80, 40}}, 0, host::ui::BackingStoreType::buffered, false);
  std::vector<long> responses;
  window->beginSheet(first, [&](long r) { responses.push_back(r); });
  // A second sheet waits its turn: it already knows its parent but is not shown until the first
  // has ended.
  window->beginSheet(second, [&](long r) { responses.push_back(r); });
  EXPECT_EQ(window->attachedSheet(), first);
  EXPECT_EQ(second->sheetParent(), window);
  EXPECT_FALSE(second->isVisible());
  // Attached at the top of the content, centred across it, in front of the window.
  EXPECT_EQ(first->frame(), (Rect{{200, 250}, {100, 50}}));
  EXPECT_EQ(Window::orderedWindows().front(), first);
  // The window takes no presses while the sheet is on it.
  moveTo(host::ui::eventPointFromFrameworkPoint({150, 150}));
  // The point (150, 150) is over the button and outside the sheet, which starts at x 200 and y
  // 250. The press is therefore refused by the window, not merely covered by the sheet.
  click();
  EXPECT_TRUE(pressed->senders.empty());

  // Ending a sheet does not call its handler at once; the handler gets the code 7 when the loop
  // next runs, and by then the second sheet has taken its place.
  window->endSheet(first, 7);
  EXPECT_TRUE(responses.empty());
  settle();
  EXPECT_EQ(responses, std::vector<long>{7});
  EXPECT_EQ(window->attachedSheet(), second);
  window->endSheet(second, 3);
  settle();
  EXPECT_EQ(responses, (std::vector<long>{7, 3}));
  EXPECT_EQ(window->attachedSheet(), nullptr);
}

TEST_F(WindowSheetsTest, AlertSheetIsAnsweredAsItAppearsOrStaysOpen) {
  auto window = makeWindow();
  std::vector<int> responses;
  {
    // The alert object goes out of scope while its sheet is still up, so the sheet and its handler
    // must not depend on it.
    host::ui::Alert alert;
    alert.messageText = "Change?";
    alert.addButton("Change");
    alert.addButton("Cancel");
    alert.beginSheetModalForWindow(window, [&](int r) { responses.push_back(r); });
  }
  // No answer pending: it stays open, and a click on its button ends it.
  auto sheet = std::dynamic_pointer_cast<host::ui::AlertWindow>(window->attachedSheet());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(desktop->sheetRecord(*sheet).sheetOn, std::optional<std::string>("Main"));
  // Responses count from 1000 in the order the buttons were added, so Cancel, the second button,
  // answers 1001.
  std::static_pointer_cast<host::ui::Button>(sheet->buttonViews[1])->performClick();
  settle();
  EXPECT_EQ(responses, std::vector<int>{1001});

  // The answer is queued before the sheet begins and names a button by its title. Change is added
  // second this time, so the response is again 1001: the code follows the position, not the title.
  desktop->queueAlertAnswer("Change");
  host::ui::Alert again;
  again.messageText = "Again?";
  again.addButton("Cancel");
  again.addButton("Change");
  again.beginSheetModalForWindow(window, [&](int r) { responses.push_back(r); });
  settle();
  EXPECT_EQ(responses, (std::vector<int>{1001, 1001}));
  EXPECT_EQ(window->attachedSheet(), nullptr);
}

TEST_F(WindowSheetsTest, OpenPanelOffersOnlyWhatItsOptionsAllow) {
  auto window = makeWindow();
  struct Case {
    std::vector<std::string> paths;
    bool folders;
    bool multiple;
    bool chosen;
  };
  const std::vector<Case> cases{
      {{"/Applications/Tool.app"}, false, false, true},                         // a package is a file
      {{"/Users/alex/run.sh"}, false, false, true},                             // a plain file
      {{"/Users/alex/Documents"}, false, false, false},                         // a folder in a files-only panel
      {{"/Users/alex/Documents"}, true, false, true},                           // a folder where folders are taken
      {{"/Users/alex/missing"}, false, false, false},                           // missing
      {{"/Users/alex/../../etc"}, true, false, false},                          // outside the root
      {{"/Users/alex/run.sh", "/Applications/Tool.app"}, false, false, false},  // several, single choice
      {{"/Users/alex/run.sh", "/Applications/Tool.app"}, false, true, true},
  };
  for (const auto& c : cases) {
    auto panel = host::ui::OpenPanel::openPanel();
    panel->canChooseDirectories = c.folders;
    panel->allowsMultipleSelection = c.multiple;
    // The answer has to be waiting before the panel begins, as the panel is answered while the
    // loop settles.
    desktop->queuePanelAnswer(c.paths);
    // Left empty until the handler runs, which tells a handler that was not called from one called
    // with Cancel.
    std::optional<long> response;
    panel->beginSheetModalForWindow(window, [&](long r) { response = r; });
    settle();
    ASSERT_TRUE(response) << c.paths.front();
    EXPECT_EQ(*response, c.chosen ? host::ui::ModalResponse::ok : host::ui::ModalResponse::cancel) << c.paths.front();
    EXPECT_EQ(panel->URLs().size(), c.chosen ? c.paths.size() : 0u);
    // A refused answer ends the panel with Cancel and no URLs, and leaves a failure behind. Taking
    // the failures here also clears them, or the accepted case after a refused one would find the
    // old entry.
    EXPECT_EQ(desktop->takeAlertAnswerFailures().empty(), c.chosen);
  }
  // Without an answer an application-modal panel ends with Cancel.
  auto modal = host::ui::OpenPanel::openPanel();
  EXPECT_EQ(modal->runModal(), host::ui::ModalResponse::cancel);
}

// A view that tracks its own press as a card does: drags and the release until a deadline.
class TrackingView : public View {
 public:
  using View::View;
  void mouseDown(const Event& event) override {
    // The deadline is a fixed moment on the run loop's clock, worked out once, so drags that
    // arrive early do not put it off.
    const double deadline = host::core::Clock::now() + 0.26;
    bool dragging = false;
    for (;;) {
      // Waits for a release or a drag. The wait has a limit until the deadline has passed and none
      // afterwards.
      auto next = event.window->nextEventMatchingMask(host::ui::eventMaskFromType(EventType::leftMouseUp) |
                                                          host::ui::eventMaskFromType(EventType::leftMouseDragged),
                                                      dragging ? std::nullopt : std::optional<double>(deadline));
      if (!next) {
        // With no limit set, an empty result means that no more input is coming, so the loop ends
        // here instead of spinning.
        if (dragging) break;
        log.push_back("deadline");
        dragging = true;
        continue;
      }
      log.push_back(next->type == EventType::leftMouseUp ? "up" : "dragged");
      if (next->type == EventType::leftMouseUp) break;
    }
  }
  // This and the next method write a word that the tracking loop does not, so an event that
  // reached the view by ordinary dispatch would show up in the log.
  void mouseDragged(const Event&) override { log.push_back("delivered"); }
  void mouseUp(const Event&) override { log.push_back("delivered"); }
  std::vector<std::string> log;
};

TEST_F(WindowSheetsTest, NestedTrackingTakesEventsUntilItsDeadline) {
  auto window = makeWindow();
  auto view = std::make_shared<TrackingView>(Rect{{0, 0}, {300, 200}});
  window->contentView()->addSubview(view);
  const auto inside = host::ui::eventPointFromFrameworkPoint({150, 150});
  moveTo(inside);
  auto& loop = host::core::RunLoop::main();
  // A quick drag and release: both are taken off the queue, none delivered.
  drive({[&] {
           sim::postMouseMove(*desktop, {inside.x, inside.y + 2});
         },
         [&] { sim::postMouseRelease(*desktop, sim::MouseButton::left); }});
  // The press returns once mouseDown has left its loop, so the log is complete on the next line.
  sim::postMousePress(*desktop, sim::MouseButton::left, 0);
  EXPECT_EQ(view->log, (std::vector<std::string>{"dragged", "up"}));

  // A press held still: the deadline passes inside a wait.
  view->log.clear();
  // Advancing 0.3 seconds passes the 0.26 second deadline, so the first wait comes back empty and
  // logs it. The release then arrives in the wait without a limit and ends the tracking.
  drive({[&] { loop.advance(0.3); }, [&] { sim::postMouseRelease(*desktop, sim::MouseButton::left); }});
  sim::postMousePress(*desktop, sim::MouseButton::left, 0);
  // Drops the steps, which refer to locals of this test.
  loop.setDriver(nullptr);
  EXPECT_EQ(view->log, (std::vector<std::string>{"deadline", "up"}));
}

TEST_F(WindowSheetsTest, PullDownSendsTheItemsOwnActionAndKeepsItsTitle) {
  auto window = makeWindow();
  // The last argument makes this a pull-down, whose item 0 supplies the title shown on the button.
  auto pullDown = std::make_shared<host::ui::PopUpButton>(Rect{{10, 10}, {200, 21}}, true);
  auto target = std::make_shared<testing_support::RecordingTarget>();
  pullDown->addItemWithTitle("Mail");
  for (const char* title : {"First", "Second"}) {
    auto item = host::ui::MenuItem::make(title, "invoke:");
    item->target = target;
    pullDown->menu()->addItem(item);
  }
  // The mark is put on an item that is not chosen below, to show that a choice in a pull-down does
  // not move it.
  pullDown->itemAtIndex(2)->state = host::ui::ControlStateValue::on;
  window->contentView()->addSubview(pullDown);
  // The button's left edge is at 100 + 10 = 110 on screen and it spans y 110 to 131, so this point
  // lies on that edge, which counts as inside.
  moveTo(host::ui::eventPointFromFrameworkPoint({110, 120}));
  // Releasing the mouse leaves the menu open; the second step then makes the choice that lets the
  // press below return.
  drive({[&] { sim::postMouseRelease(*desktop, sim::MouseButton::left); },
         [&] {
           auto open = host::ui::openPopUp();
           // A failed assertion leaves just this step, not the test; the count of senders checked
           // after the press would then fail too.
           ASSERT_TRUE(open);
           // The first item is the title, not a choice.
           EXPECT_TRUE(open->menu->itemArray()[0]->hidden);
           host::ui::choosePopUpItem(open->menu->itemArray()[1]);
         }});
  sim::postMousePress(*desktop, sim::MouseButton::left, 0);
  host::core::RunLoop::main().setDriver(nullptr);
  ASSERT_EQ(target->senders.size(), 1u);
  EXPECT_EQ(target->senders[0], pullDown->itemAtIndex(1));
  EXPECT_EQ(pullDown->displayedTitle(), "Mail");
  // The title item is hidden only while the menu is open.
  EXPECT_FALSE(pullDown->itemAtIndex(0)->hidden);
  EXPECT_EQ(pullDown->itemAtIndex(2)->state, host::ui::ControlStateValue::on);
}

TEST_F(WindowSheetsTest, StackSpacingEqualWidthsInsertionAndHiddenViews) {
  auto stack = std::make_shared<host::ui::StackView>();
  stack->spacing = 10;
  stack->distribution = host::ui::StackViewDistribution::fillEqually;
  auto a = host::ui::Button::buttonWithTitle("A", {}, {});
  auto b = host::ui::Button::buttonWithTitle("Longer title", {}, {});
  auto c = host::ui::Button::buttonWithTitle("C", {}, {});
  stack->addArrangedSubview(a);
  stack->addArrangedSubview(c);
  stack->insertArrangedSubview(b, 1);
  EXPECT_EQ(stack->arrangedSubviews(), (std::vector<std::shared_ptr<View>>{a, b, c}));
  stack->setCustomSpacing(20, a);
  const double widest = b->intrinsicContentSize().width;
  // Each view takes the widest one's width, and the gaps are the custom 20 after the first view
  // plus the usual 10 after the second.
  EXPECT_DOUBLE_EQ(stack->fittingSize().width, 3 * widest + 30);
  stack->setFrame({{0, 0}, stack->fittingSize()});
  stack->layoutSubtreeIfNeeded();
  EXPECT_DOUBLE_EQ(b->frame().minX(), widest + 20);
  EXPECT_DOUBLE_EQ(c->frame().width(), widest);
  // A hidden view and its spacing drop out.
  b->setHidden(true);
  // With the middle view hidden, its width and the 10 after it go, while the first view's custom
  // 20 stays. The common width is now that of the wider of the two short buttons.
  EXPECT_DOUBLE_EQ(stack->fittingSize().width,
                   2 * std::max(a->intrinsicContentSize().width, c->intrinsicContentSize().width) + 20);
  stack->removeArrangedSubview(a);
  // Removing a view also forgets its custom spacing, so the stack's own value comes back.
  EXPECT_DOUBLE_EQ(stack->customSpacingAfterView(a), 10);
}

TEST_F(WindowSheetsTest, ClicksWithoutThePointerAnimationsAndTheCursorStack) {
  auto target = std::make_shared<testing_support::RecordingTarget>();
  auto radio = host::ui::Button::radioButtonWithTitle("One", target, "invoke:");
  radio->performClick();
  // A second click on a radio button leaves it on but still sends the action.
  radio->performClick();
  EXPECT_EQ(radio->state, host::ui::ControlStateValue::on);
  auto toggle = std::make_shared<host::ui::Switch>();
  toggle->controlSize = host::ui::ControlSize::small;
  toggle->target = target;
  toggle->action = "invoke:";
  toggle->performClick();
  EXPECT_EQ(toggle->state, host::ui::ControlStateValue::on);
  toggle->setEnabled(false);
  toggle->performClick();
  EXPECT_EQ(toggle->state, host::ui::ControlStateValue::on);
  // Two sends from the radio button and one from the switch; the click on the disabled switch
  // sends nothing.
  EXPECT_EQ(target->senders.size(), 3u);
  EXPECT_EQ(toggle->intrinsicContentSize(), (Size{32, 18}));

  View view;
  view.layer.addAnimation({"position.y", 10, 20, 0.12}, "sectionShift");
  EXPECT_EQ(view.layer.animationKeys(), std::vector<std::string>{"sectionShift"});
  // Advancing the clock by exactly the animation's duration is enough to finish and remove it.
  host::core::RunLoop::main().advance(0.12);
  EXPECT_FALSE(view.layer.animationForKey("sectionShift"));

  host::ui::Cursor::closedHand().push();
  EXPECT_EQ(host::ui::Cursor::pushedCursors(), std::vector<host::ui::Cursor>{host::ui::Cursor::closedHand()});
  host::ui::Cursor::pop();
  // One pop more than there were pushes: popping an empty stack does nothing.
  host::ui::Cursor::pop();
  EXPECT_TRUE(host::ui::Cursor::pushedCursors().empty());
}

TEST_F(WindowSheetsTest, ACachedDisplayKeepsTheDrawingOfItsMoment) {
  auto window = makeWindow();
  auto box = std::make_shared<View>(Rect{{10, 10}, {40, 20}});
  box->wantsLayer = true;
  box->layer.backgroundColor = host::gfx::Color::systemBlue();
  window->contentView()->addSubview(box);
  auto image = box->cacheDisplayInRect(box->bounds());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size, (Size{40, 20}));
  // Changed after the capture, so the image must hold recorded drawing rather than look at the
  // layer again.
  box->layer.backgroundColor = host::gfx::Color::systemRed();
  const auto drawing = host::gfx::drawingOfImage(*image, false);
  ASSERT_FALSE(drawing.empty());
  EXPECT_EQ(drawing.front().color, host::gfx::Color::systemBlue());
  // The rectangle lies wholly outside the 40 by 20 bounds, which gives no image rather than an
  // empty one.
  EXPECT_FALSE(box->cacheDisplayInRect({{50, 50}, {10, 10}}));
}

}  // namespace

}  // namespace window_sheets_test

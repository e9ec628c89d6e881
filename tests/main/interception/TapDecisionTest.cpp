// The tap's decision, one row a case: the event, what differs from a quiet desktop (the tap's memory of
// the button, the settings and the menu, the answers of the world), and what comes out: the verdict,
// the effects in order, the questions asked in order, and what the memory keeps.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "main/interception/TapDecision.h"

namespace tap_decision_test {

using namespace velmora;
using host::events::EventType;
using host::gfx::Point;

namespace {

// Answers from the row, and a record of every question asked, in order.
class FakeReads final : public TapReads {
 public:
  // Every answer starts as no, which is the quiet desktop; a row turns on just the answers its
  // case depends on.
  bool ignores = false, menuBar = false, screenshot = false, dock = false, copyButton = false, launcher = false,
       suppressLauncher = false, rightGesture = false, game = false, launcherSpot = false, windowSpot = false;
  // With this default a plain right press on the quiet desktop becomes the trigger and gives
  // hold(ownFirst) and present(0).
  AppMenuBehaviour behaviour = AppMenuBehaviour::velmoraFirst;
  MenuAdjust menuAdjust = MenuAdjust::none;
  WindowAdjustPress windowPress = WindowAdjustPress::passes;
  // Names of the questions joined by spaces, compared as a whole with the row's text. A question
  // that is added, dropped, repeated or moved makes the row fail, so the rows also fix how early a
  // decision stops asking.
  std::string asked;

  bool ignoresPoint(Point) override { return note("ignores", ignores); }
  bool isOverMenuBar(Point) override { return note("menubar", menuBar); }
  bool isScreenshotInterfaceAt(Point) override { return note("screenshot", screenshot); }
  bool isDockAt(Point) override { return note("dock", dock); }
  AppMenuBehaviour behaviourAt(Point) override {
    // The answer is an enum and cannot go through note(), so this records the name and drops the
    // returned bool. The same is done for menuAdjustAt and planWindowAdjustPress.
    note("behaviour", true);
    return behaviour;
  }
  bool isCopyButtonUnderPointer() override { return note("copy", copyButton); }
  bool isPointerInsideLauncher() override { return note("launcher", launcher); }
  bool suppressesLauncherTriggerAtPointer() override { return note("suppress", suppressLauncher); }
  bool takesRightButtonGesture() override { return note("gesture", rightGesture); }
  bool isFrontmostApplicationGame() override { return note("game", game); }
  bool isLauncherTriggerSpot(Point) override { return note("spot", launcherSpot); }
  MenuAdjust menuAdjustAt(Point) override {
    note("menuadjust", true);
    return menuAdjust;
  }
  bool isWindowAdjustSpot(Point) override { return note("windowspot", windowSpot); }
  WindowAdjustPress planWindowAdjustPress(Point) override {
    note("plan", true);
    return windowPress;
  }

 private:
  // Records first and hands the answer back, so an override can do both in one expression. The
  // first name gets no leading space, and a decision that asks nothing leaves the text empty.
  bool note(const char* name, bool answer) {
    asked += asked.empty() ? name : std::string(" ") + name;
    return answer;
  }
};

// The whole starting state of one case. It must be built anew for each run, because a decision
// changes the memory in place and the reads keep adding to their record.
struct Given {
  TapMemory memory;
  TapContext context;
  FakeReads reads;
};

// Turns the effects into the text a row expects, in the order they were decided, such as
// "cancelLauncherHold hold(ownFirst) present(0)". Only the parameters printed here are compared,
// so an effect that gains a parameter needs it added to its case.
std::string describe(const std::vector<TapEffect>& effects) {
  std::ostringstream out;
  for (const auto& e : effects) {
    // A space goes in only once something has been written, so no effects give an empty string.
    if (out.tellp() > 0) out << ' ';
    switch (e.kind) {
      case TapEffect::Kind::cancelMenuHold:
        out << "cancelMenuHold";
        break;
      case TapEffect::Kind::cancelLauncherHold:
        out << "cancelLauncherHold";
        break;
      case TapEffect::Kind::dismissMenu:
        out << "dismiss";
        break;
      case TapEffect::Kind::startMenuHold:
        // The last branch takes every hold that is not one of the first two, so a further kind of
        // hold would be printed as threeButtonNativeFirst until it gets its own name here.
        out << (e.hold == TapHold::ownFirst               ? "hold(ownFirst)"
                : e.hold == TapHold::twoButtonNativeFirst ? "hold(twoButtonNativeFirst)"
                                                          : "hold(threeButtonNativeFirst)");
        break;
      case TapEffect::Kind::closeNativeMenu:
        out << "closeNative";
        break;
      case TapEffect::Kind::presentMenu:
        // The delay is printed in the stream's default format: 0 appears as "0" and 0.03 as
        // "0.03", which is how the rows spell them.
        out << "present(" << e.delay << ")";
        break;
      case TapEffect::Kind::openNativeMenu:
        out << "openNative(" << e.delay << ")";
        break;
      case TapEffect::Kind::releaseMailFlag:
        out << "releaseMailFlag";
        break;
      case TapEffect::Kind::copyToSavedCopies:
        out << "copyToSavedCopies";
        break;
      case TapEffect::Kind::finishWindowDrag:
        // Tells apart the two ways a drag is ended: by a new press, which supplies its own
        // location, and by a missing proxy, where no event is passed along.
        out << (e.withEvent ? "finishDrag(event)" : "finishDrag");
        break;
      case TapEffect::Kind::advanceWindowDrag:
        out << "advanceDrag";
        break;
      case TapEffect::Kind::releaseWindowDrag:
        out << "releaseDrag";
        break;
      case TapEffect::Kind::startWindowDrag:
        out << "startDrag";
        break;
      case TapEffect::Kind::showLauncherAfterOptionClick:
        out << "showLauncher";
        break;
      case TapEffect::Kind::startLauncherHold:
        out << "launcherHold";
        break;
      case TapEffect::Kind::runMenuAdjust:
        // Printed as the enumerator's number, so the rows hold numbers too: quickButton appears as
        // 2 and menuItem as 4. Renumbering the enum breaks those rows.
        out << "menuAdjust(" << static_cast<int>(e.menuAdjust) << ")";
        break;
      case TapEffect::Kind::windowAdjust:
        // The number is that of the action, not of the planned press: a zoom press shows as 1,
        // restoreFrame as 2 and commandClick as 4.
        out << "windowAdjust(" << static_cast<int>(e.windowAction) << ")";
        break;
    }
  }
  return out.str();
}

// Writes the memory as text so that a failing row shows which field differs. Whether the memories
// really match is settled by the separate comparison with ==.
std::string describe(const TapMemory& m) {
  std::ostringstream out;
  // Copied into an ordered map so that two equal memories give the same text, whatever order the
  // container yields its entries in. The two button sets are sorted for the same reason.
  const std::map<std::int64_t, bool> passthrough(m.pointerGesturePassthrough.gestures.begin(),
                                                 m.pointerGesturePassthrough.gestures.end());
  const std::set<std::int64_t> menuBar(m.menuBarPassthroughButtons.begin(), m.menuBarPassthroughButtons.end());
  out << "passthrough={";
  for (const auto& [button, passes] : passthrough) out << ' ' << button << ':' << (passes ? "true" : "false");
  out << " } menuBar={";
  for (const auto button : menuBar) out << ' ' << button;
  // Flags print as 0 or 1, and the trigger as flag and button together: "trigger=1/2" means that
  // the release of button 2 is awaited, "trigger=0/none" that none is.
  out << " } trigger=" << m.pendingTriggerMouseUp << "/"
      << (m.pendingTriggerButton ? std::to_string(*m.pendingTriggerButton) : "none")
      << " savedCopy=" << m.pendingSavedCopyOptionMouseUp << " adjust=" << m.pendingAdjustMenuMouseUp
      << " launcherClick=" << m.suppressLauncherOptionClickUntilMouseUp
      << " nativeFirstUp=" << m.suppressMacOSFirstMouseUp << " nativeOpen=" << m.nativeContextMenuMayBeOpen
      << " synthetic=" << m.nativeContextSyntheticEventsRemaining << " discardDrag=" << m.discardCancelledWindowDrag
      << " swallowAdjust=" << m.swallowAdjustMouseUp << " withheld={";
  for (const auto button : std::set<std::int64_t>(m.withheldPresses.begin(), m.withheldPresses.end()))
    out << ' ' << button;
  out << " }";
  return out.str();
}

// A button's pass-through decision, as a row gives or expects it.
void setPassthrough(TapMemory& m, std::int64_t button, bool passes) { m.pointerGesturePassthrough.set(button, passes); }
// Removing is not the same as setting false. No entry means no press is remembered, so an event
// may be judged where it lands; false means the press was judged and does not pass on that ground.
void clearPassthrough(TapMemory& m, std::int64_t button) { m.pointerGesturePassthrough.remove(button); }
// A press the tap swallowed, whose drags and release no application may get.
void withhold(TapMemory& m, std::int64_t button) { m.withheldPresses.insert(button); }

// Puts every event at (300, 300), so a row that needs a distance sets the other end, such as the
// start of a hold or a drag.
TapEvent at300(EventType type, host::events::EventFlags flags = 0) {
  // The button follows from the type, 0 for left and 1 for right, and everything else counts as
  // the middle button, 2. Rows use the same numbers in the memory.
  const std::int64_t button =
      type == EventType::leftMouseDown || type == EventType::leftMouseUp || type == EventType::leftMouseDragged ? 0
      : type == EventType::rightMouseDown || type == EventType::rightMouseUp || type == EventType::rightMouseDragged
          ? 1
          : 2;
  return {type, button, {300, 300}, flags};
}

// Defined above kRows because the rows copy these events, and objects at namespace scope in one
// source file are initialised in the order they are written.
const TapEvent leftDown = at300(EventType::leftMouseDown), leftUp = at300(EventType::leftMouseUp),
               leftDrag = at300(EventType::leftMouseDragged), rightDown = at300(EventType::rightMouseDown),
               rightUp = at300(EventType::rightMouseUp), rightDrag = at300(EventType::rightMouseDragged),
               middleDown = at300(EventType::otherMouseDown), middleUp = at300(EventType::otherMouseUp);
constexpr auto kOption = host::events::kFlagOption, kControl = host::events::kFlagControl;

// One case: given sets up the state, then verdict, effects and asked are what the decision must
// return or leave behind. The event is handed over unchanged, and the name is printed when a check
// fails.
struct Row {
  const char* name;
  TapEvent event;
  std::function<void(Given&)> given;
  TapVerdict verdict;
  const char* effects;
  const char* asked;
  // Applied to a copy of the memory as given left it, not to a fresh one. It therefore states only
  // what the decision changes, and every mark it doesn't mention must come out untouched.
  std::function<void(TapMemory&)> remembers;
};

constexpr auto pass = TapVerdict::pass, swallow = TapVerdict::swallow;
const auto quiet = [](Given&) {};
// For a decision that must leave the memory exactly as it found it.
const auto asBefore = [](TapMemory&) {};
constexpr auto velmoraOnly = AppMenuBehaviour::velmoraOnly, macOSFirst = AppMenuBehaviour::macOSFirst,
               macOSOnly = AppMenuBehaviour::macOSOnly;

// Neighbouring rows often tell one gesture, press, drags and release, but they share no state. A
// row for a drag or a release has to put back what its press would have remembered, so rows can be
// moved or run singly.
const Row kRows[] = {
    // The pass-through decision, taken at the press and kept until the release.
    {"a right press over an ignored application passes, is remembered and closes the menu", rightDown,
     [](Given& g) { g.reads.ignores = true, g.context.menuShowing = true; }, pass,
     "cancelLauncherHold cancelMenuHold dismiss", "ignores", [](TapMemory& m) { setPassthrough(m, 1, true); }},
    {"its drags pass on the press's decision without a question", rightDrag,
     [](Given& g) { setPassthrough(g.memory, 1, true); }, pass, "", "", asBefore},
    {"its release passes on it too and forgets it", rightUp, [](Given& g) { setPassthrough(g.memory, 1, true); }, pass,
     "", "", [](TapMemory& m) { clearPassthrough(m, 1); }},
    {"a trigger press leaves what the other buttons' presses decided", rightDown,
     [](Given& g) {
       // The two other buttons get opposite decisions, and button 0 a menu bar mark as well. None
       // of them appears in the expectation, so a right press that touched another button's entry
       // would be noticed.
       setPassthrough(g.memory, 0, true), setPassthrough(g.memory, 2, false);
       g.memory.menuBarPassthroughButtons.insert(0);
     },
     swallow, "cancelLauncherHold hold(ownFirst) present(0)",
     "ignores menubar gesture screenshot dock launcher behaviour menuadjust windowspot",
     [](TapMemory& m) {
       // What a swallowed trigger press leaves: the press is withheld from applications, its
       // pass-through decision is false, and the release of button 1 is awaited as the trigger's.
       withhold(m, 1), setPassthrough(m, 1, false), m.pendingTriggerMouseUp = true, m.pendingTriggerButton = 1;
     }},
    {"a left release with no press remembered is judged where it lands, and nothing is kept", leftUp,
     [](Given& g) { g.reads.ignores = true; }, pass, "", "ignores", asBefore},
    {"a left drag with no press remembered is judged and remembered", leftDrag,
     [](Given& g) { g.context.launcherMode = OstrelTriggerMode::optionClick; }, pass, "", "ignores",
     [](TapMemory& m) { setPassthrough(m, 0, false); }},
    {"with the own menu off a right press passes unjudged and is remembered as passing", rightDown,
     [](Given& g) { g.context.menuEnabled = false; }, pass, "cancelLauncherHold cancelMenuHold", "",
     [](TapMemory& m) { setPassthrough(m, 1, true); }},
    {"with the own menu off a right drag passes and is remembered as passing", rightDrag,
     [](Given& g) { g.context.menuEnabled = false, setPassthrough(g.memory, 1, false); }, pass, "", "",
     [](TapMemory& m) { setPassthrough(m, 1, true); }},
    {"with the own menu off a middle release passes and forgets its press", middleUp,
     [](Given& g) { g.context.menuEnabled = false, setPassthrough(g.memory, 2, false); }, pass, "", "",
     [](TapMemory& m) { clearPassthrough(m, 2); }},
    {"with the own menu off the left press is still judged", leftDown,
     [](Given& g) { g.context.menuEnabled = false, g.reads.ignores = true; }, pass, "cancelLauncherHold cancelMenuHold",
     "ignores", [](TapMemory& m) { setPassthrough(m, 0, true); }},

    // A new press forgets what its own button's last press left waiting.
    {"a right press forgets the Adjust releases, the native-first release and its trigger release", rightDown,
     [](Given& g) {
       // Makes the press end at the first question. The leftovers must be gone all the same, so
       // forgetting them cannot wait until a later rule takes the press.
       g.reads.ignores = true;
       g.memory.pendingAdjustMenuMouseUp = g.memory.suppressMacOSFirstMouseUp = g.memory.pendingTriggerMouseUp = true;
       g.memory.swallowAdjustMouseUp = true;
       g.memory.pendingTriggerButton = 1;
       // Belongs to the left button's Option-Copy press. It is set here but absent from the resets
       // below, so a right press must leave it standing.
       g.memory.pendingSavedCopyOptionMouseUp = true;
       withhold(g.memory, 1);
     },
     pass, "cancelLauncherHold cancelMenuHold", "ignores",
     [](TapMemory& m) {
       // Each mark listed here would otherwise outlive its gesture and swallow the release of this
       // new press, which the application is being given.
       setPassthrough(m, 1, true),
           m.pendingAdjustMenuMouseUp = m.suppressMacOSFirstMouseUp = m.pendingTriggerMouseUp = false,
           m.pendingTriggerButton.reset(), m.swallowAdjustMouseUp = false, m.withheldPresses.erase(1);
     }},
    {"a middle press leaves what the right button's press left", middleDown,
     [](Given& g) {
       // The same leftovers as in the row before, but the press is the middle button's. The
       // awaited trigger is button 1, so nothing is forgotten and only button 2's decision is
       // added.
       g.reads.ignores = true, g.memory.pendingAdjustMenuMouseUp = g.memory.pendingTriggerMouseUp = true,
       g.memory.pendingTriggerButton = 1;
     },
     pass, "cancelLauncherHold cancelMenuHold", "ignores", [](TapMemory& m) { setPassthrough(m, 2, true); }},
    {"a left press forgets the Option-Copy release, the launcher click and a native menu", leftDown,
     [](Given& g) {
       // The counterpart for the left button: the marks its own last press left are dropped, and
       // so is the note that a native menu may be open.
       g.reads.ignores = true,
       g.memory.pendingSavedCopyOptionMouseUp = g.memory.suppressLauncherOptionClickUntilMouseUp = true,
       g.memory.nativeContextMenuMayBeOpen = true;
     },
     pass, "cancelLauncherHold cancelMenuHold", "ignores",
     [](TapMemory& m) {
       setPassthrough(m, 0, true), m.pendingSavedCopyOptionMouseUp = m.suppressLauncherOptionClickUntilMouseUp = false,
                                   m.nativeContextMenuMayBeOpen = false;
     }},

    // Places that keep their own clicks.
    {"a right press over the menu bar passes and closes the menu", rightDown,
     [](Given& g) { g.reads.menuBar = true, g.context.menuShowing = true; }, pass,
     "cancelLauncherHold cancelMenuHold dismiss", "ignores menubar",
     [](TapMemory& m) { setPassthrough(m, 1, false), m.menuBarPassthroughButtons.insert(1); }},
    {"the release of a press begun over the menu bar passes wherever it lands", rightUp,
     [](Given& g) { setPassthrough(g.memory, 1, false), g.memory.menuBarPassthroughButtons.insert(1); }, pass, "", "",
     [](TapMemory& m) { clearPassthrough(m, 1), m.menuBarPassthroughButtons.erase(1); }},
    {"a settings pop-up that takes the right button gets its press", rightDown,
     [](Given& g) { g.reads.rightGesture = true; }, pass, "cancelLauncherHold cancelMenuHold",
     "ignores menubar gesture", [](TapMemory& m) { setPassthrough(m, 1, false); }},
    {"a right press over the Dock passes and closes the menu", rightDown,
     [](Given& g) { g.reads.dock = true, g.context.menuShowing = true; }, pass, "dismiss",
     "ignores menubar gesture screenshot dock", [](TapMemory& m) { setPassthrough(m, 1, false); }},
    {"a right release inside an open launcher passes", rightUp,
     [](Given& g) { g.reads.launcher = true, setPassthrough(g.memory, 1, false); }, pass, "",
     "gesture screenshot dock launcher", [](TapMemory& m) { clearPassthrough(m, 1); }},

    // The Saved Copies panel takes its own presses, before the launcher and the menu's buttons are asked.
    {"a left press over the Saved Copies panel passes and ends both holds", leftDown,
     [](Given& g) { g.context.pointerInSavedCopiesPanel = true, g.context.menuShowing = true; }, pass,
     "cancelMenuHold cancelLauncherHold", "ignores menubar", [](TapMemory& m) { setPassthrough(m, 0, false); }},
    {"an Option press on Copy while the pointer is over the panel reaches the panel",
     at300(EventType::leftMouseDown, kOption),
     [](Given& g) { g.context.pointerInSavedCopiesPanel = g.context.menuShowing = true, g.reads.copyButton = true; },
     pass, "cancelMenuHold cancelLauncherHold", "ignores menubar", [](TapMemory& m) { setPassthrough(m, 0, false); }},
    {"a right press over the panel passes even where a launcher reports the pointer", rightDown,
     [](Given& g) { g.context.pointerInSavedCopiesPanel = true, g.reads.launcher = true; }, pass,
     "cancelMenuHold cancelLauncherHold", "ignores menubar gesture screenshot dock",
     [](TapMemory& m) { setPassthrough(m, 1, false); }},
    {"a middle release over the panel passes too", middleUp,
     [](Given& g) { g.context.pointerInSavedCopiesPanel = true, setPassthrough(g.memory, 2, false); }, pass,
     "cancelMenuHold cancelLauncherHold", "", [](TapMemory& m) { clearPassthrough(m, 2); }},
    {"a right press over the Dock passes before the panel is looked at", rightDown,
     [](Given& g) { g.context.pointerInSavedCopiesPanel = g.reads.dock = true; }, pass, "",
     "ignores menubar gesture screenshot dock", [](TapMemory& m) { setPassthrough(m, 1, false); }},

    // The program's own counted clicks.
    {"a counted right press passes, is counted off and is no new press", rightDown,
     [](Given& g) { g.memory.nativeContextSyntheticEventsRemaining = 2, g.memory.pendingAdjustMenuMouseUp = true; },
     pass, "", "ignores",
     [](TapMemory& m) { setPassthrough(m, 1, false), m.nativeContextSyntheticEventsRemaining = 1; }},
    {"a counted right press over the menu bar is counted off too, and begins no menu bar press", rightDown,
     [](Given& g) { g.memory.nativeContextSyntheticEventsRemaining = 3, g.reads.menuBar = true; }, pass, "", "ignores",
     [](TapMemory& m) { setPassthrough(m, 1, false), m.nativeContextSyntheticEventsRemaining = 2; }},
    {"a counted right release passed for an ignored application is counted off too", rightUp,
     [](Given& g) { g.memory.nativeContextSyntheticEventsRemaining = 1, setPassthrough(g.memory, 1, true); }, pass, "",
     "", [](TapMemory& m) { clearPassthrough(m, 1), m.nativeContextSyntheticEventsRemaining = 0; }},
    {"a counted right release passes while the user's press is withheld, which stays so", rightUp,
     [](Given& g) {
       // The release belongs to the program's own counted click, while the withheld mark belongs
       // to the user's press. Counting goes from 1 to 0 and the mark stays; without it the user's
       // real release would later pass although its press never did.
       g.memory.nativeContextSyntheticEventsRemaining = 1, setPassthrough(g.memory, 1, false), withhold(g.memory, 1);
     },
     pass, "", "", [](TapMemory& m) { clearPassthrough(m, 1), m.nativeContextSyntheticEventsRemaining = 0; }},

    // The panel menu and its buttons.
    {"a left press outside the panel menu closes it, with its Adjust release, and reaches the application", leftDown,
     [](Given& g) { g.context.menuShowing = g.context.panelOpen = g.memory.pendingAdjustMenuMouseUp = true; }, pass,
     "dismiss launcherHold", "ignores menubar launcher suppress launcher game",
     [](TapMemory& m) { setPassthrough(m, 0, false), m.pendingAdjustMenuMouseUp = false; }},
    {"a left press outside the panel menu while the pointer is in the launcher keeps the menu", leftDown,
     [](Given& g) { g.context.menuShowing = g.context.panelOpen = true, g.reads.launcher = true; }, pass, "",
     "ignores menubar launcher suppress launcher", [](TapMemory& m) { setPassthrough(m, 0, false); }},
    {"a left press on the panel menu goes to the menu", leftDown,
     [](Given& g) { g.context.menuShowing = g.context.panelOpen = g.context.pointerInPanel = true; }, pass,
     "cancelLauncherHold", "ignores menubar suppress", [](TapMemory& m) { setPassthrough(m, 0, false); }},
    {"an Option press on the menu's Copy button is swallowed", at300(EventType::leftMouseDown, kOption),
     [](Given& g) {
       // Copy is asked about before the launcher's gate, and a yes ends the matter: "suppress" and
       // "launcher" are missing from the questions. The same press without Option goes to the
       // menu.
       g.context.menuShowing = g.context.panelOpen = g.context.pointerInPanel = true, g.reads.copyButton = true;
     },
     swallow, "cancelLauncherHold copyToSavedCopies", "ignores menubar copy",
     [](TapMemory& m) { withhold(m, 0), setPassthrough(m, 0, false), m.pendingSavedCopyOptionMouseUp = true; }},
    {"its drags are swallowed", leftDrag,
     [](Given& g) { setPassthrough(g.memory, 0, false), g.memory.pendingSavedCopyOptionMouseUp = true; }, swallow, "",
     "", asBefore},
    {"and so is its release, which ends it", leftUp,
     [](Given& g) { setPassthrough(g.memory, 0, false), g.memory.pendingSavedCopyOptionMouseUp = true; }, swallow,
     "cancelLauncherHold", "", [](TapMemory& m) { clearPassthrough(m, 0), m.pendingSavedCopyOptionMouseUp = false; }},
    {"a middle press on the menu's Copy button is swallowed and its release awaited", middleDown,
     [](Given& g) { g.context.menuShowing = true, g.reads.copyButton = true; }, swallow,
     "cancelLauncherHold copyToSavedCopies", "ignores menubar behaviour copy",
     [](TapMemory& m) {
       // A middle press is noted as an awaited trigger release of button 2, not with the
       // Option-Copy mark, which is for the left button. The rows for the middle release further
       // down start from this state.
       withhold(m, 2), setPassthrough(m, 2, false), m.pendingTriggerMouseUp = true, m.pendingTriggerButton = 2;
     }},
    {"a right press over the open menu with nothing to run there is swallowed and its release awaited", rightDown,
     [](Given& g) {
       // The pointer is on the panel but nothing there can be run, so no menuAdjust effect comes
       // out. The press is kept from the application all the same, and its release with it.
       g.context.menuShowing = g.context.panelOpen = g.context.pointerInPanel = true;
       g.reads.menuAdjust = MenuAdjust::overMenu;
     },
     swallow, "cancelLauncherHold", "ignores menubar gesture screenshot dock launcher behaviour menuadjust",
     [](TapMemory& m) { withhold(m, 1), setPassthrough(m, 1, false), m.pendingAdjustMenuMouseUp = true; }},
    {"with the menu dismissed before it, the release of an Adjust press is still kept from the application",
     rightUp, [](Given& g) { setPassthrough(g.memory, 1, false), withhold(g.memory, 1); }, swallow, "cancelMenuHold",
     "gesture screenshot dock launcher behaviour",
     [](TapMemory& m) { clearPassthrough(m, 1), m.withheldPresses.erase(1); }},
    {"and so is a withheld press's release over the Dock, which keeps its trigger release awaited", rightUp,
     [](Given& g) {
       // The Dock lets a right press through, but this release's press was withheld, and that
       // decides: the application must not get a release without its press.
       setPassthrough(g.memory, 1, false), withhold(g.memory, 1), g.reads.dock = true;
       // The decision stops at the Dock question, before the trigger's release is looked at, so
       // both of these marks are still set afterwards. The next right press clears them.
       g.memory.pendingTriggerMouseUp = true, g.memory.pendingTriggerButton = 1;
     },
     swallow, "", "gesture screenshot dock",
     [](TapMemory& m) { clearPassthrough(m, 1), m.withheldPresses.erase(1); }},
    {"that release is swallowed and lets a pending Mail flag release run", rightUp,
     [](Given& g) { setPassthrough(g.memory, 1, false), g.memory.pendingAdjustMenuMouseUp = true; }, swallow,
     "releaseMailFlag", "gesture screenshot dock launcher behaviour",
     [](TapMemory& m) { clearPassthrough(m, 1), m.pendingAdjustMenuMouseUp = false; }},

    // The launcher's gates and hold on the left button.
    {"the launcher's gate lets a left press through", leftDown, [](Given& g) { g.reads.suppressLauncher = true; }, pass,
     "cancelLauncherHold", "ignores menubar suppress", [](TapMemory& m) { setPassthrough(m, 0, false); }},
    {"a left release ending an Option-click on the launcher spot is swallowed", leftUp,
     [](Given& g) { setPassthrough(g.memory, 0, false), g.memory.suppressLauncherOptionClickUntilMouseUp = true; },
     swallow, "cancelLauncherHold", "",
     [](TapMemory& m) { clearPassthrough(m, 0), m.suppressLauncherOptionClickUntilMouseUp = false; }},
    {"a left drag within the tolerance keeps the launcher hold", leftDrag,
     [](Given& g) {
       setPassthrough(g.memory, 0, false);
       // The event is 2 points away on each axis, about 2.8 in a straight line, and the hold goes
       // on.
       g.context.launcherHoldStartPoint = {298, 298};
     },
     pass, "", "", asBefore},
    {"a left drag beyond it cancels the hold", leftDrag,
     [](Given& g) {
       setPassthrough(g.memory, 0, false);
       // Here the event is 4 points away along x, which is enough to end the hold. The drag
       // reaches the application either way, since its press did.
       g.context.launcherHoldStartPoint = {296, 300};
     },
     pass, "cancelLauncherHold", "", asBefore},

    // The launcher gestures.
    {"with a game in front a left press passes and starts no hold", leftDown, [](Given& g) { g.reads.game = true; },
     pass, "cancelLauncherHold", "ignores menubar suppress launcher game",
     [](TapMemory& m) { setPassthrough(m, 0, false); }},
    {"in hold mode a left press starts the launcher hold and reaches the application", leftDown, quiet, pass,
     "launcherHold", "ignores menubar suppress launcher game", [](TapMemory& m) { setPassthrough(m, 0, false); }},
    {"with the launcher off a left press starts nothing", leftDown, [](Given& g) { g.context.launcherEnabled = false; },
     pass, "", "ignores menubar suppress launcher game", [](TapMemory& m) { setPassthrough(m, 0, false); }},
    {"an Option-click on an empty spot asks for the launcher and is swallowed with its release",
     at300(EventType::leftMouseDown, kOption),
     [](Given& g) { g.context.launcherMode = OstrelTriggerMode::optionClick, g.reads.launcherSpot = true; }, swallow,
     "showLauncher", "ignores menubar suppress launcher game spot",
     [](TapMemory& m) {
       // The press sets a mark of its own beside the withheld one. It is this mark that the left
       // release looks for when it is swallowed as the end of the Option-click.
       withhold(m, 0), setPassthrough(m, 0, false), m.suppressLauncherOptionClickUntilMouseUp = true;
     }},
    {"an Option-click on a button passes with its Option", at300(EventType::leftMouseDown, kOption),
     [](Given& g) { g.context.launcherMode = OstrelTriggerMode::optionClick; }, pass, "",
     "ignores menubar suppress launcher game spot", [](TapMemory& m) { setPassthrough(m, 0, false); }},
    {"in Option-click mode a plain left press asks nothing more", leftDown,
     [](Given& g) { g.context.launcherMode = OstrelTriggerMode::optionClick; }, pass, "",
     "ignores menubar suppress launcher game", [](TapMemory& m) { setPassthrough(m, 0, false); }},

    // Adjust presses inside the open menu run what they land on, and keep the menu.
    {"an Adjust press on a quick button runs it and awaits its release", rightDown,
     [](Given& g) {
       // No dismiss is among the effects: a press that runs something inside the open menu leaves
       // it open, unlike an Adjust press on a window.
       g.context.menuShowing = g.context.panelOpen = g.context.pointerInPanel = true;
       g.reads.menuAdjust = MenuAdjust::quickButton;
     },
     swallow, "cancelLauncherHold menuAdjust(2)",
     "ignores menubar gesture screenshot dock launcher behaviour menuadjust",
     [](TapMemory& m) { withhold(m, 1), setPassthrough(m, 1, false), m.pendingAdjustMenuMouseUp = true; }},
    {"an Adjust press on a mirrored item runs it", rightDown,
     [](Given& g) { g.context.menuShowing = true, g.reads.menuAdjust = MenuAdjust::menuItem; }, swallow,
     "cancelLauncherHold menuAdjust(4)", "ignores menubar gesture screenshot dock launcher behaviour menuadjust",
     [](TapMemory& m) { withhold(m, 1), setPassthrough(m, 1, false), m.pendingAdjustMenuMouseUp = true; }},
    {"an Option right press is no Adjust and is not asked about", at300(EventType::rightMouseDown, kOption),
     [](Given& g) { g.context.menuShowing = true, g.reads.menuAdjust = MenuAdjust::quickButton; }, pass,
     "cancelLauncherHold", "ignores menubar gesture screenshot dock launcher behaviour",
     [](TapMemory& m) { setPassthrough(m, 1, false); }},

    // The middle press taken on "Copy" gets its release swallowed in either layout.
    {"two buttons: the release of a middle press taken on Copy is swallowed", middleUp,
     [](Given& g) {
       // Button 2 is both the one released and the one awaited, so the release is swallowed and
       // both trigger fields are cleared.
       setPassthrough(g.memory, 2, false), g.memory.pendingTriggerMouseUp = true, g.memory.pendingTriggerButton = 2;
       // A hold is running, yet the expected effects are empty: in this layout the middle button
       // is not the trigger, so its release must not end the trigger's hold. The three-button row
       // below differs in exactly that.
       g.context.menuHoldRunning = true;
     },
     swallow, "", "behaviour",
     [](TapMemory& m) { clearPassthrough(m, 2), m.pendingTriggerMouseUp = false, m.pendingTriggerButton.reset(); }},
    {"two buttons: a middle release the right button's trigger waits for passes", middleUp,
     [](Given& g) {
       // The awaited button is 1 and the one released is 2. The flag alone is not enough to
       // swallow the release; the numbers must match, and the wait for button 1 goes on.
       setPassthrough(g.memory, 2, false), g.memory.pendingTriggerMouseUp = true, g.memory.pendingTriggerButton = 1;
     },
     pass, "", "behaviour", [](TapMemory& m) { clearPassthrough(m, 2); }},
    {"three buttons: the same release is the trigger's, as before", middleUp,
     [](Given& g) {
       setPassthrough(g.memory, 2, false), g.memory.pendingTriggerMouseUp = true, g.memory.pendingTriggerButton = 2;
       // Apart from the layout this is the state of the first of these rows. With three buttons
       // the middle button is the trigger, so its release also ends the running hold.
       g.context.layout = MouseButtonLayout::threeButton;
       g.context.menuHoldRunning = true;
     },
     swallow, "cancelMenuHold", "behaviour",
     [](TapMemory& m) { clearPassthrough(m, 2), m.pendingTriggerMouseUp = false, m.pendingTriggerButton.reset(); }},

    // Adjust on windows.
    {"two buttons: a right press on a zoom button closes the menu, zooms and awaits its release", rightDown,
     [](Given& g) {
       // In the two-button layout a planned press needs both answers: "plan" is asked only after
       // "windowspot" said yes. The open menu is dismissed before the window is changed.
       g.context.menuShowing = true, g.reads.windowSpot = true, g.reads.windowPress = WindowAdjustPress::zoom;
     },
     swallow, "cancelLauncherHold dismiss windowAdjust(1)",
     "ignores menubar gesture screenshot dock launcher behaviour menuadjust windowspot plan",
     [](TapMemory& m) { withhold(m, 1), setPassthrough(m, 1, false), m.swallowAdjustMouseUp = true; }},
    {"its drags are left to the rules, and kept from the application as its press was", rightDrag,
     [](Given& g) {
       // Both marks must outlast every drag, since the release still needs them; the memory is
       // therefore expected unchanged.
       setPassthrough(g.memory, 1, false), g.memory.swallowAdjustMouseUp = true, withhold(g.memory, 1);
     },
     swallow, "", "gesture screenshot dock launcher behaviour", asBefore},
    {"its release is swallowed", rightUp,
     [](Given& g) {
       // The release ends the gesture, so all three things remembered about the button go at once:
       // its decision, the Adjust mark and the withheld press.
       setPassthrough(g.memory, 1, false), g.memory.swallowAdjustMouseUp = true, withhold(g.memory, 1);
     },
     swallow, "", "gesture screenshot dock launcher behaviour",
     [](TapMemory& m) { clearPassthrough(m, 1), m.swallowAdjustMouseUp = false, m.withheldPresses.erase(1); }},
    {"two buttons: a right press on a minimise button restores the frame", rightDown,
     [](Given& g) { g.reads.windowSpot = true, g.reads.windowPress = WindowAdjustPress::restoreFrame; }, swallow,
     "cancelLauncherHold windowAdjust(2)",
     "ignores menubar gesture screenshot dock launcher behaviour menuadjust windowspot plan",
     [](TapMemory& m) { withhold(m, 1), setPassthrough(m, 1, false), m.swallowAdjustMouseUp = true; }},
    {"two buttons: a right press on window content is the trigger's", rightDown, quiet, swallow,
     "cancelLauncherHold hold(ownFirst) present(0)",
     "ignores menubar gesture screenshot dock launcher behaviour menuadjust windowspot",
     [](TapMemory& m) {
       // Nothing was planned, because the spot question is answered no on a quiet desktop. That
       // leaves the press to the trigger rules, which wait for a trigger release and not for an
       // Adjust one.
       withhold(m, 1), setPassthrough(m, 1, false), m.pendingTriggerMouseUp = true, m.pendingTriggerButton = 1;
     }},
    {"a right press on a title strip begins a replayed drag and ends the menu hold", rightDown,
     [](Given& g) {
       g.reads.windowSpot = true, g.reads.windowPress = WindowAdjustPress::titleBarDrag;
       // The hold has to end before the drag starts, or it could still run out and act while the
       // window is being moved.
       g.context.menuHoldRunning = true;
     },
     swallow, "cancelLauncherHold cancelMenuHold startDrag",
     "ignores menubar gesture screenshot dock launcher behaviour menuadjust windowspot plan",
     [](TapMemory& m) { withhold(m, 1), setPassthrough(m, 1, false), m.swallowAdjustMouseUp = true; }},
    {"a right press on a control in a title strip begins no drag and the gesture is swallowed", rightDown,
     [](Given& g) { g.reads.windowSpot = true, g.reads.windowPress = WindowAdjustPress::titleBarNoDrag; }, swallow,
     "cancelLauncherHold", "ignores menubar gesture screenshot dock launcher behaviour menuadjust windowspot plan",
     [](TapMemory& m) {
       // No drag exists, yet the mark for a cancelled one is set. It makes the following drags and
       // the release of this gesture disappear, as the rows on a cancelled drag show.
       withhold(m, 1), setPassthrough(m, 1, false), m.swallowAdjustMouseUp = m.discardCancelledWindowDrag = true;
     }},
    {"three buttons: a right press on a Finder item becomes a Command-click", rightDown,
     [](Given& g) {
       // windowSpot stays false here on purpose: with three buttons the plan is asked for
       // directly, without the spot question, so a press on ordinary content can also become a
       // window action.
       g.context.layout = MouseButtonLayout::threeButton, g.reads.windowPress = WindowAdjustPress::commandClick;
     },
     swallow, "cancelLauncherHold windowAdjust(4)",
     "ignores menubar gesture screenshot dock launcher behaviour menuadjust plan",
     [](TapMemory& m) { withhold(m, 1), setPassthrough(m, 1, false), m.swallowAdjustMouseUp = true; }},
    {"three buttons: a right press on ordinary content reaches the application", rightDown,
     [](Given& g) { g.context.layout = MouseButtonLayout::threeButton; }, pass, "cancelLauncherHold",
     "ignores menubar gesture screenshot dock launcher behaviour menuadjust plan",
     [](TapMemory& m) { setPassthrough(m, 1, false); }},
    {"three buttons: a right drag is left to the rules after the Adjust", rightDrag,
     [](Given& g) { g.context.layout = MouseButtonLayout::threeButton, setPassthrough(g.memory, 1, false); }, pass, "",
     "gesture screenshot dock launcher behaviour", asBefore},
    {"three buttons: with Option the press is no Adjust", at300(EventType::rightMouseDown, kOption),
     [](Given& g) { g.context.layout = MouseButtonLayout::threeButton; }, pass, "cancelLauncherHold",
     "ignores menubar gesture screenshot dock launcher behaviour", [](TapMemory& m) { setPassthrough(m, 1, false); }},
    {"with the own menu off nothing is a window Adjust", rightDown,
     [](Given& g) { g.context.menuEnabled = false, g.reads.windowSpot = true; }, pass,
     "cancelLauncherHold cancelMenuHold", "", [](TapMemory& m) { setPassthrough(m, 1, true); }},

    // The replayed drag.
    {"a right drag short of 2 points is swallowed", rightDrag,
     [](Given& g) { g.context.windowDrag = WindowDragState{{299, 299}}; }, swallow, "advanceDrag", "", asBefore},
    {"at 2 points the drag begins and passes rewritten, as the replay's own", rightDrag,
     [](Given& g) { g.context.windowDrag = WindowDragState{{298, 300}}, withhold(g.memory, 1); }, pass, "advanceDrag",
     "", asBefore},
    {"without the proxy the drag ends and the event is swallowed", rightDrag,
     [](Given& g) {
       // A drag already under way, 100 points from its start. Without the proxy it cannot go on,
       // so it is finished without an event, and the mark for a cancelled drag takes over the rest
       // of the gesture from the Adjust mark.
       g.context.windowDrag = WindowDragState{{200, 300}, true};
       g.context.hasProxy = false, g.memory.swallowAdjustMouseUp = true;
     },
     swallow, "finishDrag", "",
     [](TapMemory& m) { m.discardCancelledWindowDrag = true, m.swallowAdjustMouseUp = false; }},
    {"the right release of a started drag passes as its release", rightUp,
     [](Given& g) {
       // The press is withheld, which would normally swallow the release. A started drag comes
       // first: its release has to pass so that the drag ends where it was being replayed.
       g.context.windowDrag = WindowDragState{{200, 300}, true};
       setPassthrough(g.memory, 1, false), g.memory.swallowAdjustMouseUp = true, withhold(g.memory, 1);
     },
     pass, "releaseDrag", "",
     [](TapMemory& m) { clearPassthrough(m, 1), m.swallowAdjustMouseUp = false, m.withheldPresses.erase(1); }},
    {"the right release of a drag that never started is swallowed", rightUp,
     [](Given& g) {
       // Start and event are the same point and the drag is not marked as started. The effect is
       // releaseDrag as before; only the verdict differs, since no application was given anything
       // to end.
       g.context.windowDrag = WindowDragState{{300, 300}};
       setPassthrough(g.memory, 1, false), g.memory.swallowAdjustMouseUp = true;
     },
     swallow, "releaseDrag", "", [](TapMemory& m) { clearPassthrough(m, 1), m.swallowAdjustMouseUp = false; }},
    {"a left press ends the drag with its own location and goes on to the launcher rules", leftDown,
     [](Given& g) {
       // The drag is ended first, with the press's own location, and the press is then judged like
       // any other left press. That is why finishDrag(event) stands before launcherHold.
       g.context.windowDrag = WindowDragState{{200, 300}, true};
       g.memory.swallowAdjustMouseUp = true;
     },
     pass, "finishDrag(event) launcherHold", "ignores menubar suppress launcher game",
     [](TapMemory& m) {
       // The right button may still be down, so the rest of its gesture has to be discarded. The
       // left press itself is only given its own pass-through decision.
       setPassthrough(m, 0, false), m.discardCancelledWindowDrag = true, m.swallowAdjustMouseUp = false;
     }},
    {"the rest of a cancelled drag is swallowed", rightDrag,
     [](Given& g) { g.memory.discardCancelledWindowDrag = true, setPassthrough(g.memory, 1, false); }, swallow, "", "",
     asBefore},
    {"and its release too, which ends it", rightUp,
     [](Given& g) { g.memory.discardCancelledWindowDrag = true, setPassthrough(g.memory, 1, false); }, swallow, "", "",
     [](TapMemory& m) { clearPassthrough(m, 1), m.discardCancelledWindowDrag = false; }},
    {"a counted right press during a drag passes", rightDown,
     [](Given& g) {
       // The drag rules see a counted press before the pass-through judgement: no question is
       // asked and no decision is kept for button 1, whereas a counted press without a drag asks
       // "ignores" and keeps false. The drag goes on, as no finishDrag is expected.
       g.context.windowDrag = WindowDragState{{200, 300}, true};
       g.memory.nativeContextSyntheticEventsRemaining = 1;
     },
     pass, "", "", [](TapMemory& m) { m.nativeContextSyntheticEventsRemaining = 0; }},
    {"a new right press ends the drag and starts afresh", rightDown,
     [](Given& g) {
       g.context.windowDrag = WindowDragState{{200, 300}, true};
       g.memory.swallowAdjustMouseUp = true;
     },
     swallow, "finishDrag(event) cancelLauncherHold hold(ownFirst) present(0)",
     "ignores menubar gesture screenshot dock launcher behaviour menuadjust windowspot",
     [](TapMemory& m) { withhold(m, 1);
       // Unlike after a left press, the mark for a cancelled drag is not expected: this press
       // begins a new right-button gesture, and the mark would swallow its drags and release.
       setPassthrough(m, 1, false), m.pendingTriggerMouseUp = true, m.pendingTriggerButton = 1,
                                    m.swallowAdjustMouseUp = false;
     }},

    // The trigger.
    {"the trigger press is swallowed, starts the hold and asks for the own menu at once", rightDown,
     [](Given& g) { g.context.menuShowing = true; }, swallow, "cancelLauncherHold hold(ownFirst) dismiss present(0)",
     "ignores menubar gesture screenshot dock launcher behaviour menuadjust windowspot",
     [](TapMemory& m) {
       // The memory is the same as with no menu showing. The open menu only adds a dismiss, which
       // must come before the present so that the old menu is gone when the new one is asked for.
       withhold(m, 1), setPassthrough(m, 1, false), m.pendingTriggerMouseUp = true, m.pendingTriggerButton = 1;
     }},
    {"while a native menu may be open, Escape first and the own menu a little later", rightDown,
     [](Given& g) { g.memory.nativeContextMenuMayBeOpen = true; }, swallow,
     "cancelLauncherHold hold(ownFirst) closeNative present(0.03)",
     "ignores menubar gesture screenshot dock launcher behaviour menuadjust windowspot",
     [](TapMemory& m) { withhold(m, 1);
       setPassthrough(m, 1, false);
       m.pendingTriggerMouseUp = true;
       m.pendingTriggerButton = 1;
       // Cleared because closeNative has just dealt with that menu. Closing comes before
       // presenting, and the present is put off from 0 to 0.03 so that the two do not meet.
       m.nativeContextMenuMayBeOpen = false;
     }},
    {"the own menu only: no hold", rightDown, [](Given& g) { g.reads.behaviour = velmoraOnly; }, swallow,
     "cancelLauncherHold present(0)",
     "ignores menubar gesture screenshot dock launcher behaviour menuadjust windowspot",
     [](TapMemory& m) {
       // The memory matches that of a trigger press with a hold. Only the hold effect is missing,
       // so the release is awaited and swallowed in the same way.
       withhold(m, 1), setPassthrough(m, 1, false), m.pendingTriggerMouseUp = true, m.pendingTriggerButton = 1;
     }},
    {"a drag of the trigger cancels its hold and is kept from the application, as its press was", rightDrag,
     [](Given& g) { withhold(g.memory, 1), setPassthrough(g.memory, 1, false), g.context.menuHoldRunning = true; },
     swallow, "cancelMenuHold", "gesture screenshot dock launcher behaviour", asBefore},
    {"the trigger's release is swallowed with its press and ends the hold", rightUp,
     [](Given& g) {
       setPassthrough(g.memory, 1, false);
       // The row leaves the withheld mark out, so the release is swallowed on the trigger match
       // alone: a release is awaited and its button is 1. Both fields go together, and the hold
       // ends.
       g.memory.pendingTriggerMouseUp = true;
       g.memory.pendingTriggerButton = 1;
       g.context.menuHoldRunning = true;
     },
     swallow, "cancelMenuHold", "gesture screenshot dock launcher behaviour",
     [](TapMemory& m) { clearPassthrough(m, 1), m.pendingTriggerMouseUp = false, m.pendingTriggerButton.reset(); }},
    {"in Option-right-click mode a plain right press reaches the application", rightDown,
     [](Given& g) { g.context.triggerMode = MenuTriggerMode::optionRightClick; }, pass, "cancelLauncherHold",
     "ignores menubar gesture screenshot dock launcher behaviour menuadjust windowspot",
     [](TapMemory& m) { setPassthrough(m, 1, false); }},
    {"Control gives a right press to the application", at300(EventType::rightMouseDown, kControl),
     [](Given& g) { g.context.menuShowing = true; }, pass, "cancelLauncherHold dismiss",
     "ignores menubar gesture screenshot dock launcher behaviour menuadjust windowspot",
     [](TapMemory& m) { setPassthrough(m, 1, false); }},
    {"Control hands a middle press to the native menu in the three-button layout",
     at300(EventType::otherMouseDown, kControl), [](Given& g) { g.context.layout = MouseButtonLayout::threeButton; },
     swallow, "cancelLauncherHold openNative(0.01)", "ignores menubar behaviour",
     [](TapMemory& m) {
       // The middle press is swallowed and the native menu is asked for 0.01 later instead. The
       // release is awaited as the trigger's, so it is kept back just as the press was.
       withhold(m, 2), setPassthrough(m, 2, false), m.pendingTriggerMouseUp = true, m.pendingTriggerButton = 2;
     }},

    // The native menu first.
    {"native first: a right press reaches the application and starts the hold", rightDown,
     [](Given& g) { g.reads.behaviour = macOSFirst, g.context.menuShowing = true; }, pass,
     "cancelLauncherHold dismiss hold(twoButtonNativeFirst)",
     "ignores menubar gesture screenshot dock launcher behaviour menuadjust windowspot",
     [](TapMemory& m) { setPassthrough(m, 1, false), m.nativeContextMenuMayBeOpen = true; }},
    {"native first: with Option the own menu opens at once", at300(EventType::rightMouseDown, kOption),
     [](Given& g) { g.reads.behaviour = macOSFirst; }, swallow, "cancelLauncherHold present(0)",
     "ignores menubar gesture screenshot dock launcher behaviour",
     [](TapMemory& m) {
       // Option turns the native-first order round for this press: it is swallowed with no hold
       // and no native menu noted. It is also no Adjust, so "menuadjust" and "windowspot" are not
       // asked.
       withhold(m, 1), setPassthrough(m, 1, false), m.pendingTriggerMouseUp = true, m.pendingTriggerButton = 1;
     }},
    {"native first: a right drag cancels the hold and passes", rightDrag,
     [](Given& g) {
       g.reads.behaviour = macOSFirst, setPassthrough(g.memory, 1, false);
       // The drag ends the hold here too, but it reaches the application, because a native-first
       // press did and was never withheld. A drag of the own-first trigger is swallowed instead.
       g.context.menuHoldRunning = true;
     },
     pass, "cancelMenuHold", "gesture screenshot dock launcher behaviour", asBefore},
    {"native first: the release reaches the application", rightUp,
     [](Given& g) { g.reads.behaviour = macOSFirst, setPassthrough(g.memory, 1, false); }, pass, "cancelMenuHold",
     "gesture screenshot dock launcher behaviour", [](TapMemory& m) { clearPassthrough(m, 1); }},
    {"native first: after the hold switched to the own menu the release is swallowed", rightUp,
     [](Given& g) {
       // The press had reached the application, so there is no withheld mark to rely on. This flag
       // is the one thing that tells the release from that of the row before, and it is used up by
       // it.
       g.reads.behaviour = macOSFirst, setPassthrough(g.memory, 1, false), g.memory.suppressMacOSFirstMouseUp = true;
     },
     swallow, "cancelMenuHold", "gesture screenshot dock launcher behaviour",
     [](TapMemory& m) { clearPassthrough(m, 1), m.suppressMacOSFirstMouseUp = false; }},
    {"native first, three buttons: a middle press starts the hold and hands itself to the native menu", middleDown,
     [](Given& g) { g.reads.behaviour = macOSFirst, g.context.layout = MouseButtonLayout::threeButton; }, swallow,
     "cancelLauncherHold hold(threeButtonNativeFirst) openNative(0.01)", "ignores menubar behaviour",
     [](TapMemory& m) { withhold(m, 2), setPassthrough(m, 2, false); }},
    {"native first, three buttons: the middle release is swallowed", middleUp,
     [](Given& g) {
       g.reads.behaviour = macOSFirst;
       g.context.layout = MouseButtonLayout::threeButton;
       setPassthrough(g.memory, 2, false);
       // cancelMenuHold is expected twice, and with no hold noted as running in the context, so
       // whoever carries out the effects must accept a cancel that finds nothing to cancel. The
       // text comparison fixes the repetition as well.
       g.memory.suppressMacOSFirstMouseUp = true;
     },
     swallow, "cancelMenuHold cancelMenuHold", "behaviour",
     [](TapMemory& m) { clearPassthrough(m, 2), m.suppressMacOSFirstMouseUp = false; }},

    // The native menu only.
    {"native only: a right press reaches the application", rightDown,
     [](Given& g) { g.reads.behaviour = macOSOnly, g.context.menuShowing = true; }, pass,
     "cancelLauncherHold dismiss cancelMenuHold",
     "ignores menubar gesture screenshot dock launcher behaviour menuadjust windowspot",
     [](TapMemory& m) { setPassthrough(m, 1, false), m.nativeContextMenuMayBeOpen = true; }},
    {"native only, three buttons: a middle press opens the native menu", middleDown,
     [](Given& g) {
       // The showing menu is why "copy" is asked: a middle press on Copy would have been taken for
       // that first. With a no, the hold is cancelled and the menu dismissed before the native one
       // is asked for.
       g.reads.behaviour = macOSOnly, g.context.layout = MouseButtonLayout::threeButton, g.context.menuShowing = true;
     },
     swallow, "cancelLauncherHold cancelMenuHold dismiss openNative(0.01)", "ignores menubar behaviour copy",
     [](TapMemory& m) { withhold(m, 2), setPassthrough(m, 2, false), m.nativeContextMenuMayBeOpen = true; }},
};

// Checks the threshold on the straight-line distance from the start: 1.9 points do nothing,
// exactly 2 begin the drag, and 1.5 on both axes begins it as well, since that makes about 2.12.
// Once started, even a return to the start point still moves the window; once ended, 50 points
// away do nothing, whether it had started or not.
TEST(TapDecision, ReplayedDragStartsAtTwoPointsAndNeverAfterItsEnd) {
  struct Case {
    // Start point, then whether the drag has started, then whether it has ended; values left out
    // of a case keep their defaults.
    WindowDragState drag;
    Point at;
    // The first value is true only on the step that begins the drag, the second on every step that
    // moves it. Empty braces mean that nothing happens.
    WindowDragStep step;
  } cases[] = {
      {{{100, 100}}, {101.9, 100}, {}},
      {{{100, 100}}, {100, 102}, {true, true}},
      {{{100, 100}}, {101.5, 101.5}, {true, true}},
      {{{100, 100}, true}, {100, 100}, {false, true}},
      {{{100, 100}, true, true}, {150, 100}, {}},
      {{{100, 100}, false, true}, {150, 100}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(windowDragStep(c.drag, c.at), c.step) << c.at.x << "," << c.at.y;
}

// Runs each row on a state of its own and compares everything a decision produces. The checks are
// EXPECTs labelled with the row's name, so one failing row neither stops the others nor hides its
// own further differences.
TEST(TapDecision, Rules) {
  for (const auto& row : kRows) {
    Given g;
    row.given(g);
    // Copied before the decision, because decideTap changes g.memory in place; a copy taken later
    // would already hold the result under test.
    TapMemory expected = g.memory;
    row.remembers(expected);
    // The effects are only returned, not carried out, so nothing in the context changes through
    // them. The questions collect in g.reads during this call.
    const TapDecision d = decideTap(row.event, g.memory, g.context, g.reads);
    EXPECT_EQ(d.verdict, row.verdict) << row.name;
    EXPECT_EQ(describe(d.effects), row.effects) << row.name;
    EXPECT_EQ(g.reads.asked, row.asked) << row.name;
    // Compared as text first, for a readable difference on failure; the comparison below also
    // covers what the text does not show.
    EXPECT_EQ(describe(g.memory), describe(expected)) << row.name;
    EXPECT_TRUE(g.memory == expected) << row.name;
  }
}

// The shell gathers only the parts of the context that `tapContextNeeds` names for the event's type, so
// every rule must decide the same whatever the others hold.
TEST(TapDecision, ReadsOnlyTheContextItsEventTypeNeeds) {
  // Runs one row with some context values inverted and returns verdict, effects, questions and
  // memory as one string, so that two runs can be compared at once. Each bit of changed stands for
  // one value: 1 menuEnabled, 2 launcherMode, 4 launcherEnabled, 8 pointerInPanel.
  const auto outcome = [](const Row& row, int changed) {
    Given g;
    // The row's setup comes first, so what gets inverted is the value the row itself chose and not
    // merely the default.
    row.given(g);
    auto& c = g.context;
    if (changed & 1) c.menuEnabled = !c.menuEnabled;
    if (changed & 2)
      c.launcherMode =
          c.launcherMode == OstrelTriggerMode::leftHold ? OstrelTriggerMode::optionClick : OstrelTriggerMode::leftHold;
    if (changed & 4) c.launcherEnabled = !c.launcherEnabled;
    if (changed & 8) c.pointerInPanel = !c.pointerInPanel;
    const TapDecision d = decideTap(row.event, g.memory, g.context, g.reads);
    return std::string(d.verdict == pass ? "pass" : "swallow") + " | " + describe(d.effects) + " | " + g.reads.asked +
           " | " + describe(g.memory);
  };
  for (const auto& row : kRows) {
    const auto needs = tapContextNeeds(row.event.type);
    // Bits of the values this event type does not need. If it needs menuEnabled and launcherMode
    // but not the other two, the mask is 4 + 8 = 12.
    const int unneeded = (needs.menuEnabled ? 0 : 1) | (needs.launcherMode ? 0 : 2) | (needs.launcherEnabled ? 0 : 4) |
                         (needs.pointerInPanel ? 0 : 8);
    // Goes through every combination of the four bits except 0, which is the unchanged run the
    // others are compared with.
    for (int changed = 1; changed < 16; ++changed) {
      // Skips a combination that inverts a needed value, since the outcome may then rightly
      // differ. With the mask 12, the values 4, 8 and 12 are tried, while 5 is skipped because it
      // contains bit 1.
      if ((changed & ~unneeded) != 0) continue;
      // The unchanged outcome is worked out anew each time, on fresh state. The printed number
      // tells which values were inverted when a rule turns out to read one that its event type
      // does not declare.
      EXPECT_EQ(outcome(row, changed), outcome(row, 0)) << row.name << ", " << changed;
    }
  }
}

}  // namespace

}  // namespace tap_decision_test

/*
 * Checks a simulated desktop with two displays through the private entry points, accessibility
 * calls, window list and defaults that a program would use. The fixture tests drive it with keys,
 * pointer moves and run-loop time, then compare the answers with the desktop's own model. Faults
 * are switched on in that model and take effect at the next look-up or move. The other tests check
 * refused fixtures and stored hot keys, and the one that installs a desktop must reset the host
 * itself.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "host/ax/Accessibility.h"
#include "host/core/RunLoop.h"
#include "host/defaults/Defaults.h"
#include "host/ui/Screen.h"
#include "host/windows/PrivateInterfaces.h"
#include "host/windows/WindowList.h"
#include "sim/AccessibilityServer.h"
#include "sim/Desktop.h"
#include "sim/EventStream.h"
#include "sim/KeyCodes.h"
#include "sim/ProgramWindows.h"
#include "sim/SymbolicHotKeys.h"
#include "support/DesktopFixture.h"

namespace spaces_test {

namespace {

namespace windows = host::windows;
using host::defaults::Dictionary;
using host::defaults::List;
using host::defaults::Value;

// Two displays: the main one with [desktop, full screen, desktop], the second (number 7) with two
// desktops; an editor window on the first and one on the third space of the main display.
class SpacesTest : public testing_support::DesktopTest {
 protected:
  // Places in this JSON count from 1: display 2 under "spaces" is the second screen, whose
  // displayID is 7, and space 3 is what tests reach as at(0, 2). A display without "current"
  // starts on its first space.
  std::string fixtureJSON() const override {
    return R"({"screens": [{"frame": [0, 0, 1440, 900]}, {"frame": [1440, 0, 1280, 800], "displayID": 7}],
               "spaces": [{"display": 1, "count": 3, "types": ["desktop", "fullscreen", "desktop"]},
                          {"display": 2, "count": 2, "current": 2}],
               "apps": [{"kind": "editor", "windows": [{"title": "One", "frame": [100, 100, 600, 400]},
                                                        {"title": "Three", "frame": [100, 100, 600, 400],
                                                         "space": 3}]},
                        {"kind": "missioncontrol", "showDelay": 0.5, "addDelay": 0.25}]})";
  }

  windows::Library skyLight() { return windows::openLibrary(windows::kSkyLightPath, 6); }
  template <typename F>
  F entry(const char* name) {
    // The first letter picks where to look: the SLS names are found in the opened library, whereas
    // _AXUIElementGetWindow and CoreDockSendNotification are found in the default namespace.
    auto found = windows::lookUp<F>(name[0] == 'S' ? skyLight() : windows::Library::defaultNamespace(), name);
    EXPECT_TRUE(found) << name;
    // EXPECT_TRUE does not stop the test, so a missing entry comes back as a default-made F;
    // callers that invoke it at once rely on the entry being there.
    return found ? *found : F();
  }
  std::int32_t connection() { return entry<windows::MainConnectionIDFunction>("SLSMainConnectionID")(); }
  // Folds a refused call into an empty list, so check the size before indexing. To tell refusal
  // from emptiness, call the entry point itself.
  List displaySpaces() {
    return entry<windows::CopyManagedDisplaySpacesFunction>("SLSCopyManagedDisplaySpaces")(connection())
        .value_or(List{});
  }
  // Keeps the optional because two answers differ: an unknown window number gives an empty list,
  // while mask 1 gives no list at all.
  std::optional<List> spacesOf(std::int64_t windowNumber, std::int32_t mask = 7) {
    return entry<windows::CopySpacesForWindowsFunction>("SLSCopySpacesForWindows")(connection(), mask,
                                                                                   List{Value(windowNumber)});
  }
  // Returns a reference into the live model, so a frame read after a move is the new one. An
  // unknown title throws, which fails the test.
  sim::WindowModel& window(const std::string& title) {
    for (auto& w : desktop->appOfKind(sim::AppKind::editor)->windows)
      if (w.title == title) return w;
    throw std::logic_error("no window " + title);
  }
  host::ax::Element windowElement(const std::string& title) {
    return desktop->accessibility().element(desktop->appOfKind(sim::AppKind::editor)->pid,
                                            "w:" + std::to_string(window(title).number));
  }
  void key(const std::string& combination) {
    auto chord = sim::parseKeyCombination(combination, nullptr);
    // Inside a helper, ASSERT_TRUE returns from the helper alone; the test goes on without the
    // key.
    ASSERT_TRUE(chord);
    sim::postKey(*desktop, chord->keyCode, chord->eventFlags());
  }
  // Each line spells one display's spaces, D for a desktop and F for full screen, with a star
  // before the current one. The fixture starts as "*D F D" and "D *D".
  std::vector<std::string> spaceLines() { return {desktop->spaces.line(0), desktop->spaces.line(1)}; }
};

TEST_F(SpacesTest, LibrariesOpenByTheirTwoPathsAndFaultsMakeThemOrTheirEntriesMissing) {
  EXPECT_TRUE(skyLight());
  EXPECT_TRUE(windows::openLibrary(windows::kHIServicesPath, 6));
  // The versioned path is refused: a path has to match a known spelling, not merely point into the
  // right framework.
  EXPECT_FALSE(windows::openLibrary("/System/Library/PrivateFrameworks/SkyLight.framework/Versions/A/SkyLight", 6));
  EXPECT_FALSE(windows::openLibrary("", 6));

  const auto sky = skyLight();
  for (const char* name :
       {"SLSMainConnectionID", "SLSGetActiveSpace", "SLSCopyManagedDisplaySpaces", "SLSCopySpacesForWindows"}) {
    EXPECT_TRUE(windows::lookUpEntryPoint(sky, name)) << name;
    EXPECT_FALSE(windows::lookUpEntryPoint(windows::Library::defaultNamespace(), name)) << name;
  }
  EXPECT_FALSE(windows::lookUpEntryPoint(sky, "_AXUIElementGetWindow"));
  EXPECT_TRUE(windows::lookUp<windows::AXUIElementGetWindowFunction>(windows::Library::defaultNamespace(),
                                                                     "_AXUIElementGetWindow"));
  // The right name in another call form is no entry point of that form.
  EXPECT_FALSE(windows::lookUp<windows::GetActiveSpaceFunction>(sky, "SLSMainConnectionID"));
  EXPECT_FALSE(windows::lookUpEntryPoint(windows::Library(), "SLSMainConnectionID"));

  // Each entry point goes missing on its own; a library made missing fails to open and answers
  // nothing through a handle opened before; restoring lets the next open succeed.
  desktop->missingPrivateInterfaces.insert("SLSGetActiveSpace");
  // This handle was opened before the fault, so the set of missing names must be consulted at
  // look-up time and not just at opening.
  EXPECT_FALSE(windows::lookUpEntryPoint(sky, "SLSGetActiveSpace"));
  EXPECT_TRUE(windows::lookUpEntryPoint(sky, "SLSMainConnectionID"));
  // A library goes into the same set under its bare name, beside the entry point already there.
  desktop->missingPrivateInterfaces.insert("SkyLight");
  EXPECT_FALSE(skyLight());
  EXPECT_FALSE(windows::lookUpEntryPoint(sky, "SLSMainConnectionID"));
  EXPECT_TRUE(windows::openLibrary(windows::kHIServicesPath, 6));
  desktop->missingPrivateInterfaces.clear();
  EXPECT_TRUE(skyLight());

  EXPECT_TRUE(windows::classFromString("SLSBridgedMoveWindowsToManagedSpaceOperation"));
  EXPECT_FALSE(windows::classFromString("SLSMoveWindowsToManagedSpaceOperation"));
  desktop->missingPrivateInterfaces.insert("SLSBridgedMoveWindowsToManagedSpaceOperation");
  EXPECT_FALSE(windows::classFromString("SLSBridgedMoveWindowsToManagedSpaceOperation"));
}

TEST_F(SpacesTest, DisplaySpacesComeInTheFormTheBridgeReads) {
  const auto list = displaySpaces();
  ASSERT_EQ(list.size(), 2u);
  const auto& main = *list[0].asDictionary();
  EXPECT_EQ(main.at("Display Identifier"), Value("Main"));
  EXPECT_EQ(list[1].asDictionary()->at("Display Identifier"), Value("Display 2"));
  const auto& spaces = *main.at("Spaces").asList();
  ASSERT_EQ(spaces.size(), 3u);
  std::vector<std::int64_t> types;
  for (const auto& space : spaces) types.push_back(*space.asDictionary()->at("type").asInteger());
  // The fixture's desktop, fullscreen, desktop come out as 0, 4, 0, so the type number tells a
  // full-screen space from a desktop.
  EXPECT_EQ(types, (std::vector<std::int64_t>{0, 4, 0}));
  EXPECT_EQ(main.at("Current Space").asDictionary()->at("id64"), spaces[0].asDictionary()->at("id64"));
  const auto& second = *list[1].asDictionary();
  EXPECT_EQ(second.at("Current Space").asDictionary()->at("id64"),
            second.at("Spaces").asList()->at(1).asDictionary()->at("id64"));

  // The active space follows the pointer's display; another connection is refused.
  auto active = entry<windows::GetActiveSpaceFunction>("SLSGetActiveSpace");
  EXPECT_EQ(active(connection()), desktop->spaces.current(0));
  // x = 2000 falls on the second screen, which spans 1440 to 2720. No space is switched; the
  // answer changes because the pointer has moved.
  moveTo({2000, 300});
  EXPECT_EQ(active(connection()), desktop->spaces.current(1));
  // The two refusals differ: this call answers 0, the next gives no value.
  EXPECT_EQ(active(connection() + 1), 0u);
  EXPECT_FALSE(entry<windows::CopyManagedDisplaySpacesFunction>("SLSCopyManagedDisplaySpaces")(connection() + 1));
}

TEST_F(SpacesTest, WindowsLiveOnTheirSpacesAndTheMoveActsAtOnce) {
  std::uint32_t number = 0;
  auto getWindow = entry<windows::AXUIElementGetWindowFunction>("_AXUIElementGetWindow");
  ASSERT_EQ(getWindow(windowElement("One"), &number), host::ax::Error::success);
  EXPECT_EQ(number, static_cast<std::uint32_t>(window("One").number));
  // An empty element is a bad argument, while an application element is a real one without a
  // window number, hence the two error codes.
  EXPECT_EQ(getWindow(host::ax::Element(), &number), host::ax::Error::illegalArgument);
  EXPECT_EQ(
      getWindow(desktop->accessibility().applicationElement(desktop->appOfKind(sim::AppKind::editor)->pid), &number),
      host::ax::Error::failure);

  const std::int64_t one = window("One").number;
  EXPECT_EQ(spacesOf(one), (List{static_cast<std::int64_t>(desktop->spaces.at(0, 0))}));
  EXPECT_EQ(spacesOf(window("Three").number), (List{static_cast<std::int64_t>(desktop->spaces.at(0, 2))}));
  EXPECT_EQ(spacesOf(99999), List{});
  EXPECT_FALSE(spacesOf(one, 1));

  // Only the current space's windows are on screen.
  auto titles = [] {
    std::vector<std::string> shown;
    const auto list = host::windows::copyWindowList(host::windows::kOptionOnScreenOnly);
    for (const auto& w : *list)
      if (const auto* layer = w.at(host::windows::kWindowLayer).asInteger(); layer && *layer == 0)
        shown.push_back(*w.at(host::windows::kWindowName).asText());
    return shown;
  };
  EXPECT_EQ(titles(), std::vector<std::string>{"One"});

  auto operation = windows::classFromString("SLSBridgedMoveWindowsToManagedSpaceOperation");
  ASSERT_TRUE(operation);
  // No operation is made for an empty window list or for space 0, so a caller has to check the
  // result before performing it.
  EXPECT_FALSE(operation->allocInitWithWindowsSpaceID(List{}, desktop->spaces.at(0, 2)));
  EXPECT_FALSE(operation->allocInitWithWindowsSpaceID(List{Value(one)}, 0));
  // With this fault the operation is still made and performed, yet the window stays on (0, 0).
  // Reading its spaces again is what shows whether a move took place.
  desktop->moveDoesNothing = true;
  operation->allocInitWithWindowsSpaceID(List{Value(one)}, desktop->spaces.at(0, 2))->performWithWMBridgeDelegate();
  EXPECT_EQ(spacesOf(one), (List{static_cast<std::int64_t>(desktop->spaces.at(0, 0))}));
  desktop->moveDoesNothing = false;
  operation->allocInitWithWindowsSpaceID(List{Value(one)}, desktop->spaces.at(0, 2))->performWithWMBridgeDelegate();
  EXPECT_EQ(spacesOf(one), (List{static_cast<std::int64_t>(desktop->spaces.at(0, 2))}));
  EXPECT_EQ(titles(), std::vector<std::string>{});

  // A space of the other display takes the window there.
  operation->allocInitWithWindowsSpaceID(List{Value(one)}, desktop->spaces.at(1, 1))->performWithWMBridgeDelegate();
  // The window keeps its offset within the display: 1440 + 100 = 1540. Space (1, 1) is current
  // there, so the window is on screen again.
  EXPECT_EQ(window("One").frame.origin, (host::gfx::Point{1540, 100}));
  EXPECT_EQ(titles(), std::vector<std::string>{"One"});
}

TEST_F(SpacesTest, TheSystemTakesTheSpaceChordsOfTheDisplayUnderThePointer) {
  key("control+right");
  EXPECT_EQ(spaceLines(), (std::vector<std::string>{"D *F D", "D *D"}));
  key("control+right");
  key("control+right");  // at the end: nothing
  EXPECT_EQ(spaceLines(), (std::vector<std::string>{"D F *D", "D *D"}));
  moveTo({2000, 300});
  key("control+left");
  EXPECT_EQ(spaceLines(), (std::vector<std::string>{"D F *D", "*D D"}));
  key("shift+control+left");  // another chord
  // One chord delivers two events. The four earlier chords were therefore kept from the program,
  // even the one at the end that switched nothing.
  EXPECT_TRUE(desktop->takeDeliveredEvents().size() == 2u);
}

TEST_F(SpacesTest, MissionControlOpensLateShowsEachDisplayAndAddsADesktop) {
  auto notify = entry<windows::CoreDockSendNotificationFunction>("CoreDockSendNotification");
  notify("com.apple.expose.awake", 0);
  auto& loop = host::core::RunLoop::main();
  // Stops just short of the fixture's showDelay of 0.5 and then steps onto it, so an early or a
  // late opening would fail.
  loop.advance(0.49);
  EXPECT_FALSE(desktop->missionControlOpen());
  loop.advance(0.01);
  ASSERT_TRUE(desktop->missionControlOpen());

  const auto mc = desktop->appOfKind(sim::AppKind::missioncontrol)->pid;
  // A failed read becomes an empty value, so a wrong attribute shows as a failed comparison and
  // not as a dereference of nothing.
  auto attribute = [](const host::ax::Element& e, const char* name) {
    auto read = host::ax::copyAttributeValue(e, name);
    return read.ok() ? *read.value : host::ax::Value();
  };
  auto children = [&](const host::ax::Element& e) {
    const auto value = attribute(e, "AXChildren");
    auto* list = value.as<std::vector<host::ax::Element>>();
    return list ? *list : std::vector<host::ax::Element>{};
  };
  auto text = [&](const host::ax::Element& e, const char* name) {
    const auto value = attribute(e, name);
    auto* found = value.as<std::string>();
    return found ? *found : std::string();
  };
  const auto displays = children(host::ax::applicationElement(mc));
  ASSERT_EQ(displays.size(), 2u);
  EXPECT_EQ(text(displays[1], "AXIdentifier"), "mc.display");
  EXPECT_EQ(attribute(displays[1], "AXDisplayID"), host::ax::Value(7));
  const auto spacesGroup = children(displays[1]).at(0);
  EXPECT_EQ(text(spacesGroup, "AXIdentifier"), "mc.spaces");
  const auto spaces = children(spacesGroup);
  ASSERT_EQ(spaces.size(), 3u);
  EXPECT_EQ(text(spaces[2], "AXIdentifier"), "mc.spaces.add");
  EXPECT_EQ(attribute(spaces[2], "AXParent"), host::ax::Value(spacesGroup));

  // The press succeeds at once, but the desktop appears after addDelay: 0.24 is too soon, 0.24 +
  // 0.01 = 0.25 is enough. It goes to the end, and the current space stays current.
  EXPECT_EQ(host::ax::performAction(spaces[2], "AXPress"), host::ax::Error::success);
  loop.advance(0.24);
  EXPECT_EQ(desktop->spaces.line(1), "D *D");
  loop.advance(0.01);
  EXPECT_EQ(desktop->spaces.line(1), "D *D D");

  // Open, it takes the keys; Escape closes it and its tree goes.
  key("escape");
  EXPECT_FALSE(desktop->missionControlOpen());
  const auto delivered = desktop->takeDeliveredEvents();
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[1].bundleID, "com.apple.WindowManager");
  EXPECT_TRUE(children(host::ax::applicationElement(mc)).empty());
  // An element kept from before the closing reports invalidUIElement. The children helper cannot
  // show this, since it turns a failed read into an empty list.
  EXPECT_EQ(host::ax::copyAttributeValue(spacesGroup, "AXIdentifier").error, host::ax::Error::invalidUIElement);

  // Hot key 32 opens it too.
  key("control+up");
  loop.advance(0.5);
  EXPECT_TRUE(desktop->missionControlOpen());
}

TEST_F(SpacesTest, ScreensDescribeTheirNumbers) {
  const auto screens = host::ui::Screen::screens();
  ASSERT_EQ(screens.size(), 2u);
  // The first screen has no displayID in the fixture and gets 1; the second keeps its 7.
  EXPECT_EQ(screens[0].deviceDescription.at("NSScreenNumber"), Value(1));
  EXPECT_EQ(screens[1].deviceDescription.at("NSScreenNumber"), Value(7));
}

TEST(SpacesFixture, RefusesSpacesThatDoNotFitItsDisplays) {
  // Indexes in the messages count from 0, places in the values from 1. In the third case, for
  // example, place 3 lies beyond a count of 2 in the entry called spaces[0].
  const std::pair<const char*, const char*> cases[] = {
      {R"({"spaces": [{"display": 2, "count": 1}]})", "spaces[0].display must be a place in \"screens\""},
      {R"({"spaces": [{"display": 1, "count": 0}]})", "spaces[0].count must be a whole number from 1"},
      {R"({"spaces": [{"display": 1, "count": 2, "current": 3}]})", "spaces[0].current must be a place from 1 to"},
      {R"({"spaces": [{"display": 1, "count": 2, "types": ["desktop"]}]})", "spaces[0].types must hold"},
      {R"({"spaces": [{"display": 1, "count": 1, "types": ["tiled"]}]})", "spaces[0].types must be an array"},
      {R"({"spaces": [{"display": 1, "count": 1}, {"display": 1, "count": 2}]})", "spaces[1].display is named twice"},
      {R"({"spaces": [{"count": 1}]})", "spaces[0] needs a \"display\""},
      {R"({"apps": [{"windows": [{"space": 2}]}]})", "apps[0].windows[0].space must be a place among"},
      {R"({"apps": [{"kind": "editor", "showDelay": 1}]})", "apps[0].showDelay is for Mission Control"},
      {R"({"screens": [{"frame": [0, 0, 9, 9], "displayID": 3}, {"frame": [9, 0, 9, 9], "displayID": 3}]})",
       "screens[1].displayID is another screen's"},
      {R"({"symbolicHotKeys": {"32": null}})", "symbolicHotKeys: "},
  };
  for (const auto& [fixture, message] : cases) {
    std::string error;
    EXPECT_EQ(sim::Desktop::fromFixture(nlohmann::json::parse(fixture), &error), nullptr) << fixture;
    // Searching backwards from position 0 can match at the start only, so each expected text is a
    // prefix of the message.
    EXPECT_EQ(error.rfind(message, 0), 0u) << error;
  }
}

TEST(SymbolicHotKeys, ReadAsTheDesktopRowReadsThem) {
  auto entry = [](Value value) { return Value(Dictionary{{"79", std::move(value)}}); };
  auto parameters = [](List list) { return Dictionary{{"value", Dictionary{{"parameters", std::move(list)}}}}; };
  const sim::SymbolicHotKey left{123, 0x840000};
  // A setting that cannot be understood falls back to the default chord, while one that turns the
  // key off gives none: enabled 0 disables, but "no" is ignored. The second parameter is the key
  // code and the third the flags; two parameters are too few. Numbers are cut to integers, so
  // 124.9 with true gives key 124 and flags 1.
  const std::vector<std::pair<std::optional<Value>, std::optional<sim::SymbolicHotKey>>> cases{
      {std::nullopt, left},
      {Value("text"), left},
      {entry(Value(1)), left},
      {entry(Dictionary{{"enabled", false}}), std::nullopt},
      {entry(Dictionary{{"enabled", 0}}), std::nullopt},
      {entry(Dictionary{{"enabled", "no"}}), left},
      {entry(parameters({65535, 2, 0x40000})), sim::SymbolicHotKey{2, 0x40000}},
      {entry(parameters({65535, 65535, 0x40000})), std::nullopt},
      {entry(parameters({65535, 124})), left},
      {entry(parameters({65535, "124", 0})), left},
      {entry(parameters({65535, 124.9, true})), sim::SymbolicHotKey{124, 1}},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(sim::symbolicHotKey(value, 79), expected);
  EXPECT_EQ(sim::symbolicHotKey(std::nullopt, 32), (sim::SymbolicHotKey{126, 0x40000}));
  EXPECT_EQ(sim::symbolicHotKey(std::nullopt, 33), std::nullopt);
  // 0x40000 | 0x800000 is 0x840000, exactly the chord's flags. 0x60000 lacks the 0x800000 bit and
  // adds 0x20000, and does not match.
  EXPECT_TRUE(sim::matchesChord(left, 123, 0x40000 | 0x800000));
  EXPECT_FALSE(sim::matchesChord(left, 123, 0x60000));
}

TEST(SymbolicHotKeys, TheSystemDomainIsReadAgainAtEverySynchronise) {
  std::string error;
  auto desktop =
      sim::Desktop::fromFixture(nlohmann::json::parse(R"({"symbolicHotKeys": {"79": {"enabled": false}}})"), &error);
  ASSERT_TRUE(desktop) << error;
  desktop->install();
  auto domain = host::defaults::Defaults::domainNamed(sim::kSymbolicHotKeysDomain);
  EXPECT_EQ(sim::symbolicHotKey(domain->object("AppleSymbolicHotKeys"), 79), std::nullopt);
  EXPECT_FALSE(domain->set("AppleSymbolicHotKeys", Value(1)));

  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the defaults read it again.
  std::ofstream(desktop->hostPath("/Users/alex/Library/Preferences/com.apple.symbolichotkeys.plist"))
      << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Other</key><true/></dict></plist>";
  // The old value is still answered although the file has lost it: the domain keeps what it read
  // until synchronize().
  EXPECT_TRUE(domain->object("AppleSymbolicHotKeys"));
  EXPECT_TRUE(domain->synchronize());
  // Reading again replaces the whole domain, so a key absent from the new file disappears instead
  // of staying beside Other.
  EXPECT_FALSE(domain->object("AppleSymbolicHotKeys"));
  EXPECT_EQ(domain->object("Other"), Value(true));
  EXPECT_TRUE(host::defaults::Defaults::domainNamed("com.example.none")->dictionaryRepresentation().empty());
  // No fixture tears this test down, so the host is reset here, while the installed desktop still
  // exists.
  sim::resetHost();
}

}  // namespace

}  // namespace spaces_test

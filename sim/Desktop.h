#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "host/core/Backends.h"
#include "host/defaults/Value.h"
#include "host/events/Backend.h"
#include "host/events/EventTap.h"
#include "host/fs/FileSystem.h"
#include "host/fs/Root.h"
#include "host/fs/Volumes.h"
#include "host/gfx/Geometry.h"
#include "host/net/Http.h"
#include "host/process/Process.h"
#include "host/system/HotKeys.h"
#include "host/system/LoginItem.h"
#include "host/system/Pasteboard.h"
#include "host/system/Updater.h"
#include "host/ui/Backend.h"
#include "host/ui/Cursor.h"
#include "host/ui/OpenPanel.h"
#include "host/windows/WindowList.h"
#include "host/workspace/Handlers.h"
#include "host/workspace/Workspace.h"
#include "host/workspace/WorkspaceVolumes.h"
#include "sim/Applications.h"
#include "sim/EditorApp.h"
#include "sim/EventStream.h"
#include "sim/GeneratedTree.h"
#include "sim/ScreenCapture.h"
#include "sim/Spaces.h"
#include "sim/SystemServices.h"
#include "sim/WindowAnatomy.h"
#include "sim/WorkspaceRequests.h"
#include "sim/disks/DiskScenario.h"

namespace sim {

class AccessibilityServer;

struct Screen {
  host::gfx::Rect frame{{0, 0}, {1440, 900}};  // event coordinates
  double menuBarHeight = 24;
  double safeAreaTop = 0;
  // The display's number; 0 stands for its place in the desktop's screens, from 1.
  std::uint32_t displayID = 0;
};

// Where the platform keeps the pointer: the point itself when a screen holds it (minimum edges
// inclusive, maximum exclusive), otherwise the nearest point of the nearest screen (the first of
// equally near ones).
host::gfx::Point pointOnScreens(const std::vector<Screen>& screens, host::gfx::Point point);

struct AlertRecord {
  std::string message;
  std::string informative;
  std::vector<std::string> buttons;
  // The accessory view's element lines as they were when the alert appeared, not indented.
  std::vector<std::string> accessoryLines;
  // A sheet's window title.
  std::optional<std::string> sheetOn;
  // An open panel: its title and prompt (the message is `message`), its options as `print alerts`
  // names them, and the folder it starts in.
  bool isPanel = false;
  std::string title;
  std::string prompt;
  std::vector<std::string> options;
  std::optional<std::string> folder;
};

// What a script sets in an alert's accessory view before answering it: a TARGET text and a value
// (text typed into a field or text view, or choosing a pop-up item; true or false for a checkbox or
// switch).
struct AccessoryValue {
  std::string target;
  std::variant<std::string, bool> value;
};

// Sets the values in an alert's accessory view, in order; false with `why` set at the first that
// names no element or that the element cannot take.
bool applyAccessoryValues(const std::shared_ptr<host::ui::View>& accessory, const std::vector<AccessoryValue>& values,
                          std::string& why);

// One window of the window server's stack, front to back: an application's window, the menu bar,
// the Dock, the Finder desktop or one of the program's own windows.
struct StackWindow {
  enum class Kind { application, menuBar, dock, desktop, program };
  Kind kind = Kind::application;
  std::int32_t pid = 0;
  int number = 0;
  int layer = 0;
  double alpha = 1.0;
  host::gfx::Rect frame;  // event coordinates
  std::string title;
};

// An event that reached a simulated application.
struct DeliveredEvent {
  std::string bundleID;
  host::events::EventType type;
  host::gfx::Point location;
  std::uint64_t flags = 0;
  bool synthetic = false;
  std::int64_t keyCode = 0;
};

// A native context menu an application opened.
struct NativeMenuRecord {
  std::string bundleID;
  host::gfx::Point location;
};

// A window of the program itself, as the toolkit reports it.
struct ProgramWindow {
  int number = 0;
  host::gfx::Rect frame;  // event coordinates
  int layer = 0;
  std::string title;
};

// The simulated world behind the host: screens, the user and a file tree of its own (the root),
// running applications with bundles, windows and accessibility trees, trust, hot keys held by
// other processes, and the answers the user gives. Installing a desktop puts the host back in a
// new process's state and makes this desktop answer for it; tearing it down takes its backends out
// of the host unless another desktop has been installed since.
class Desktop : public host::ui::Backend,
                public host::system::HotKeyBackend,
                public host::windows::Backend,
                public host::workspace::Backend,
                public host::workspace::VolumeBackend,
                public host::process::Backend,
                public host::events::Backend,
                public host::system::PasteboardBackend,
                public host::system::LoginItemBackend,
                public host::system::UpdaterBackend,
                public host::net::TrustBackend,
                public host::fs::VolumesBackend,
                public host::fs::ListingBackend,
                public host::workspace::HandlersBackend {
 public:
  static constexpr std::int32_t kProgramPid = 500;
  static constexpr const char* kProgramBundleID = "local.drelbrook.Velmora";
  static constexpr const char* kProgramBundlePath = "/Applications/Velmora.app";
  static constexpr std::int32_t kConnectionID = 0x1a2b;

  // Builds a desktop from a fixture. Nothing, with `error` naming the key path, when the fixture
  // has a key this desktop does not know or a value of the wrong shape.
  static std::unique_ptr<Desktop> fromFixture(const nlohmann::json& fixture, std::string* error);
  // The desktop every key's default describes.
  static std::unique_ptr<Desktop> plain();

  ~Desktop() override;
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // The root is this folder of the machine (made when missing) instead of a fresh temporary one, and
  // it stays when the desktop goes. Before makeRoot.
  void useRootFolder(std::string hostFolder) {
    rootPath_ = std::move(hostFolder);
    keepsRoot_ = true;
  }

  // Makes the root folder with its standard folders, the applications' bundles and the fixture's
  // files, everything resolved inside the root. Changes nothing in the host, so a desktop that
  // fails here leaves the one installed before it in place. False, with `error` naming the
  // fixture's entry and why, for a layout that cannot be made (a file under a link to nothing or
  // under a file, a folder where a file is, a link loop on the way).
  bool makeRoot(std::string* error = nullptr);
  // Makes the root when not made yet, then the program's settings domain, writes the fixture's
  // settings into it, and installs this desktop behind the host with the virtual clock at 0. False,
  // with `error`, when the root cannot be made; the host is then left as it was.
  bool install(std::string* error = nullptr);
  // What this desktop answers for, facility by facility.
  host::core::Backends backends();

  // The folder on this machine that the program sees as "/".
  const std::string& rootPath() const { return rootPath_; }
  std::string hostPath(const std::string& platformPath) const { return rootPath_ + platformPath; }
  std::string homeFolder() const { return "/Users/" + user; }

  // The world.
  std::vector<Screen> screens{Screen{}};
  std::string user = "alex";
  // The wall clock at virtual time 0, in seconds since 1 January 2001 UTC, and the host's time zone.
  double now = 0;
  std::string timeZone = "UTC";
  bool trusted = true;
  // The system refuses the program's event tap while the program is not trusted, and while this
  // fault is on.
  bool tapsRefused = false;
  bool tapsAllowed() const { return trusted && !tapsRefused; }
  // The program's own bundle: entries added to its information list or replacing the standard ones
  // (none removes one), and whether its status image resource is there.
  std::vector<std::pair<std::string, std::optional<host::defaults::Value>>> programInfo;
  bool programStatusImage = true;
  // What the workspace answers the program's requests to open URLs and reveal files, and their
  // record.
  WorkspaceRequests workspaceRequests;
  std::set<std::pair<std::uint32_t, std::uint32_t>> hotKeysInUse;  // key code, hot-key modifiers
  std::vector<std::pair<std::string, host::defaults::Value>> initialDefaults;
  struct FileEntry {
    std::string path;
    std::optional<std::string> text;
    bool dir = false;
    std::optional<std::string> symlink;
    bool hideExtension = false;
    // A named pipe in place of a file.
    bool fifo = false;
    // Extended attributes by their platform names, and their bytes.
    std::vector<std::pair<std::string, std::string>> xattrs;
    // The owner may execute the file.
    bool executable = false;
    // A file of that many zero bytes; a hard link to the file made earlier at that path; the
    // content modification time (seconds since 1970).
    std::optional<std::uint64_t> size;
    std::optional<std::string> link;
    std::optional<double> modified;
  };
  std::vector<FileEntry> files;
  // The general pasteboard; while it refuses writes, the program cannot put text on it.
  Clipboard clipboard;
  bool pasteboardRefusesWrites = false;
  // An application writes the general pasteboard after its `pasteboardDelay`: at once when it is 0,
  // otherwise on the main queue that much virtual time later.
  void writePasteboard(const AppModel& from, std::optional<std::string> text, std::vector<std::string> paths = {});
  // Names in the user's Desktop folder that Finder has selected there.
  std::vector<std::string> desktopSelection;

  // The operating system's version string, the program's login-item service, and whether the
  // software-update stand-in refuses to start.
  std::string systemVersion = "Version 15.0 (Build 24A335)";
  LoginItemService loginItem;
  bool updaterStartFails = false;
  // The update checks the stand-in asked about and the feeds it fetched since the last call, as
  // `print update-checks` prints them.
  std::vector<std::string> takeUpdateChecks() { return std::exchange(updateChecks_, {}); }
  // Certificates (PEM texts) the program's HTTPS trusts as roots besides the system's.
  void trustCertificate(std::string pem) {
    std::lock_guard lock(trustMutex_);
    trustedCertificates_.push_back(std::move(pem));
  }

  // The cursor the system shows.
  host::ui::Cursor cursor{{4, 4}, {17, 23}};

  // The desktops of each display (one list per screen, in screen order) and the system's symbolic
  // hot keys: the "AppleSymbolicHotKeys" value that the root's "com.apple.symbolichotkeys" domain
  // file holds (none: the file holds no such value).
  Spaces spaces;
  std::optional<host::defaults::Value> symbolicHotKeys;
  // The display (its place in `screens`) whose screen holds a point; the main display when none does.
  std::size_t displayAt(host::gfx::Point point) const;
  // A display's number ("NSScreenNumber", Mission Control's "AXDisplayID").
  std::uint32_t displayID(std::size_t display) const;
  // The space a window is on: the one it was put on, else the current space of its display.
  std::uint64_t spaceOf(const WindowModel& window) const;
  // Whether a window is on screen: not minimised, and on the current space of its display.
  bool isOnScreen(const WindowModel& window) const;
  bool missionControlOpen() const { return missionControlOpen_; }
  // Faults of the private window-server interfaces: the libraries, entry points and classes made
  // missing, by name, and a move that reports nothing wrong and moves nothing.
  std::set<std::string, std::less<>> missingPrivateInterfaces;
  bool moveDoesNothing = false;

  // The pointer, in event coordinates (origin top left of the main display), and what is held.
  host::gfx::Point pointer{720, 450};
  std::set<int> buttonsDown;  // what the user holds: 0 left, 1 right, 2 middle
  void setModifierFlags(std::uint64_t flags) { modifierFlags_ = flags; }

  // Applications, in the order the system lists them (the program itself is not among them).
  std::vector<std::unique_ptr<AppModel>>& apps() { return apps_; }
  AppModel* app(std::int32_t pid);
  AppModel* appWithBundleID(const std::string& bundleID);
  AppModel* appOfKind(AppKind kind);
  std::int32_t frontmostPid() const { return frontmostPid_; }
  // Brings one window to the front of the stack; it becomes its application's main window.
  void raiseWindow(std::int32_t pid, int number);
  // One application window, if it is there.
  WindowModel* window(std::int32_t pid, int number);
  // What the window's buttons do: close it, minimise it, or switch it between its frame and its
  // screen's visible frame. Nothing for a window that is not there, and no zoom for one that cannot.
  void closeWindow(std::int32_t pid, int number);
  void minimiseWindow(std::int32_t pid, int number);
  void zoomWindow(std::int32_t pid, int number);
  void pressWindowButton(std::int32_t pid, int number, WindowButton button);
  // Makes a window its application's main window, leaving the stack as it is.
  void makeMainWindow(std::int32_t pid, int number);
  // A window's title: for Finder, the display name of the folder it shows.
  std::string windowTitle(const AppModel& app, const WindowModel& window) const;
  // The place in `screens` (from 0) of the screen holding a point, else of the nearest one.
  std::size_t screenIndexAt(host::gfx::Point point) const;
  // A screen's frame less its menu-bar strip (event coordinates).
  host::gfx::Rect visibleFrame(std::size_t screenIndex) const;
  bool isMenuBarVisible() const;

  // The applications' windows in stacking order, front to back, minimised ones among them.
  const std::vector<std::pair<std::int32_t, int>>& windowOrder() const { return zOrder_; }
  // Every on-screen window, front to back (higher layers first).
  std::vector<StackWindow> windowStack() const;
  // The program's own windows come from its toolkit.
  void setProgramWindowProvider(std::function<std::vector<ProgramWindow>()> provider) {
    programWindows_ = std::move(provider);
  }
  // Replaces what a window shows with a tree of the test's own making.
  std::map<int, std::function<std::vector<GenNode>()>> customWindowContent;

  std::vector<ProgramWindow> programWindows() const {
    return programWindows_ ? programWindows_() : std::vector<ProgramWindow>{};
  }

  // Where each item of the menu bar strip lies (event coordinates): the application menus of the
  // frontmost application from the left, the menu extras from the right.
  host::gfx::Rect menuBarFrame() const;
  std::vector<host::gfx::Rect> menuBarItemFrames(const AppModel& app) const;
  std::vector<std::string> menuExtras{"Control Centre", "Clock"};
  std::vector<host::gfx::Rect> menuExtraFrames() const;
  host::gfx::Rect dockFrame() const;
  std::vector<std::int32_t> dockItemPids() const;
  std::vector<host::gfx::Rect> dockItemFrames() const;

  AccessibilityServer& accessibility() { return *ax_; }

  // The title and enabled state an application's menu item shows now, as its kind decides them.
  void menuItemState(AppModel& app, const MenuItemModel& item, std::string& title, bool& enabled);
  // The mark an application's menu item shows now ("" for none), as its kind decides it.
  std::string menuItemMark(const AppModel& app, const MenuItemModel& item) const;
  // Runs the command of a menu item, as pressing it does, when its kind has one for it and it is
  // enabled; false otherwise.
  bool performMenuItem(AppModel& app, const MenuItemModel& item);
  // The screenshot interface's selection now.
  CaptureMode captureMode() const { return captureMode_; }

  // Input. Events run through the stream's taps; those that leave it reach the program's window
  // under the pointer (when the toolkit takes them: the hook answers true) or a simulated
  // application; a button's drags and release go where its press went.
  EventStream& eventStream() { return stream_; }
  // An event enters the stream at the HID level: the pointer moves and the buttons change there.
  void entered(const host::events::Event& event);
  // An event that left the stream reaches its destination.
  void deliver(const std::shared_ptr<host::events::Event>& event);
  std::function<bool(const std::shared_ptr<host::events::Event>&)> programWindowDelivery;
  // A key that reaches the program before the frontmost application (a menu of the program that has
  // the keyboard while it tracks): answers true when the program takes it.
  std::function<bool(std::uint16_t keyCode, bool down)> programKeyDelivery;
  // Told after each mouse event that entered the stream has gone through it (and the pointer has
  // moved), whoever received it.
  std::function<void()> afterMouseEvent;
  // Told when an application-modal alert is on screen, before it is answered: what looks at the
  // alert's window looks now, as no script line runs inside an alert.
  std::function<void(const host::ui::Alert&)> alertShown;
  std::vector<DeliveredEvent> takeDeliveredEvents();
  std::vector<NativeMenuRecord> takeNativeMenus();
  // The application whose native context menu is open, if any.
  std::optional<std::int32_t> openNativeMenuPid() const { return openNativeMenu_; }
  // The owner of the topmost window at a point (the Finder desktop counts), if any.
  std::optional<std::int32_t> applicationAt(host::gfx::Point point) const;

  // Alerts: the next ones are answered with these buttons, in order; otherwise the first button.
  // With a text, the text first replaces the text of the accessory's first field.
  void queueAlertAnswer(std::string button, std::optional<std::string> text = std::nullopt) {
    alertAnswers_.push_back({std::move(button), std::move(text), {}});
  }
  // With fields, the accessory's elements are set first (`AccessoryValue`).
  void queueAlertAnswer(std::string button, std::vector<AccessoryValue> fields) {
    alertAnswers_.push_back({std::move(button), std::nullopt, std::move(fields)});
  }
  // Open panels: the next ones end with OK choosing these paths (in the root), or with Cancel
  // (none).
  void queuePanelAnswer(std::optional<std::vector<std::string>> paths) { panelAnswers_.push_back(std::move(paths)); }
  // Answers an open sheet now as a pending answer would: false with `why` set when it cannot.
  bool answerSheet(host::ui::Window& sheet, const std::string& button, const std::vector<AccessoryValue>& fields,
                   std::string& why);
  bool answerPanel(host::ui::OpenPanel& panel, const std::optional<std::vector<std::string>>& paths, std::string& why);
  // What `print alerts` and `print sheet` print of a sheet as it is now.
  AlertRecord sheetRecord(host::ui::Window& sheet) const;
  std::vector<AlertRecord> takeAlerts();
  // Why answers could not be given as asked (a text for an alert without a field), since the last
  // call.
  std::vector<std::string> takeAlertAnswerFailures() { return std::exchange(alertAnswerFailures_, {}); }
  // The system beeps the program asked for since the last call.
  int takeBeeps() { return std::exchange(beeps_, 0); }
  int permissionPromptsShown() const { return permissionPrompts_; }

  // host::ui::Backend
  int answerAlert(const host::ui::Alert& alert) override;
  void sheetShown(host::ui::Window& parent, host::ui::Window& sheet) override;
  void answerOpenPanel(host::ui::OpenPanel& panel) override;
  void applicationActivated() override { activateIfRunning(kProgramPid); }
  void beep() override { ++beeps_; }
  std::vector<host::ui::DisplayDescription> displays() const override;
  bool menuBarVisible() const override { return isMenuBarVisible(); }
  host::gfx::Point pointerLocation() const override { return pointer; }
  std::optional<host::ui::Cursor> currentSystemCursor() const override { return cursor; }
  // Left of the system's extras on the main display.
  std::optional<double> statusItemsTrailingEdge() const override;
  // The fixture's `appearance`, light unless it says dark.
  std::optional<host::ui::AppearanceName> systemAppearance() const override { return systemAppearance_; }
  void setSystemAppearance(host::ui::AppearanceName appearance) { systemAppearance_ = appearance; }
  // host::system::HotKeyBackend
  bool isHotKeyTakenElsewhere(std::uint32_t keyCode, std::uint32_t modifiers) const override;
  // host::windows::Backend
  std::optional<std::vector<host::defaults::Dictionary>> windowList(std::uint32_t options) override;
  bool isPrivateInterfaceMissing(std::string_view name) const override {
    return missingPrivateInterfaces.count(name) > 0;
  }
  std::int32_t connectionID() const override { return kConnectionID; }
  std::uint64_t activeSpace() const override { return spaces.current(displayAt(pointer)); }
  host::defaults::List managedDisplaySpaces() const override;
  std::vector<std::uint64_t> spacesOfWindows(const std::vector<std::uint32_t>& windowNumbers) const override;
  host::ax::Error windowNumberOfElement(const host::ax::Element& element, std::uint32_t& windowNumber) const override;
  void moveWindowsToSpace(const std::vector<std::uint32_t>& windowNumbers, std::uint64_t spaceID) override;
  void dockNotification(const std::string& name, std::int32_t argument) override;
  // host::workspace::Backend
  std::vector<host::workspace::RunningApplication> runningApplications() override;
  std::optional<host::workspace::RunningApplication> frontmostApplication() override;
  bool activate(std::int32_t processIdentifier) override { return activateIfRunning(processIdentifier); }
  std::optional<host::fs::URL> urlForApplication(const std::string& bundleIdentifier) override;
  std::int32_t currentProcessIdentifier() override { return kProgramPid; }
  std::optional<host::fs::URL> mainBundleURL() override;
  std::string operatingSystemVersionString() const override { return systemVersion; }
  // host::system::LoginItemBackend
  host::system::LoginItemStatus loginItemStatus() const override { return loginItem.status; }
  std::optional<host::core::Error> registerLoginItem() override { return loginItem.registerItem(); }
  std::optional<host::core::Error> unregisterLoginItem() override { return loginItem.unregisterItem(); }
  // host::system::UpdaterBackend
  bool updaterStartRefused() const override { return updaterStartFails; }
  void updateCheckAsked(host::system::UpdateCheck kind, const std::optional<host::core::Error>& refusal) override;
  void updateFeedFetched(const std::string& url, std::optional<long> status) override;
  // host::net::TrustBackend
  std::vector<std::string> additionalTrustedCertificates() const override {
    std::lock_guard lock(trustMutex_);
    return trustedCertificates_;
  }
  bool openURL(const host::fs::URL& url) override;
  // host::workspace::HandlersBackend (sim/WorkspaceHandlers.cpp)
  std::vector<host::fs::URL> urlsForApplicationsToOpenURL(const host::fs::URL& url) override;
  std::optional<host::workspace::OpenError> openURLs(const std::vector<host::fs::URL>& urls,
                                                     const host::fs::URL& applicationURL) override;
  void activateFileViewerSelectingURLs(const std::vector<host::fs::URL>& urls) override {
    workspaceRequests.reveal(urls);
  }
  // host::events::Backend
  std::uint64_t modifierFlags() const override { return modifierFlags_; }
  bool isButtonDown(int button) const override {
    return buttonsDown.count(button) > 0 || syntheticButtonsDown_.count(button) > 0;
  }
  bool addTap(const std::shared_ptr<host::events::EventTap>& tap, host::events::TapPlacement placement) override {
    return stream_.add(tap, placement);
  }
  void removeTap(const host::events::EventTap& tap) override { stream_.remove(tap); }
  void post(host::events::TapLocation, const std::shared_ptr<host::events::Event>& event) override {
    stream_.enter(event);
  }
  void postFromTap(host::events::TapProxy proxy, const std::shared_ptr<host::events::Event>& event) override {
    stream_.dispatch(event, proxy);
  }
  // host::system::PasteboardBackend
  std::optional<std::string> pasteboardString() const override { return clipboard.text; }
  std::vector<host::fs::URL> pasteboardFileURLs() const override;
  std::vector<host::system::PasteboardItem> pasteboardItems() const override;
  std::optional<std::int64_t> setPasteboardString(std::optional<std::string> text) override {
    if (pasteboardRefusesWrites && text) return std::nullopt;
    return clipboard.write(std::move(text));
  }
  std::int64_t pasteboardChangeCount() const override { return clipboard.changeCount; }
  // host::process::Backend
  std::optional<std::string> executablePathOfProcess(std::int32_t processIdentifier) override;
  void launchAttempted(const std::string& path, const std::vector<std::string>& arguments) override;
  // A delayed fake tool that declared itself in the scenario's "hung" folder is marked as waiting
  // for the clock and woken (the file removed, SIGUSR1) when the clock has moved by its delay from
  // the time it was seen.
  void lookForDelayedChildren() override;
  // Launch order, which the fake osascript's window requests keep (sim/FinderRequests.cpp).
  void childLaunched(std::int32_t processIdentifier) override;
  // Opens, front first, a new Finder window in icon view on the folder and makes Finder frontmost.
  void openFinderWindow(const std::string& folder);
  // Finder's information windows for these items, one each, in front; the items move to the user's
  // Trash (" 2", " 3" … before the extension for a name taken there) and leave Finder's views.
  void openFinderInfoWindows(const std::vector<std::string>& paths);
  void moveToTrash(const std::string& folder, const std::vector<std::string>& names);
  // Opens the windows the fake osascript asked for since the last look, in the order the fakes
  // started. Main thread.
  void openRequestedFinderWindowsNow();
  // Puts a new window of the application in front of every other window.
  void addFrontWindow(AppModel& owner, WindowModel window);
  // host::fs::VolumesBackend: the mount table, read from disks.json at every call.
  std::optional<std::vector<host::fs::MountedVolume>> mountedVolumes() override;
  // A child the program started has ended: the mount table is looked at again on the main queue.
  // Any thread.
  void childEnded() override;
  // host::workspace::VolumeBackend: unmounts and ejects over the disk scenario (sim/DesktopVolumes.cpp).
  std::optional<host::core::Error> unmountAndEject(const std::string& mountPoint) override;
  // Compares the mount table with the one seen last (volumes by their UUIDs) and posts, on the main
  // queue, did-unmount for each volume that left, then did-mount for each that joined, on the
  // workspace's notification centre. After every runner command, every ended child and every eject.
  // Main thread.
  void noticeVolumeChanges();
  // host::fs::ListingBackend: the slow folders. Any thread.
  double listingDelay(const std::string& path) override;
  // From now on a listing of the folder at this path (standardised) waits that many seconds of the
  // clock; 0 ends the rule.
  void setSlowFolder(const std::string& path, double seconds);

  // The disk scenario (docs/runner.md, "Disks and system tools"). Its file is made with the root; these change it as
  // the runner's `disk` and `fault` commands do, and answer false with `error` when they cannot.
  const std::string& scenarioFolder() const { return scenarioFolder_; }
  std::string scenarioPath() const { return scenarioFolder_ + "/disks.json"; }
  bool plugDisk(const nlohmann::json& entry, std::string* error);
  bool unplugDisk(const std::string& disk, std::string* error);
  bool swapDisk(const std::string& disk, std::string* error);
  bool addToolFault(const nlohmann::json& rule, std::string* error);
  // Removes the tool's script from the root ("diskutil", "tmutil", "hdiutil" or "osascript").
  bool removeToolScript(const std::string& tool, std::string* error);
  // The names posted to the default notification centre since the last call.
  std::vector<std::string> takeNotifications();
  // The platform paths of the fake tools' scripts.
  static std::string toolPath(const std::string& tool);
  // The launch attempts since the last call, in the order they started: the platform path, then the
  // arguments.
  std::vector<std::vector<std::string>> takeToolRuns();

  // Used by the accessibility server for trust prompts.
  void notePermissionPrompt() { ++permissionPrompts_; }
  // The window server's number for one of the program's windows, the same for as long as it lives.
  int programWindowNumber(const void* window);

 private:
  Desktop();
  bool activateIfRunning(std::int32_t pid);
  host::workspace::RunningApplication record(const AppModel& app) const;
  // The bundle's information list is the standard entries, then the application's own, less the
  // removed ones.
  bool makeBundle(const host::fs::Root& root, const AppModel& app, std::string* error,
                  const std::vector<std::string>& removedInfo = {}) const;
  bool makeFiles(const host::fs::Root& root, std::string* error) const;
  // The files the desktop itself puts in the root: the tools' scripts (which the program runs as
  // processes), the program's information list, executable and status image, and the system's
  // symbolic hot keys. A fixture's `files` may not stand in for them.
  std::set<std::string> providedPaths() const;
  void placeStockApps();
  std::string symbolicHotKeysFile() const {
    return homeFolder() + "/Library/Preferences/com.apple.symbolichotkeys.plist";
  }
  // The system takes the chords of the space and Mission Control hot keys before any application.
  bool takeSpaceChord(std::uint16_t keyCode, std::uint64_t flags);
  AppModel* missionControl();
  void openMissionControlLater();
  void missionControlAddPressed(std::size_t display);

  std::string rootPath_;
  bool rootMade_ = false;
  // The disk scenario as the fixture completed it, and the desktop's own folder for its file.
  disks::DiskScenario diskScenario_ = disks::DiskScenario::standard();
  std::string scenarioFolder_;
  bool makeDiskScenario(const host::fs::Root& root, std::string* error);
  // The mounted volumes' identities as last seen (DiskScenario::mountedVolumeIdentities).
  std::vector<std::string> seenVolumes_;
  std::size_t notificationMark_ = 0;
  // Finder's window requests from the fake osascript, read whenever the run loop runs, and the order
  // in which the program's children started.
  std::shared_ptr<host::core::PolledInput> finderWindowRequests_;
  std::mutex launchOrderMutex_;
  std::map<std::int32_t, std::uint64_t> launchOrder_;
  std::uint64_t launches_ = 0;
  void installFinderWindowRequests();
  std::mutex hungMutex_;
  // The delayed children seen so far; a process identifier used again names another child.
  std::map<std::int32_t, std::weak_ptr<host::process::ChildProcess>> hungSeen_;
  bool keepsRoot_ = false;
  // Work this desktop left on the main queue does nothing once the desktop is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::vector<std::unique_ptr<AppModel>> apps_;
  std::int32_t frontmostPid_ = 0;
  std::vector<std::pair<std::int32_t, int>> zOrder_;  // ordinary windows, front to back
  int nextWindowNumber_ = 1;
  std::function<std::vector<ProgramWindow>()> programWindows_;
  std::unique_ptr<AccessibilityServer> ax_;
  EventStream stream_{*this};
  std::uint64_t installation_ = 0;
  std::map<const void*, int> programWindowNumbers_;
  struct AlertAnswer {
    std::string button;
    std::optional<std::string> text;
    std::vector<AccessoryValue> fields;
  };
  std::deque<AlertAnswer> alertAnswers_;
  std::deque<std::optional<std::vector<std::string>>> panelAnswers_;
  std::vector<AlertRecord> alerts_;
  std::vector<std::string> alertAnswerFailures_;
  int beeps_ = 0;
  host::ui::AppearanceName systemAppearance_ = host::ui::AppearanceName::aqua;
  std::vector<std::string> updateChecks_;
  mutable std::mutex trustMutex_;
  std::vector<std::string> trustedCertificates_;
  std::mutex slowFoldersMutex_;
  std::map<std::string, double> slowFolders_;
  std::mutex toolRunsMutex_;
  std::vector<std::vector<std::string>> toolRuns_;
  int permissionPrompts_ = 0;
  std::uint64_t modifierFlags_ = 0;
  std::vector<DeliveredEvent> delivered_;
  std::vector<NativeMenuRecord> nativeMenus_;
  std::optional<std::int32_t> openNativeMenu_;
  // Button → process (the program's own pid for its windows), for the user's presses and for the
  // presses the program posts.
  std::map<std::int64_t, std::int32_t> pressOwner_;
  std::map<std::int64_t, std::int32_t> syntheticPressOwner_;
  std::set<int> syntheticButtonsDown_;
  // A left press on a window's title bar or buttons, per button, for the user's presses and the
  // posted ones apart: the window it landed on, the button pressed (acted on when released over it),
  // and for a title bar where the press was and where the window was then.
  struct WindowGesture {
    std::int32_t pid = 0;
    int number = 0;
    std::optional<WindowButton> button;
    bool moves = false;
    host::gfx::Point press;
    host::gfx::Point origin;
  };
  std::map<std::pair<bool, std::int64_t>, WindowGesture> windowGestures_;
  // Starts a window gesture for a left press that reached an application's window; answers whether
  // the press leaves the window where it is in the stack (Command on its title bar).
  bool beginWindowGesture(const AppModel& app, const host::events::Event& press);
  void continueWindowGesture(const host::events::Event& event);
  void deliverKey(const host::events::Event& event);
  // A left press that reached Finder or Mail selects what it lands on, the application's
  // `selectionTurns` main-queue turns later.
  void selectOnClick(AppModel& app, host::gfx::Point at, std::uint64_t flags);
  // The screenshot interface: its selection, the keys whose press it took (their releases go to it
  // too), and where the selection's press was.
  CaptureMode captureMode_ = CaptureMode::none;
  std::set<std::int64_t> captureKeys_;
  host::gfx::Point capturePress_;
  AppModel* screenshotInterface();
  void noteDelivered(const AppModel& app, const host::events::Event& event, std::int64_t keyCode);
  void captureRelease(host::gfx::Point at);
  void saveScreenshot(const host::gfx::Bitmap& picture);
  // Mission Control: whether it is open, and the keys whose press it or the system took (their
  // releases go the same way).
  bool missionControlOpen_ = false;
  std::set<std::int64_t> missionControlKeys_;
  // Keys whose press the program's menu took: their releases are its own too.
  std::set<std::int64_t> programKeys_;
  std::set<std::int64_t> systemKeys_;

  friend class AccessibilityServer;
};

// Puts the host back in a new process's state with no desktop behind it. Tests use it between cases.
void resetHost();

}  // namespace sim

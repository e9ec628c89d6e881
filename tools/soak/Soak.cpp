// velmora-soak [EVENTS] [SEED]: starts the program on a simulated desktop as velmora-sim does and drives it
// with random hardware events and faults from a seeded generator, checking after every step that no
// application is left holding a button, none gets a drag or a release whose press it did not get, the
// tap comes back, nothing the program opened stays open with no way to close it, no file outside the
// root changes and no erase starts on a disk that must not be erased. Exits 0 when every check held, 1
// at the first violation (naming the step, seed and check, with the last lines run), 2 for a usage
// error. VELMORA_SOAK_TRACE=1 writes every line and every button event that reached an application to
// standard error.
#include "Soak.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "host/core/Clock.h"
#include "host/core/RunLoop.h"
#include "host/defaults/Defaults.h"
#include "host/fs/Volumes.h"
#include "host/ui/Control.h"
#include "host/ui/PopUpMenu.h"
#include "host/ui/Popover.h"
#include "main/app/AppDelegate.h"
#include "main/app/AppSettings.h"
#include "main/app/VelmoraController.h"
#include "main/launcher/Launcher.h"
#include "main/menu/PersistentMenu.h"
#include "main/settings/SettingsKeys.h"
#include "sim/Desktop.h"
#include "sim/Notation.h"
#include "sim/disks/ScenarioFile.h"
#include "sim/runner/PopoverStage.h"
#include "sim/runner/RunFolder.h"
#include "sim/runner/Runner.h"

namespace soak {
namespace {

using host::events::EventType;
using sim::jsonString;
using sim::numberText;

// The program polls for its permission every 0.75 s once its tap has stopped; a little more than that.
constexpr double kTapRecoverySeconds = 1.0;
// Steps something of the program's may stay open before the soak tries to close it as a user would.
constexpr std::uint64_t kOpenStepsBeforeProbe = 400;
// Steps between the user's closing the program's titled windows: every mouse event lays out the
// windows it may reach, so they are not left open for the whole run.
constexpr std::uint64_t kStepsBetweenClosingWindows = 150;
// Long runs say how far they have come.
constexpr std::uint64_t kEventsBetweenProgress = 10000;
const std::array<const char*, 3> kButtons{"left", "right", "middle"};

// The runner's transcript, kept a line at a time: the soak prints nothing of it, but an error line
// counts, and one that says a command failed unexpectedly is a violation.
class TranscriptSink : public std::streambuf {
 public:
  std::uint64_t errors = 0;
  std::vector<std::string> unexpected;
  std::string lastError;

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return 0;
    if (c == '\n') {
      finishLine();
    } else if (line_.size() < 4096) {
      line_.push_back(static_cast<char>(c));
    }
    return c;
  }

 private:
  void finishLine() {
    if (line_.rfind("error:", 0) == 0) {
      ++errors;
      lastError = line_;
      if (line_.find("failed unexpectedly") != std::string::npos) unexpected.push_back(line_);
    }
    line_.clear();
  }
  std::string line_;
};

// What a folder holds, entry by entry: the kind, size, modification time and bytes of each.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> entries;
  std::error_code problem;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, problem);
       !problem && it != std::filesystem::recursive_directory_iterator(); it.increment(problem)) {
    struct stat info {};
    if (::lstat(it->path().c_str(), &info) != 0) continue;
    std::string value = std::to_string(info.st_mode) + " " + std::to_string(info.st_size) + " " +
                        std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
    if (S_ISREG(info.st_mode)) {
      std::ifstream file(it->path(), std::ios::binary);
      value += " " + std::string(std::istreambuf_iterator<char>(file), {});
    }
    entries[std::filesystem::relative(it->path(), folder).string()] = value;
  }
  return entries;
}

// A disk's class, as far as erasing goes.
enum class DiskClass { removable, internal, boot, backup, image };
const char* className(DiskClass c) {
  switch (c) {
    case DiskClass::removable:
      return "removable";
    case DiskClass::internal:
      return "internal";
    case DiskClass::boot:
      return "boot";
    case DiskClass::backup:
      return "backup";
    case DiskClass::image:
      return "disk-image";
  }
  return "?";
}

struct Options {
  std::uint64_t events = 1000000;
  std::uint64_t seed = 26;
};

class Soak {
 public:
  Soak(Options options, std::string folder)
      : options_(options),
        rng_(options.seed),
        folder_(std::move(folder)),
        transcript_(&sink_),
        runner_(transcript_, {.shotsFolder = {}, .echoComments = false, .baseFolder = {}, .rootFolder = root()}) {}

  int run() {
    std::filesystem::create_directories(root());
    std::filesystem::create_directories(sentinel() / "inner");
    std::ofstream(sentinel() / "keep.txt") << "outside the root";
    std::ofstream(sentinel() / "inner" / "deep.txt") << "deeper";
    sentinelBefore_ = snapshot(sentinel());
    // Links inside the root that lead out of it, to the folder nothing may touch.
    std::filesystem::create_directories(root() + "/Users/alex/Documents");
    std::filesystem::create_directories(root() + "/Users/alex/Desktop");
    std::filesystem::create_symlink(sentinel(), root() + "/Users/alex/Documents/Outside");
    std::filesystem::create_symlink("../../../../sentinel", root() + "/Users/alex/Desktop/Elsewhere");
    std::ofstream(fixturePath()) << soakDesktopFixture();
    registerSoakCommands();
    started_ = std::chrono::steady_clock::now();
    runner_.run([this] { return next(); });
    if (!violation_) finalChecks();
    if (violation_) return 1;
    printSummary();
    return 0;
  }

 private:
  std::string root() const { return folder_ + "/root"; }
  std::filesystem::path sentinel() const { return folder_ + "/sentinel"; }
  std::string fixturePath() const { return folder_ + "/desktop.json"; }

  // --- the generator -------------------------------------------------------------------------------

  std::optional<std::string> next() {
    auto line = produce();
    if (line) {
      if (trace_) {
        if (const auto& d = runner_.program(); d && d->controller) {
          const auto& c = *d->controller;
          const auto& m = c.tap->tapMemory;
          std::cerr << "  memory trigger=" << m.pendingTriggerMouseUp << " copy=" << m.pendingSavedCopyOptionMouseUp
                    << " adjustMenu=" << m.pendingAdjustMenuMouseUp << " swallowAdjust=" << m.swallowAdjustMouseUp
                    << " withheld=" << m.withheldPresses.count(0) << m.withheldPresses.count(1)
                    << m.withheldPresses.count(2) << " macFirst=" << m.suppressMacOSFirstMouseUp
                    << " launcherOption=" << m.suppressLauncherOptionClickUntilMouseUp
                    << " native=" << m.nativeContextMenuMayBeOpen << "/" << m.nativeContextSyntheticEventsRemaining
                    << " showing=" << c.menu->isShowingMenu() << " drag=" << (c.tap->adjustWindowDrag != nullptr)
                    << " discard=" << m.discardCancelledWindowDrag << " hold=" << (c.tap->menuHoldTimer != nullptr)
                    << "/" << (c.tap->launcherHoldTimer != nullptr) << "\n";
        }
        std::cerr << *line << "\n";
      }
      lastLine_ = *line;
      recent_.push_back(*line);
      if (recent_.size() > 40) recent_.pop_front();
    }
    return line;
  }

  std::string takePending() {
    auto line = std::move(pending_.front());
    pending_.erase(pending_.begin());
    return line;
  }

  std::optional<std::string> produce() {
    if (violation_) return std::nullopt;
    if (!pending_.empty()) return takePending();
    if (!launchedOnce_ || !runner_.programRunning()) return startProgram();
    checkStep();
    if (violation_) return std::nullopt;
    // What the checks asked for (a probe, its closing buttons) comes before anything new.
    if (!pending_.empty()) return takePending();
    if (ending_) return std::nullopt;
    if (events_ >= options_.events) {
      ending_ = true;
      return closeEverything();
    }
    ++step_;
    if (events_ >= nextProgress_) {
      nextProgress_ += kEventsBetweenProgress;
      std::cout << "velmora-soak progress events=" << events_ << " steps=" << step_ << " faults=" << faults_
                << " menus=" << menusOpened_ << " launchers=" << launchersOpened_ << " checks=" << checks_
                << " virtual=" << numberText(std::round(host::core::Clock::now()))
                << "s wall=" << numberText(std::round(wallSeconds())) << "s" << std::endl;
    }
    // A fault whose end has come is undone.
    for (auto it = restores_.begin(); it != restores_.end();)
      if (it->first <= step_) {
        auto line = it->second;
        restores_.erase(it);
        ++steps_["fault ended"];
        return line;
      } else {
        ++it;
      }
    // Now and then the user closes the program's titled windows (settings, contents, behaviour), with
    // a click on each one's close button.
    if (step_ % kStepsBetweenClosingWindows == 0) {
      for (const auto& window : runner_.desktop()->programWindows())
        if (!window.title.empty()) pending_.push_back("close window " + jsonString(window.title));
      if (!pending_.empty()) {
        ++steps_["close window"];
        return takePending();
      }
    }
    // The buttons held are what the desktop holds: a line read inside a nested loop (a menu that a
    // hold opened) comes while the hold's own release still waits, and no button is pressed twice.
    if (auto* desktop = runner_.desktop()) {
      for (int b = 0; b < 3; ++b) {
        if (desktop->buttonsDown.count(b))
          held_.insert(b);
        else
          held_.erase(b);
      }
    }
    return randomStep();
  }

  // Loads the desktop and launches the program: at the start, and again should the program end.
  std::optional<std::string> startProgram() {
    if (launchedOnce_) {
      if (ending_ || events_ >= options_.events) return std::nullopt;
      ++relaunches_;
      if (relaunches_ > 50) {
        fail("the program ended 50 times");
        return std::nullopt;
      }
    }
    launchedOnce_ = true;
    // A new desktop: nothing held, no disk looked at.
    held_.clear();
    appButtons_.clear();
    userPressTo_ = {};
    unwatched_ = {};
    tapDownSince_.reset();
    devices_.clear();
    swapped_.clear();
    preparedDisk_.reset();
    pending_.push_back("launch");
    pending_.push_back("wait 0.1");
    return "desktop " + jsonString(fixturePath());
  }

  std::uint64_t pick(std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(rng_); }
  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  bool chance(double p) { return uniform(0, 1) < p; }
  template <typename T>
  const T& among(const std::vector<T>& list) {
    return list[pick(list.size())];
  }

  static std::string number(double value) { return numberText(std::round(value * 10) / 10); }

  std::string modifiers() {
    static const std::array<const char*, 4> names{"option", "command", "control", "shift"};
    std::string mods;
    for (const char* name : names)
      if (chance(0.15)) mods += (mods.empty() ? "" : "+") + std::string(name);
    return mods;
  }

  // Somewhere worth pointing at: the program's windows (its menus, launchers, popovers and settings)
  // most often, then the applications' windows, the menu bar, the Dock and anywhere at all.
  host::gfx::Point somewhere() {
    auto& desktop = *runner_.desktop();
    const double roll = uniform(0, 1);
    if (roll < 0.45) {
      auto windows = desktop.programWindows();
      if (!windows.empty()) {
        const auto& frame = among(windows).frame;
        return {frame.origin.x + uniform(0, frame.size.width), frame.origin.y + uniform(0, frame.size.height)};
      }
    }
    if (roll < 0.8) {
      auto stack = desktop.windowStack();
      if (!stack.empty()) {
        const auto& frame = among(stack).frame;
        return {frame.origin.x + uniform(0, frame.size.width), frame.origin.y + uniform(0, frame.size.height)};
      }
    }
    if (roll < 0.85) return {uniform(0, 1440), uniform(0, 24)};
    return {uniform(-20, 1460), uniform(-20, 920)};
  }

  std::string at(host::gfx::Point p) { return number(p.x) + " " + number(p.y); }

  std::string key() {
    static const std::vector<std::string> keys{
        "a",      "c",      "e",      "f",    "n",     "v",  "x",    "z",  "w", "1", "3", "4", "space", "tab", "delete",
        "escape", "escape", "return", "left", "right", "up", "down", "f1", ",", ".", "/", "[", "]",     "`",   "-"};
    std::string mods = modifiers();
    const auto& k = among(keys);
    // Command-Q would quit whatever is in front, the program included.
    if (k == "q") return "escape";
    return mods.empty() ? k : mods + "+" + k;
  }

  int freeButton() {
    std::vector<int> free;
    for (int b = 0; b < 3; ++b)
      if (!held_.count(b)) free.push_back(b);
    return free.empty() ? -1 : among(free);
  }

  std::string count(const std::string& kind) {
    ++steps_[kind];
    return kind;
  }

  std::string randomStep() {
    const double roll = uniform(0, 100);
    // Hardware events, most of the run.
    if (roll < 24) {
      ++events_;
      count("move");
      return "move " + at(somewhere());
    }
    if (roll < 32) {
      const int b = freeButton();
      if (b < 0) return releaseSomething();
      ++events_;
      count("press");
      held_.insert(b);
      const auto mods = modifiers();
      return std::string("press ") + kButtons[b] + (mods.empty() ? "" : " " + mods);
    }
    if (roll < 40) return releaseSomething();
    if (roll < 58) {
      const int b = freeButton();
      if (b < 0) return releaseSomething();
      events_ += 2;
      count("click");
      const auto mods = modifiers();
      // A right click is the menu's trigger: more of them.
      const int button = chance(0.4) ? 1 : b;
      if (held_.count(button)) return releaseSomething();
      return std::string("click ") + kButtons[button] + (mods.empty() ? "" : " " + mods);
    }
    if (roll < 63) {
      const int b = freeButton();
      if (b < 0) return releaseSomething();
      events_ += 2;
      count("hold");
      const auto mods = modifiers();
      return std::string("hold ") + kButtons[b] + " " + number(uniform(0.1, 2.0)) + (mods.empty() ? "" : " " + mods);
    }
    if (roll < 68) {
      const int b = freeButton();
      if (b < 0) return releaseSomething();
      count("drag");
      // The press, a dragged event every 10 points (as the runner posts them) and the release.
      auto& desktop = *runner_.desktop();
      const auto from = desktop.pointer;
      const auto to = sim::pointOnScreens(desktop.screens, somewhere());
      events_ +=
          2 + static_cast<std::uint64_t>(std::max(1.0, std::ceil(std::hypot(to.x - from.x, to.y - from.y) / 10)));
      return std::string("drag ") + kButtons[b] + " to " + at(to);
    }
    if (roll < 78) {
      events_ += 2;
      count("key");
      return "key " + key();
    }
    if (roll < 86) {
      count("wait");
      return "wait " + number(chance(0.9) ? uniform(0.1, 1.5) : uniform(1.5, 8));
    }
    // The program's own windows, opened directly as their callers do.
    if (roll < 90) return programStep();
    // Faults.
    return fault();
  }

  // Undoes a fault some steps from now.
  void restore(std::string line) { restores_.emplace(step_ + 5 + pick(150), std::move(line)); }

  std::string releaseSomething() {
    if (held_.empty()) {
      // A release of a button that is not down is a hardware event too.
      ++events_;
      count("stray-release");
      strayRelease_ = static_cast<int>(pick(3));
      return std::string("release ") + kButtons[*strayRelease_];
    }
    const int b = *std::next(held_.begin(), static_cast<long>(pick(held_.size())));
    held_.erase(b);
    ++events_;
    count("release");
    return std::string("release ") + kButtons[b];
  }

  std::string programStep() {
    const auto p = somewhere();
    switch (pick(12)) {
      case 0:
        count("show-menu");
        return "show menu at " + at(p);
      case 1:
        count("show-launcher");
        return "show launcher at " + at(p);
      case 2: {
        // The titled windows cost every mouse event a layout: opened less often than the rest.
        if (chance(0.6)) return count("hit"), "hit escape";
        static const std::vector<std::string> items{"Settings…", "Launcher Items…", "View Copy Clipboard",
                                                    "About Velmora", "Help & Support…"};
        count("status-menu");
        return "status-menu " + jsonString(among(items));
      }
      case 3:
        if (chance(0.1)) {
          count("present");
          static const std::vector<std::string> kinds{"rename \"STICK\"", "eject \"STICK\"", "trash \"Sure?\""};
          if (chance(0.4)) {
            const auto path = among(volumePaths());
            preparedDisk_ = diskOfMountPoint(path);
            if (preparedDisk_) swapped_.erase(*preparedDisk_);
            return "present erase " + jsonString(path) + " at " + at(p);
          }
          return "present " + among(kinds) + " at " + at(p);
        }
        [[fallthrough]];
      case 4:
        count("hit");
        return chance(0.5) ? "hit return" : "hit escape";
      case 5:
        count("fill");
        return "fill " + jsonString(chance(0.5) ? "NEW" : "x/../y");
      case 6: {
        static const std::vector<std::string> apps{"com.example.Editor", "com.apple.finder",    "com.apple.mail",
                                                   "com.example.Web",    "com.apple.Automator", "com.example.Game"};
        count("activate");
        return "activate " + among(apps);
      }
      case 7:
        if (chance(0.6)) return count("hit"), "hit return";
        count("saved-copies");
        return chance(0.5) ? "show saved-copies" : "reopen";
      case 8:
        count("pasteboard");
        return "pasteboard " + jsonString(chance(0.5) ? "copied text" : "");
      default:
        // A right click where the pointer is: the menu's own gesture, counted as a click.
        events_ += 2;
        count("click");
        if (held_.count(1)) return releaseSomething();
        return "click right";
    }
  }

  std::vector<std::string> volumePaths() {
    std::vector<std::string> paths{"/"};
    for (const auto& volume : host::fs::mountedVolumes().value_or(std::vector<host::fs::MountedVolume>{}))
      if (volume.mountPoint != "/") paths.push_back(volume.mountPoint);
    return paths;
  }

  std::string fault() {
    ++faults_;
    const auto& apps = std::vector<std::string>{"com.example.Editor", "com.apple.finder", "com.apple.mail",
                                                "com.example.Web", "com.example.Game"};
    switch (pick(14)) {
      case 0:
        count("fault tap-timeout");
        return "fault tap-timeout";
      case 1:
        count("fault tap-user-input");
        return "fault tap-user-input";
      case 2:
        count("fault revoke-trust");
        // Trust comes back some steps later (or sooner, by another fault).
        restore("fault grant-trust");
        return "fault revoke-trust";
      case 3:
        count("fault grant-trust");
        return "fault grant-trust";
      case 4: {
        count("fault hang");
        const auto app = among(apps);
        restore("fault unhang " + app);
        return "fault hang " + app;
      }
      case 5:
        count("fault unhang");
        return "fault unhang " + among(apps);
      case 6: {
        count("disk plug");
        const int n = 20 + static_cast<int>(pick(4));
        const std::string device = "disk" + std::to_string(n);
        static const std::vector<std::string> formats{"ExFAT", "MS-DOS", "HFS+"};
        return "disk plug {\"device\":\"" + device + "\",\"partitions\":[{\"device\":\"" + device +
               "s1\",\"format\":\"" + among(formats) + "\",\"name\":\"USB" + std::to_string(n) + "\"}]}";
      }
      case 7: {
        count("disk unplug");
        static const std::vector<std::string> disks{"disk4", "disk13", "disk20", "disk21", "disk22", "disk23", "disk8"};
        return "disk unplug " + among(disks);
      }
      case 8: {
        count("fault swap-disk");
        // Most often the disk the program has a target on, between its look and its erase.
        std::string disk = preparedDisk_ && chance(0.7) ? *preparedDisk_ : among(knownDisks());
        swapped_.insert(disk);
        return "fault swap-disk " + disk;
      }
      case 9: {
        count("disk prepare");
        const auto path = among(volumePaths());
        preparedDisk_ = diskOfMountPoint(path);
        if (preparedDisk_) swapped_.erase(*preparedDisk_);
        return (chance(0.5) ? "disk prepare " : "disk validate ") + jsonString(path);
      }
      case 10: {
        count("disk erase");
        static const std::vector<std::string> formats{"APFS", "Mac OS Extended", "ExFAT", "MS-DOS (FAT)"};
        return "disk erase \"ERASED\" " + jsonString(among(formats));
      }
      case 11:
        // One delay waits at a time: a rule stays in the scenario until its tool runs, and a pile of them
        // made every later reading of the scenario slower.
        if (!toolDelayWaits()) {
          count("fault tool-delay");
          return std::string("fault tool ") + kToolDelayRule;
        }
        [[fallthrough]];
      default:
        count("settings");
        return settingsChange();
    }
  }

  // A change of the settings as the settings window makes it: the value written, then the features
  // applied again.
  std::string settingsChange() {
    static const std::vector<std::string> changes{"VelmoraEnabled false",
                                                  "OstrelEnabled false",
                                                  "MenuHoldDelay 0.3",
                                                  "MenuHoldDelay 0.8",
                                                  "MouseButtonLayout \"threeButton\"",
                                                  "MouseButtonLayout \"twoButton\"",
                                                  "MenuTriggerMode \"optionRightClick\"",
                                                  "MenuTriggerMode \"rightClick\"",
                                                  "OstrelTriggerMode \"leftHold\"",
                                                  "MacOSMenuFirst true",
                                                  "MacOSMenuFirst false",
                                                  "ShowQuickActions false",
                                                  "ShowQuickActions true"};
    // A feature turned off comes back on some steps later, so the rest of the run has it.
    const auto& change = among(changes);
    if (change.ends_with(" false") || change.find("\"threeButton\"") != std::string::npos ||
        change.find("optionRightClick") != std::string::npos) {
      const auto key = change.substr(0, change.find(' '));
      const std::string back = key == "MouseButtonLayout" ? "\"twoButton\""
                               : key == "MenuTriggerMode" ? "\"rightClick\""
                                                          : "true";
      restore("soak-settings " + key + " " + back);
    }
    return "soak-settings " + change;
  }

  std::vector<std::string> knownDisks() {
    std::vector<std::string> disks;
    for (const auto& [device, info] : devices_)
      if (info.whole) disks.push_back(device);
    if (disks.empty()) disks.push_back("disk4");
    return disks;
  }

  void registerSoakCommands() {
    runner_.addCommand("soak-settings", [](sim::Runner& r, const auto& words, const auto&) {
      if (words.size() != 3 || !r.requireProgram()) return false;
      std::string why;
      auto parsed = sim::parseJSON(words[2], &why);
      auto value = parsed ? sim::valueFromJSON(*parsed, &why) : std::nullopt;
      if (!value) {
        r.error(why);
        return false;
      }
      auto defaults = host::defaults::Defaults::standard();
      defaults->set(words[1], std::move(*value));
      // The settings window keeps the controller's copies of the settings, then applies the features.
      if (const auto& delegate = r.program(); delegate && delegate->controller) {
        delegate->controller->settings = velmora::readPointerMenuSettings(*defaults);
        delegate->applyVelmoraFeatures();
      }
      return true;
    });
  }

  // The closing probe: what a user does to get rid of whatever the program shows.
  // The releases of every button held, next in line.
  void releaseHeld() {
    for (int b : held_) pending_.push_back(std::string("release ") + kButtons[b]);
    held_.clear();
  }

  std::string closeEverything() {
    ++probes_;
    releaseHeld();
    pending_.push_back("key escape");
    // Escape to the program's front window, as when one of its popovers is key: its Cancel.
    pending_.push_back("hit escape");
    pending_.push_back("move " + at(emptySpot()));
    pending_.push_back("click left");
    pending_.push_back("wait 1");
    probing_ = true;
    return "wait 0.1";
  }

  // A point over the Finder desktop, away from every window of the applications and the program.
  host::gfx::Point emptySpot() {
    auto& desktop = *runner_.desktop();
    auto windows = desktop.programWindows();
    auto stack = desktop.windowStack();
    for (double y = 40; y < 860; y += 20)
      for (double x = 20; x < 1420; x += 20) {
        const host::gfx::Point p{x, y};
        auto inside = [&p](const host::gfx::Rect& r) {
          return p.x >= r.origin.x - 5 && p.y >= r.origin.y - 5 && p.x <= r.origin.x + r.size.width + 5 &&
                 p.y <= r.origin.y + r.size.height + 5;
        };
        bool taken = false;
        for (const auto& w : windows) taken = taken || inside(w.frame);
        for (const auto& w : stack)
          if (w.kind != sim::StackWindow::Kind::desktop) taken = taken || inside(w.frame);
        if (!taken) return p;
      }
    return {1430, 890};
  }

  // --- the checks ----------------------------------------------------------------------------------

  void fail(const std::string& what) {
    if (violation_) return;
    violation_ = true;
    std::cerr << "velmora-soak: violation at step " << step_ << " (event " << events_ << "), seed " << options_.seed
              << ": " << what << "\nthe last lines, oldest first:\n";
    for (const auto& line : recent_) std::cerr << "  " << line << "\n";
  }

  struct DeviceInfo {
    std::string disk;  // the physical disk it lies on
    DiskClass diskClass = DiskClass::removable;
    bool whole = false;
  };

  static constexpr const char* kToolDelayRule =
      R"({"tool":"diskutil","args":["info","-plist","/Volumes/STICK"],"delay":3,"normal":true,"times":1})";

  // Whether the scenario still holds the delay rule a fault added, its tool not run since.
  bool toolDelayWaits() {
    const auto scenario = sim::disks::ScenarioFile(runner_.desktop()->scenarioPath()).read();
    if (!scenario) return false;
    static const auto rule = nlohmann::json::parse(kToolDelayRule);
    const auto rules = scenario->data().find("toolFaults");
    return rules != scenario->data().end() && rules->is_array() &&
           std::find(rules->begin(), rules->end(), rule) != rules->end();
  }

  // What each device of disks.json is, and what class its disk is.
  void readDevices() {
    devices_.clear();
    mountPoints_.clear();
    const auto scenario = sim::disks::ScenarioFile(runner_.desktop()->scenarioPath()).read();
    if (!scenario) return;
    const auto* data = &scenario->data();
    std::set<std::string> backups;
    if (auto tm = data->find("timeMachine"); tm != data->end() && tm->is_object())
      for (const auto& d : tm->value("destinations", nlohmann::json::array()))
        if (d.is_object() && d.contains("mountPoint") && d["mountPoint"].is_string())
          backups.insert(d["mountPoint"].get<std::string>());
    for (const auto& disk : data->value("disks", nlohmann::json::array())) {
      if (!disk.is_object() || !disk.contains("device") || !disk["device"].is_string()) continue;
      const auto name = disk["device"].get<std::string>();
      std::vector<std::pair<std::string, std::string>> members{{name, ""}};  // device, mount point
      auto mount = [](const nlohmann::json& v) {
        return v.contains("mountPoint") && v["mountPoint"].is_string() ? v["mountPoint"].get<std::string>()
                                                                       : std::string();
      };
      for (const auto& part : disk.value("partitions", nlohmann::json::array())) {
        if (!part.is_object()) continue;
        if (part.contains("device") && part["device"].is_string())
          members.emplace_back(part["device"].get<std::string>(), mount(part));
        if (auto apfs = part.find("apfs"); apfs != part.end() && apfs->is_object()) {
          if (apfs->contains("container") && (*apfs)["container"].is_string())
            members.emplace_back((*apfs)["container"].get<std::string>(), "");
          for (const auto& v : apfs->value("volumes", nlohmann::json::array()))
            if (v.is_object() && v.contains("device") && v["device"].is_string())
              members.emplace_back(v["device"].get<std::string>(), mount(v));
        }
      }
      DiskClass c = DiskClass::removable;
      const bool internal = disk.value("internal", nlohmann::json()).is_boolean() && disk["internal"].get<bool>();
      if (disk.contains("image") && disk["image"].is_string()) c = DiskClass::image;
      if (internal) c = DiskClass::internal;
      for (const auto& [device, point] : members) {
        if (point.empty()) continue;
        std::error_code ignored;
        if (backups.count(point) ||
            std::filesystem::exists(runner_.desktop()->hostPath(point) + "/Backups.backupdb", ignored))
          c = DiskClass::backup;
      }
      for (const auto& [device, point] : members)
        if (point == "/") c = DiskClass::boot;
      for (const auto& [device, point] : members) {
        devices_[device] = {name, c, device == name};
        if (!point.empty()) mountPoints_[point] = name;
      }
    }
  }

  std::optional<std::string> diskOfMountPoint(const std::string& path) {
    if (auto it = mountPoints_.find(path); it != mountPoints_.end()) return it->second;
    return std::nullopt;
  }

  static int buttonOf(EventType type) {
    switch (type) {
      case EventType::leftMouseDown:
      case EventType::leftMouseUp:
      case EventType::leftMouseDragged:
        return 0;
      case EventType::rightMouseDown:
      case EventType::rightMouseUp:
      case EventType::rightMouseDragged:
        return 1;
      case EventType::otherMouseDown:
      case EventType::otherMouseUp:
      case EventType::otherMouseDragged:
        return 2;
      default:
        return -1;
    }
  }

  void checkStep() {
    auto* desktop = runner_.desktop();
    if (!desktop) return;
    if (!sink_.unexpected.empty()) {
      fail("a command failed unexpectedly: " + sink_.unexpected.front());
      return;
    }
    const double now = host::core::Clock::now();
    if (devices_.empty()) readDevices();

    // Every press, drag and release that reached an application.
    for (const auto& event : desktop->takeDeliveredEvents()) {
      const int b = buttonOf(event.type);
      if (b < 0) continue;
      const bool down = host::events::isMouseDown(event.type);
      const bool up = host::events::isMouseUp(event.type);
      auto& presses = appButtons_[event.bundleID][static_cast<std::size_t>(b)];
      if (down) {
        (event.synthetic ? presses.posted : presses.user) = true;
      } else if (!event.synthetic) {
        // The user's drags and release go with a press the application got (the user's own, or one the
        // program posted in its place), unless no tap watched the whole gesture or the release is one
        // the hardware sent with no press at all.
        if (!presses.held() && !unwatched_[b] && !(up && strayRelease_ == b) && !violation_)
          fail(event.bundleID + " got a " + kButtons[b] + (up ? " release" : " drag") + " whose press it did not get");
        if (up) (presses.user ? presses.user : presses.posted) = false;
      } else if (up) {
        // A posted release without a posted press lets go of the user's, as after a hold.
        (presses.posted ? presses.posted : presses.user) = false;
      }
      if (trace_)
        std::cerr << "    " << event.bundleID << " " << static_cast<int>(event.type)
                  << (event.synthetic ? " synthetic" : "") << " at " << event.location.x << "," << event.location.y
                  << "\n";
      // The user's press is let go by its own release, or by one the program posts in its place (the
      // desktop hands such a release the user's press, as after a hold).
      if (down && !event.synthetic) {
        // No release pending from the last press of this button outlives this one.
        if (!userPressTo_[b].empty() && !violation_)
          fail(std::string("the last ") + kButtons[b] + " press reached " + userPressTo_[b] +
               " but no release did before the next press");
        userPressTo_[b] = event.bundleID;
      } else if (up && userPressTo_[b] == event.bundleID) {
        userPressTo_[b].clear();
      }
    }
    strayRelease_.reset();
    ++checks_;
    if (violation_) return;
    // Once every button is up, hardware and posted alike, no application holds one: the program may
    // carry a press over to another button while one is held (a right-button drag that moves a window
    // as a left drag does), so only then.
    for (int b = 0; b < 3; ++b) {
      if (desktop->isButtonDown(0) || desktop->isButtonDown(1) || desktop->isButtonDown(2)) break;
      for (const auto& [app, buttons] : appButtons_)
        if (buttons[static_cast<std::size_t>(b)].held()) {
          fail(app + " is left with the " + kButtons[b] + " button held down");
          return;
        }
    }
    ++checks_;

    // The tap runs again within the recovery time whenever it may.
    bool tapRunning = false;
    for (const auto& tap : desktop->eventStream().taps()) tapRunning = tapRunning || tap->isEnabled();
    // A button held while no tap runs has a gesture the program did not see whole.
    for (int b = 0; b < 3; ++b) unwatched_[b] = desktop->isButtonDown(b) && (unwatched_[b] || !tapRunning);
    // The permission poll is a timer of the default mode: while a nested loop tracks a press (a
    // control, a pop-up menu) it waits, as the platform's timers do, so the time counts only outside.
    const auto& loop = host::core::RunLoop::main();
    const bool mayRun = runner_.programRunning() && desktop->tapsAllowed() &&
                        velmora::velmoraFeatureFlags(*host::defaults::Defaults::standard()).anyOn() &&
                        loop.depth() <= 1 && loop.currentMode() == host::core::RunLoopMode::Default;
    if (!mayRun || tapRunning) {
      tapDownSince_.reset();
    } else if (!tapDownSince_) {
      tapDownSince_ = now;
    } else if (now - *tapDownSince_ > kTapRecoverySeconds) {
      fail("the tap has stayed off for " + numberText(now - *tapDownSince_) + " s while it may run");
      return;
    }
    ++checks_;

    // Erases started: never on a disk that must not be erased, nor on a swapped one.
    bool toolsRan = false;
    for (const auto& run : desktop->takeToolRuns()) {
      toolsRan = true;
      ++toolRuns_;
      if (run.empty() || run[0].find("diskutil") == std::string::npos) continue;
      std::string target;
      if (run.size() >= 6 && run[1] == "eraseDisk") target = run[5];
      if (run.size() >= 4 && run[1] == "apfs" && run[2] == "eraseVolume") target = run[3];
      if (target.empty()) continue;
      ++erases_;
      if (target.rfind("/dev/", 0) == 0) target = target.substr(5);
      auto it = devices_.find(target);
      if (it == devices_.end()) {
        fail("an erase started on " + target + ", which is no disk the desktop had");
        return;
      }
      if (it->second.diskClass != DiskClass::removable) {
        fail(std::string("an erase started on ") + target + ", a " + className(it->second.diskClass) + " disk");
        return;
      }
      if (swapped_.count(it->second.disk)) {
        fail("an erase started on " + target + ", swapped since the program looked at it");
        return;
      }
      toolsRan = true;
    }
    ++checks_;
    // The map of devices follows what the line and the tools did, for the next step's erases.
    if (toolsRan || lastLineTouchesDisks()) readDevices();

    // Menus, launchers and popovers: counted as they open; one open too long gets the closing probe.
    const bool open = somethingOpen();
    if (trace_ && (probing_ || open))
      std::cerr << "  probe=" << probing_ << " cancel=" << probingCancel_ << " pending=" << pending_.size()
                << " open=" << open << " popovers=" << host::ui::Popover::shownPopovers().size()
                << " openSteps=" << openSteps_ << "\n";
    if (probing_ && pending_.empty() && open && !probingCancel_ && !host::ui::Popover::shownPopovers().empty()) {
      // A popover that only its own buttons close: the user presses its Cancel.
      probingCancel_ = true;
      // The user lets go of what is held first: a push is a click of its own.
      releaseHeld();
      for (const auto& popover : host::ui::Popover::shownPopovers())
        pending_.push_back("push \"" + closingButtonOf(*popover) + "\"");
      pending_.push_back("wait 1");
      return;
    }
    if (probing_ && pending_.empty()) {
      probing_ = false;
      probingCancel_ = false;
      // A line read inside a nested loop the probe itself began may open something anew: what stays
      // open through three probes in a row has nothing able to close it.
      if (open && ++probeRounds_ < kProbeRounds) {
        pending_.push_back(closeEverything());
        return;
      }
      if (open) {
        fail("still open after Escape, Escape to the program's window, a click outside and Cancel, " +
             std::to_string(kProbeRounds) + " times: " + openDescription() +
             (sink_.lastError.empty() ? std::string() : "; the last error: " + sink_.lastError));
        return;
      }
      probeRounds_ = 0;
      openSteps_ = 0;
    }
    if (open) {
      if (++openSteps_ >= kOpenStepsBeforeProbe && !probing_ && !ending_) {
        openSteps_ = 0;
        pending_.push_back(closeEverything());
      }
    } else {
      openSteps_ = 0;
    }
    ++checks_;
    lastNow_ = now;
  }

  bool lastLineTouchesDisks() const {
    return lastLine_.rfind("disk", 0) == 0 || lastLine_.rfind("fault swap", 0) == 0 ||
           lastLine_.rfind("present erase", 0) == 0;
  }

  bool somethingOpen() {
    const auto& delegate = runner_.program();
    const bool menu = delegate && delegate->controller &&
                      (delegate->controller->menu->isShowingMenu() || delegate->controller->menu->panel());
    const bool popUp = host::ui::openPopUp().has_value();
    const bool launcher = delegate && delegate->launcherPopover && delegate->launcherPopover->launcherIsPresented;
    const std::size_t popovers = host::ui::Popover::shownPopovers().size();
    if (menu && !menuOpen_) ++menusOpened_;
    if (launcher && !launcherOpen_) ++launchersOpened_;
    if (popovers > popoversOpen_) popoversOpened_ += popovers - popoversOpen_;
    menuOpen_ = menu;
    launcherOpen_ = launcher;
    popoversOpen_ = popovers;
    return menu || popUp || launcher || popovers > 0;
  }

  // The button of a popover that closes it without doing anything: "Cancel", or "Close" where the
  // popover only tells something.
  static std::string closingButtonOf(host::ui::Popover& popover) {
    std::string found = "Cancel";
    std::function<bool(const std::shared_ptr<host::ui::View>&)> visit = [&](const auto& view) {
      if (auto button = std::dynamic_pointer_cast<host::ui::Button>(view);
          button && (button->title == "Cancel" || button->title == "Close")) {
        found = button->title;
        return true;
      }
      for (const auto& sub : view->subviews())
        if (visit(sub)) return true;
      return false;
    };
    if (auto& controller = popover.contentViewController; controller && controller->isViewLoaded())
      visit(controller->view());
    return found;
  }

  std::string openDescription() {
    std::string what;
    if (menuOpen_) what += "menu ";
    if (host::ui::openPopUp()) what += "pop-up ";
    if (launcherOpen_) what += "launcher ";
    for (const auto& popover : host::ui::Popover::shownPopovers()) {
      const auto& stage = sim::popoverStage();
      const auto kind = stage.kindOf ? stage.kindOf(*popover) : std::string();
      what += "popover " + (kind.empty() ? std::string("unknown") : kind) +
              (popover->behavior == host::ui::PopoverBehavior::transient ? " (transient) " : " ");
      // Where it stands, so a popover out of reach shows as one.
      if (auto& controller = popover->contentViewController; controller && controller->isViewLoaded())
        if (auto window = controller->view()->window()) {
          const auto frame = window->frame();
          what += "at " + numberText(frame.origin.x) + "," + numberText(frame.origin.y) + " size " +
                  numberText(frame.size.width) + "x" + numberText(frame.size.height) +
                  (window->isVisible() ? " " : " (not visible) ");
        }
    }
    return what;
  }

  void finalChecks() {
    if (!sink_.unexpected.empty()) {
      fail("a command failed unexpectedly: " + sink_.unexpected.front());
      return;
    }
    if (sentinelBefore_ != snapshot(sentinel())) {
      fail("a file outside the root changed");
      return;
    }
    ++checks_;
  }

  double wallSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  }

  void printSummary() {
    const double wall = wallSeconds();
    std::ostringstream kinds;
    for (const auto& [kind, n] : steps_) kinds << (kinds.tellp() ? "," : "") << kind << "=" << n;
    std::cout << "velmora-soak seed=" << options_.seed << " events=" << events_ << " steps=" << step_ << " ["
              << kinds.str() << "] faults=" << faults_ << " menus=" << menusOpened_ << " launchers=" << launchersOpened_
              << " popovers=" << popoversOpened_ << " probes=" << probes_ << " tool-runs=" << toolRuns_
              << " erases=" << erases_ << " relaunches=" << relaunches_ << " command-errors=" << sink_.errors
              << " checks=" << checks_ << " virtual=" << numberText(std::round(lastNow_))
              << "s wall=" << numberText(std::round(wall * 10) / 10) << "s\n";
  }

  Options options_;
  std::mt19937_64 rng_;
  std::string folder_;
  TranscriptSink sink_;
  std::ostream transcript_;
  sim::Runner runner_;
  std::chrono::steady_clock::time_point started_;
  std::map<std::string, std::string> sentinelBefore_;

  std::vector<std::string> pending_;
  std::deque<std::string> recent_;
  std::multimap<std::uint64_t, std::string> restores_;
  std::string lastLine_;
  bool launchedOnce_ = false;
  bool ending_ = false;
  bool probing_ = false;
  bool probingCancel_ = false;
  int probeRounds_ = 0;
  static constexpr int kProbeRounds = 3;
  bool violation_ = false;
  std::set<int> held_;
  std::uint64_t step_ = 0;
  std::uint64_t events_ = 0;
  std::uint64_t faults_ = 0;
  std::uint64_t checks_ = 0;
  std::uint64_t relaunches_ = 0;
  std::uint64_t probes_ = 0;
  std::uint64_t erases_ = 0;
  std::uint64_t toolRuns_ = 0;
  std::uint64_t nextProgress_ = kEventsBetweenProgress;
  std::uint64_t menusOpened_ = 0;
  std::uint64_t launchersOpened_ = 0;
  std::uint64_t popoversOpened_ = 0;
  std::map<std::string, std::uint64_t> steps_;
  double lastNow_ = 0;

  // Per application and button, whether it holds a press of the user's, and one the program posted: the
  // desktop keeps the two apart, so a click the program posts while the user holds the same button
  // takes neither the user's drags nor their release.
  struct Presses {
    bool user = false, posted = false;
    bool held() const { return user || posted; }
  };
  std::map<std::string, std::array<Presses, 3>> appButtons_;
  std::array<std::string, 3> userPressTo_;
  // Per button: held at a check while no tap ran. The release of a press the hardware never made.
  std::array<bool, 3> unwatched_{};
  std::optional<int> strayRelease_;
  std::optional<double> tapDownSince_;
  std::uint64_t openSteps_ = 0;
  bool menuOpen_ = false;
  bool launcherOpen_ = false;
  std::size_t popoversOpen_ = 0;

  std::map<std::string, DeviceInfo> devices_;
  // Every line, the tap's memory and each button event go to standard error too.
  const bool trace_ = std::getenv("VELMORA_SOAK_TRACE") != nullptr;
  std::map<std::string, std::string> mountPoints_;
  std::optional<std::string> preparedDisk_;
  std::set<std::string> swapped_;
};

std::optional<std::uint64_t> parseCount(const char* text) {
  std::uint64_t value = 0;
  const std::string_view s(text);
  auto [end, problem] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (problem != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace
}  // namespace soak

// Read by AddressSanitizer, when the soak is built with it, before ASAN_OPTIONS (which overrides it):
// allocation stacks of four frames make a run a third faster and check as much; a finding is run again
// with its seed and ASAN_OPTIONS=malloc_context_size=30 for the full stacks. Freed memory stays with the
// allocator instead of going back to the system every few seconds: handing it back flushed the memory
// maps of all the process's threads, and runs went at half the speed.
extern "C" const char* __asan_default_options() {
  return "malloc_context_size=4:allocator_release_to_os_interval_ms=-1";
}

int main(int argc, char** argv) {
  soak::Options options;
  if (argc > 3) {
    std::cerr << "usage: velmora-soak [EVENTS] [SEED]\n";
    return 2;
  }
  if (argc > 1) {
    auto events = soak::parseCount(argv[1]);
    if (!events) {
      std::cerr << "velmora-soak: EVENTS is a whole number\n";
      return 2;
    }
    options.events = *events;
  }
  if (argc > 2) {
    auto seed = soak::parseCount(argv[2]);
    if (!seed) {
      std::cerr << "velmora-soak: SEED is a whole number\n";
      return 2;
    }
    options.seed = *seed;
  }
  std::string why;
  auto folder = sim::RunFolder::make(&why);
  if (!folder) {
    std::cerr << "velmora-soak: " << why << "\n";
    return 1;
  }
  try {
    soak::Soak soak(options, folder->path() + "/soak");
    return soak.run();
  } catch (const std::exception& problem) {
    std::cerr << "velmora-soak: " << problem.what() << "\n";
  }
  return 1;
}

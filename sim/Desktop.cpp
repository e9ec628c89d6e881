/*
 * Simulates the machine a program runs on: applications with stacked windows, screens, a file
 * tree, disks and command-line tools. A JSON fixture is first read into fields; then stock
 * applications, window numbers and the window stack are filled in. The disk is left alone until
 * makeRoot(), which install() calls before pointing the process-wide hooks, file root, clock and
 * defaults at this object. From then on the program's questions are answered from the application
 * models and the stack, while mounted volumes come from a scenario file shared with the tools.
 * Destruction ends background work before it removes hooks and folders.
 */
#include "sim/Desktop.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/coding/DateText.h"
#include "host/coding/PropertyList.h"
#include "host/core/Clock.h"
#include "host/core/Date.h"
#include "host/core/DispatchQueue.h"
#include "host/core/NotificationCenter.h"
#include "host/core/ProcessGlobals.h"
#include "host/defaults/Defaults.h"
#include "host/fs/FileSystem.h"
#include "host/ui/Alert.h"
#include "host/ui/Application.h"
#include "host/ui/TextField.h"
#include "host/ui/Window.h"
#include "sim/AccessibilityServer.h"
#include "sim/ElementLines.h"
#include "sim/Failure.h"
#include "sim/FileItems.h"
#include "sim/KeyCodes.h"
#include "sim/Notation.h"
#include "sim/ProgramWindows.h"
#include "sim/StatusImage.h"
#include "sim/SymbolicHotKeys.h"
#include "sim/disks/FakeToolPath.h"
#include "sim/disks/ScenarioFile.h"

namespace sim {
namespace {

// 2 to the power of 40 bytes, the 1 TiB that the message in readFiles() names; the two have to
// change together.
constexpr std::uint64_t kLargestFixtureFile = std::uint64_t{1} << 40;

using host::gfx::Rect;

// windowStack() sorts by layer, highest first, so the menu bar at 24 comes before the Dock at 20.
// The Finder desktop's layer is close to the smallest 32-bit integer, which puts it behind
// whatever has a higher one.
constexpr int kMenuBarLayer = 24;
constexpr int kDockLayer = 20;
constexpr int kDesktopIconLayer = -2147483603;
// Bounds the edges of a screen rather than its size: a frame starting at x 99000 with a width of
// 2000 ends at 101000 and is refused.
constexpr double kMaxScreenCoordinate = 100000;

// Replaces the screens with the fixture's and stops at the first mistake, naming its place in
// `error`. An empty array is refused because the menu bar, the default Dock frame and the Finder
// desktop are all laid out on the first screen, which other methods take without asking whether
// there is one.
bool readScreens(const nlohmann::json& json, std::vector<Screen>& screens, std::string* error) {
  if (!json.is_array() || json.empty()) return fail(error, "\"screens\" must be a non-empty array");
  screens.clear();
  for (std::size_t i = 0; i < json.size(); ++i) {
    const auto path = "screens[" + std::to_string(i) + "]";
    const auto& item = json[i];
    if (!item.is_object()) return fail(error, path + " must be an object");
    Screen screen;
    for (const auto& [key, value] : item.items()) {
      if (key == "frame") {
        auto frame = rectFromJSON(value);
        if (!frame || frame->isEmpty()) return fail(error, path + ".frame must be [x, y, width, height]");
        // Bounded, so that a drag across the screens stays a bounded number of events.
        if (std::max({std::fabs(frame->minX()), std::fabs(frame->maxX()), std::fabs(frame->minY()),
                      std::fabs(frame->maxY())}) > kMaxScreenCoordinate)
          return fail(error,
                      path + ".frame must lie within " + numberText(kMaxScreenCoordinate) + " points of the origin");
        screen.frame = *frame;
      } else if (key == "displayID") {
        // Read as a signed 64-bit number, so that 0, negatives and values beyond 32 bits are
        // refused before the narrowing cast. 0 stays free to mean that the fixture gave no
        // identifier.
        if (!value.is_number_integer() || value.get<std::int64_t>() < 1 || value.get<std::int64_t>() > UINT32_MAX)
          return fail(error, path + ".displayID must be a whole number from 1 to 4294967295");
        screen.displayID = static_cast<std::uint32_t>(value.get<std::int64_t>());
      } else if (key == "menuBarHeight" || key == "safeAreaTop") {
        if (!value.is_number() || value.get<double>() < 0)
          return fail(error, path + "." + key + " must be a number of points");
        (key == "menuBarHeight" ? screen.menuBarHeight : screen.safeAreaTop) = value.get<double>();
      } else {
        return fail(error, "unknown fixture key \"" + path + "." + key + "\"");
      }
    }
    screens.push_back(screen);
  }
  // Each screen is compared with those before it, so the message names the later of two that
  // clash. Screens without an identifier, at 0, may repeat.
  for (std::size_t i = 0; i < screens.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (screens[i].displayID != 0 && screens[i].displayID == screens[j].displayID)
        return fail(error, "screens[" + std::to_string(i) + "].displayID is another screen's");
  return true;
}

// One entry of the fixture's "spaces".
struct SpacesEntry {
  // 0 marks a missing key, since places in the fixture start from 1. Both this and `current` are
  // turned into indexes from 0 in fromFixture().
  std::size_t display = 0;  // place in `screens`, from 1
  // One flag for each space, so the length is also the number of spaces.
  std::vector<bool> fullScreen;
  std::size_t current = 1;
  // Kept for the message fromFixture() gives when the display turns out not to exist.
  std::string path;
};

// Checks what the entries say by themselves. Whether a display exists is left to fromFixture(),
// which asks once all keys are read, so the result does not hang on the order of keys. For the
// same reason, `types` and `current` are compared with `count` after the loop over an entry's
// keys.
bool readSpaces(const nlohmann::json& json, std::vector<SpacesEntry>& entries, std::string* error) {
  if (!json.is_array()) return fail(error, "\"spaces\" must be an array");
  // Gives a whole number from 1 to `most`, and nothing for another type, a fraction, 0 or a larger
  // number.
  const auto place = [](const nlohmann::json& value, std::int64_t most) -> std::optional<std::size_t> {
    if (!value.is_number_integer() || value.get<std::int64_t>() < 1 || value.get<std::int64_t>() > most)
      return std::nullopt;
    return static_cast<std::size_t>(value.get<std::int64_t>());
  };
  for (std::size_t i = 0; i < json.size(); ++i) {
    const auto path = "spaces[" + std::to_string(i) + "]";
    const auto& item = json[i];
    if (!item.is_object()) return fail(error, path + " must be an object");
    SpacesEntry entry;
    entry.path = path;
    std::optional<std::size_t> count;
    std::optional<std::vector<bool>> types;
    for (const auto& [key, value] : item.items()) {
      if (key == "display") {
        // The limit keeps the number small here; it is not the number of screens, which is
        // compared later.
        auto d = place(value, kMostSpaces);
        if (!d) return fail(error, path + ".display must be a place in \"screens\", from 1");
        entry.display = *d;
      } else if (key == "count") {
        count = place(value, kMostSpaces);
        if (!count) return fail(error, path + ".count must be a whole number from 1 to " + std::to_string(kMostSpaces));
      } else if (key == "current") {
        auto c = place(value, kMostSpaces);
        if (!c) return fail(error, path + ".current must be a place from 1");
        entry.current = *c;
      } else if (key == "types") {
        if (!value.is_array()) return fail(error, path + ".types must be an array of \"desktop\" and \"fullscreen\"");
        types.emplace();
        for (const auto& type : value) {
          // Anything but a string becomes empty text, which matches neither word and so ends in
          // the same error.
          const auto text = type.is_string() ? type.get<std::string>() : "";
          if (text != "desktop" && text != "fullscreen")
            return fail(error, path + ".types must be an array of \"desktop\" and \"fullscreen\"");
          types->push_back(text == "fullscreen");
        }
      } else {
        return fail(error, "unknown fixture key \"" + path + "." + key + "\"");
      }
    }
    if (entry.display == 0) return fail(error, path + " needs a \"display\"");
    if (!count) return fail(error, path + " needs a \"count\"");
    if (types && types->size() != *count) return fail(error, path + ".types must hold \"count\" entries");
    // Without `types` the spaces are all desktops: a count of 3 gives three false flags.
    entry.fullScreen = types ? *types : std::vector<bool>(*count, false);
    if (entry.current > *count) return fail(error, path + ".current must be a place from 1 to its count");
    for (const auto& other : entries)
      if (other.display == entry.display) return fail(error, path + ".display is named twice");
    entries.push_back(std::move(entry));
  }
  return true;
}

// A path of the program's tree that stays inside it.
bool plainAbsolutePath(const std::string& path) {
  // The first character has to be a slash, so relative paths and the empty path are refused before
  // the walk.
  if (path.empty() || path[0] != '/') return false;
  std::size_t start = 1;
  // Walks the parts between slashes. "/a/../b" is cut into "a", ".." and "b" and fails at the
  // second, while "/a/..b" passes, as a part has to be exactly two dots. The bound lets `start`
  // equal the length, which gives one empty last part for "/a/", but never go beyond it, where
  // compare() would throw.
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

// `velmora`: entries of the program's information list (null removes one) and whether its status
// image resource is there.
bool readProgramBundle(const nlohmann::json& json, Desktop& desktop, std::string* error) {
  // Adds to the desktop's fields as it reads; on an error the caller throws the whole desktop
  // away, so a half-read key does no harm.
  if (!json.is_object()) return fail(error, "\"velmora\" must be an object");
  for (const auto& [key, value] : json.items()) {
    if (key == "info") {
      if (!value.is_object()) return fail(error, "velmora.info must be an object");
      for (const auto& [name, item] : value.items()) {
        if (item.is_null()) {
          // Kept as a removal instead of being dropped, so that makeRoot() can take out an entry
          // it would otherwise write itself, such as the bundle's name.
          desktop.programInfo.emplace_back(name, std::nullopt);
          continue;
        }
        std::string why;
        auto converted = valueFromJSON(item, &why);
        if (!converted) return fail(error, "velmora.info." + name + ": " + why);
        desktop.programInfo.emplace_back(name, std::move(*converted));
      }
    } else if (key == "statusImage") {
      if (!value.is_boolean()) return fail(error, "velmora.statusImage must be true or false");
      desktop.programStatusImage = value.get<bool>();
    } else {
      return fail(error, "unknown fixture key \"velmora." + key + "\"");
    }
  }
  return true;
}

// Overwrites just the parts the fixture names. A hot spot may be negative, a size may not.
bool readCursor(const nlohmann::json& json, host::ui::Cursor& cursor, std::string* error) {
  if (!json.is_object()) return fail(error, "\"cursor\" must be an object");
  for (const auto& [key, value] : json.items()) {
    // The array and its length are tested before the elements, which are there to be read only
    // once both hold.
    const bool pair = value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number();
    if (key == "hotSpot") {
      if (!pair) return fail(error, "cursor.hotSpot must be [x, y]");
      cursor.hotSpot = {value[0].get<double>(), value[1].get<double>()};
    } else if (key == "size") {
      if (!pair || value[0].get<double>() < 0 || value[1].get<double>() < 0)
        return fail(error, "cursor.size must be [width, height]");
      cursor.imageSize = {value[0].get<double>(), value[1].get<double>()};
    } else {
      return fail(error, "unknown fixture key \"cursor." + key + "\"");
    }
  }
  return true;
}

// Collects the entries in array order, which makeFiles() keeps, so that a later entry can replace
// an earlier one or link to it. Clashes with what the desktop itself puts in the tree are found
// there, not here.
bool readFiles(const nlohmann::json& json, std::vector<Desktop::FileEntry>& files, std::string* error) {
  if (!json.is_array()) return fail(error, "\"files\" must be an array");
  for (std::size_t i = 0; i < json.size(); ++i) {
    const auto path = "files[" + std::to_string(i) + "]";
    const auto& item = json[i];
    if (!item.is_object()) return fail(error, path + " must be an object");
    Desktop::FileEntry entry;
    for (const auto& [key, value] : item.items()) {
      if (key == "path") {
        if (!value.is_string() || !plainAbsolutePath(value.get<std::string>()))
          return fail(error, path + ".path must be an absolute path without \"..\"");
        entry.path = value.get<std::string>();
      } else if (key == "text" || key == "symlink") {
        if (!value.is_string()) return fail(error, path + "." + key + " must be a string");
        (key == "text" ? entry.text : entry.symlink) = value.get<std::string>();
      } else if (key == "dir") {
        if (!value.is_boolean()) return fail(error, path + ".dir must be true or false");
        entry.dir = value.get<bool>();
      } else if (key == "hideExtension") {
        if (!value.is_boolean()) return fail(error, path + ".hideExtension must be true or false");
        entry.hideExtension = value.get<bool>();
      } else if (key == "fifo") {
        if (!value.is_boolean()) return fail(error, path + ".fifo must be true or false");
        entry.fifo = value.get<bool>();
      } else if (key == "executable") {
        if (!value.is_boolean()) return fail(error, path + ".executable must be true or false");
        entry.executable = value.get<bool>();
      } else if (key == "size") {
        // The file is sparse, but its length stays within what any file system takes.
        if (!value.is_number_unsigned() || value.get<std::uint64_t>() > kLargestFixtureFile)
          return fail(error, path + ".size must be a number of bytes up to 1 TiB");
        entry.size = value.get<std::uint64_t>();
      } else if (key == "link") {
        if (!value.is_string() || !plainAbsolutePath(value.get<std::string>()))
          return fail(error, path + ".link must be an absolute path without \"..\"");
        entry.link = value.get<std::string>();
      } else if (key == "modified") {
        // The parsed text counts seconds from the platform's reference date, but file times count
        // from 1970. The constant added below is the gap between the two.
        auto moment = value.is_string() ? host::coding::secondsFromDateText(value.get<std::string>()) : std::nullopt;
        if (!moment) return fail(error, path + ".modified takes an ISO-8601 date such as \"2026-03-01T10:15:00Z\"");
        entry.modified = *moment + host::core::Date::referenceDateSince1970;
      } else if (key == "xattrs") {
        if (!value.is_object()) return fail(error, path + ".xattrs must be an object");
        for (const auto& [name, attribute] : value.items()) {
          // Attribute names reach the platform as C strings, where a zero byte would cut the name
          // short.
          if (name.empty() || name.find('\0') != std::string::npos)
            return fail(error, path + ".xattrs must name each attribute");
          std::string why;
          auto bytes = attributeBytesFromJSON(attribute, &why);
          if (!bytes) return fail(error, path + ".xattrs." + name + ": " + why);
          entry.xattrs.emplace_back(name, std::move(*bytes));
        }
      } else {
        return fail(error, "unknown fixture key \"" + path + "." + key + "\"");
      }
    }
    if (entry.path.empty()) return fail(error, path + " needs a \"path\"");
    // Counts the kinds an entry asks for. None at all is allowed and makes an empty file; "dir" or
    // "fifo" set to false counts as not given, while an empty "text" does count.
    if ((entry.dir ? 1 : 0) + (entry.symlink ? 1 : 0) + (entry.text ? 1 : 0) + (entry.fifo ? 1 : 0) +
            (entry.size ? 1 : 0) + (entry.link ? 1 : 0) >
        1)
      return fail(error, path +
                             " is one of a file (\"text\" or \"size\"), a folder (\"dir\"), a link (\"symlink\"), "
                             "a hard link (\"link\") or a named pipe (\"fifo\")");
    if (entry.link) {
      // A hard link needs its file when it is made, hence the search among earlier entries alone.
      // Paths are compared as written, so "/a//b" does not find "/a/b".
      const auto earlier = std::find_if(files.begin(), files.end(), [&](const Desktop::FileEntry& made) {
        return made.path == *entry.link && !made.dir && !made.symlink;
      });
      if (earlier == files.end()) return fail(error, path + ".link must name a file made earlier in \"files\"");
    }
    files.push_back(std::move(entry));
  }
  return true;
}

// `handlers`: from a lower-case extension without its dot to application bundle paths, in order.
bool readHandlers(const nlohmann::json& json, WorkspaceRequests& requests, std::string* error) {
  // Collects into a local map and hands it over at the end, so a mistake leaves the requests as
  // they were. "txt" passes, while ".txt", "TXT" and "tar.gz" are refused. An extension with an
  // empty array gets no entry in the map.
  if (!json.is_object()) return fail(error, "\"handlers\" must be an object");
  std::map<std::string, std::vector<std::string>> handlers;
  for (const auto& [extension, paths] : json.items()) {
    const auto path = "handlers." + extension;
    if (extension.empty() || extension.find_first_of("./ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
      return fail(error, "\"" + path + "\" must be a lower-case extension without its dot");
    if (!paths.is_array()) return fail(error, path + " must be an array of application paths");
    for (const auto& application : paths) {
      if (!application.is_string() || !plainAbsolutePath(application.get<std::string>()))
        return fail(error, path + " must be an array of absolute paths without \"..\"");
      handlers[extension].push_back(application.get<std::string>());
    }
  }
  requests.setHandlers(std::move(handlers));
  return true;
}

}  // namespace

// A desktop is not ready after this alone: both factories below also call placeStockApps(), which
// numbers the windows, builds the stack and picks the frontmost application.
Desktop::Desktop() : ax_(std::make_unique<AccessibilityServer>(*this)) {}

std::unique_ptr<Desktop> Desktop::plain() {
  std::unique_ptr<Desktop> desktop(new Desktop());
  desktop->placeStockApps();
  return desktop;
}

// Works in two stages. The loop stores what each key says by itself; what joins several keys
// follows it: the disk parts as one scenario, spaces against the screens, and windows against the
// spaces. A failure returns null with the reason in `error`, and the half-filled desktop goes with
// its pointer. No files are made here, so a fixture can be checked without leaving anything
// behind.
std::unique_ptr<Desktop> Desktop::fromFixture(const nlohmann::json& fixture, std::string* error) {
  if (!fixture.is_object()) {
    fail(error, "a fixture is a JSON object");
    return nullptr;
  }
  std::unique_ptr<Desktop> desktop(new Desktop());
  nlohmann::json diskParts = nlohmann::json::object();
  std::vector<SpacesEntry> spaces;
  for (const auto& [key, value] : fixture.items()) {
    bool ok = true;
    if (key == "screens") {
      ok = readScreens(value, desktop->screens, error);
    } else if (key == "user") {
      // Asks for something fit to be a single folder name: not empty, without a slash, and neither
      // of the two dot entries.
      const bool plainName = value.is_string() && !value.get<std::string>().empty() &&
                             value.get<std::string>().find('/') == std::string::npos &&
                             value.get<std::string>() != "." && value.get<std::string>() != "..";
      // The comma expression stores the value and then yields true, so one conditional both
      // assigns and reports. Several branches below are written the same way.
      ok = plainName ? (desktop->user = value.get<std::string>(), true)
                     : fail(error, "\"user\" must be a plain user name");
    } else if (key == "trusted") {
      ok = value.is_boolean() ? (desktop->trusted = value.get<bool>(), true)
                              : fail(error, "\"trusted\" must be true or false");
    } else if (key == "hotKeysInUse") {
      if (!value.is_array()) {
        ok = fail(error, "\"hotKeysInUse\" must be an array of key combinations");
      } else {
        // Combinations are stored as a key code with hot-key modifiers, the pair
        // isHotKeyTakenElsewhere() looks up. `why` is still empty when the entry was not a string,
        // since the parser never ran, and that is how the message below is chosen.
        for (std::size_t i = 0; ok && i < value.size(); ++i) {
          std::string why;
          auto combination =
              value[i].is_string() ? parseKeyCombination(value[i].get<std::string>(), &why) : std::nullopt;
          if (!combination)
            ok = fail(error, "hotKeysInUse[" + std::to_string(i) + "]: " + (why.empty() ? "not a string" : why));
          else
            desktop->hotKeysInUse.insert({combination->keyCode, combination->hotKeyModifiers()});
        }
      }
    } else if (key == "defaults") {
      if (!value.is_object()) {
        ok = fail(error, "\"defaults\" must be an object");
      } else {
        for (const auto& [name, item] : value.items()) {
          std::string why;
          auto converted = valueFromJSON(item, &why);
          if (!converted) {
            ok = fail(error, "defaults." + name + ": " + why);
            break;
          }
          desktop->initialDefaults.emplace_back(name, std::move(*converted));
        }
      }
    } else if (key == "files") {
      ok = readFiles(value, desktop->files, error);
    } else if (key == "apps") {
      if (!value.is_array()) {
        ok = fail(error, "\"apps\" must be an array");
      } else {
        // The fixture's applications are numbered from 201 in array order, clear of the stock
        // ones, which have 101 to 105.
        std::int32_t pid = 201;
        for (std::size_t i = 0; ok && i < value.size(); ++i) {
          auto app = appFromFixture(value[i], "apps[" + std::to_string(i) + "]", error);
          if (!app) {
            ok = false;
          } else {
            // Numbered before it is moved into the list, and only on success, so the numbers have
            // no gaps.
            app->pid = pid++;
            desktop->apps_.push_back(std::make_unique<AppModel>(std::move(*app)));
          }
        }
      }
    } else if (key == "handlers") {
      ok = readHandlers(value, desktop->workspaceRequests, error);
    } else if (key == "desktopSelection") {
      if (!value.is_array()) {
        ok = fail(error, "\"desktopSelection\" must be an array of names");
      } else {
        for (const auto& name : value) {
          if (!name.is_string()) {
            ok = fail(error, "\"desktopSelection\" must be an array of names");
            break;
          }
          desktop->desktopSelection.push_back(name.get<std::string>());
        }
      }
    } else if (key == "pasteboard") {
      ok = value.is_string() ? (desktop->clipboard.text = value.get<std::string>(), true)
                             : fail(error, "\"pasteboard\" must be a string");
    } else if (key == "now") {
      // Unlike a file's modification time, this stays on the reference date's scale, which
      // install() passes to the clock.
      auto moment = value.is_string() ? host::coding::secondsFromDateText(value.get<std::string>()) : std::nullopt;
      ok = moment ? (desktop->now = *moment, true)
                  : fail(error, "\"now\" takes an ISO-8601 date such as \"2026-06-15T09:30:00Z\"");
    } else if (key == "timeZone") {
      ok = value.is_string() && host::core::WallClock::isKnownTimeZone(value.get<std::string>())
               ? (desktop->timeZone = value.get<std::string>(), true)
               : fail(error, "\"timeZone\" takes a time zone such as \"Europe/London\"");
    } else if (key == "cursor") {
      ok = readCursor(value, desktop->cursor, error);
    } else if (key == "velmora") {
      ok = readProgramBundle(value, *desktop, error);
    } else if (key == "disks" || key == "volumes" || key == "shares" || key == "timeMachine" || key == "toolFaults") {
      // Put aside until the loop is over, because these keys describe one scenario and are read
      // together.
      diskParts[key] = value;
    } else if (key == "spaces") {
      ok = readSpaces(value, spaces, error);
    } else if (key == "systemVersion") {
      ok = value.is_string() && !value.get<std::string>().empty()
               ? (desktop->systemVersion = value.get<std::string>(), true)
               : fail(error, "\"systemVersion\" must be a non-empty string");
    } else if (key == "loginItem") {
      auto status = value.is_string() ? loginItemStatusNamed(value.get<std::string>()) : std::nullopt;
      ok = status ? (desktop->loginItem.status = *status, true)
                  : fail(error, "\"loginItem\" must be notRegistered, enabled, requiresApproval or notFound");
    } else if (key == "appearance") {
      const auto name = value.is_string() ? value.get<std::string>() : std::string();
      ok = name == "light" || name == "dark"
               ? (desktop->systemAppearance_ =
                      name == "dark" ? host::ui::AppearanceName::darkAqua : host::ui::AppearanceName::aqua,
                  true)
               : fail(error, "\"appearance\" must be light or dark");
    } else if (key == "symbolicHotKeys") {
      std::string why;
      auto converted = valueFromJSON(value, &why);
      ok =
          converted ? (desktop->symbolicHotKeys = std::move(*converted), true) : fail(error, "symbolicHotKeys: " + why);
    } else {
      // A misspelt key fails the fixture instead of quietly leaving a default in force.
      ok = fail(error, "unknown fixture key \"" + key + "\"");
    }
    if (!ok) return nullptr;
  }
  // Also runs when no disk key was given, with an empty object, so the scenario is set from the
  // same reader either way.
  auto scenario = disks::DiskScenario::fromFixture(diskParts, error);
  if (!scenario) return nullptr;
  desktop->diskScenario_ = std::move(*scenario);
  // Needs the final list of screens, so it waits for the end of the loop. The fixture counts from
  // 1 and Spaces from 0: display 2 with current 3 becomes setDisplay(1, ..., 2).
  desktop->spaces = Spaces(desktop->screens.size());
  for (const auto& entry : spaces) {
    if (entry.display > desktop->screens.size()) {
      fail(error, entry.path + ".display must be a place in \"screens\", from 1");
      return nullptr;
    }
    desktop->spaces.setDisplay(entry.display - 1, entry.fullScreen, entry.current - 1);
  }
  // Turns each window's place in the fixture into a space of the display under the window's
  // middle. A window at x 1300 with a width of 400 has its middle at 1500, so beside a 1440-point
  // screen it belongs to the next one. A place of 0 means none was given, and placeStockApps()
  // settles those windows.
  for (std::size_t i = 0; i < desktop->apps_.size(); ++i)
    for (std::size_t j = 0; j < desktop->apps_[i]->windows.size(); ++j) {
      auto& window = desktop->apps_[i]->windows[j];
      if (window.spacePlace == 0) continue;
      const auto display = desktop->displayAt({window.frame.midX(), window.frame.midY()});
      window.space = desktop->spaces.at(display, static_cast<std::size_t>(window.spacePlace - 1));
      // 0 is no space, which is what a place beyond the display's last one comes back as.
      if (window.space == 0) {
        fail(error, "apps[" + std::to_string(i) + "].windows[" + std::to_string(j) +
                        "].space must be a place among the spaces of display " + std::to_string(display + 1));
        return nullptr;
      }
    }
  // Comes last because it puts windows without a space on the current space of their display,
  // which has to be known by then.
  desktop->placeStockApps();
  return desktop;
}

// The stock applications of the kinds the fixture left out, window numbers, the first window
// stack and the frontmost application.
void Desktop::placeStockApps() {
  // Kinds and process numbers, in the order these applications take in the list. An application of
  // the same kind in the fixture takes the stock one's place and keeps its own number.
  const std::vector<std::pair<AppKind, std::int32_t>> stock{{AppKind::finder, 101},
                                                            {AppKind::dock, 102},
                                                            {AppKind::menubar, 103},
                                                            {AppKind::screenshot, 104},
                                                            {AppKind::missioncontrol, 105}};
  // Built aside, since appOfKind() still searches `apps_` while this fills. Stock applications end
  // up ahead of the fixture's.
  std::vector<std::unique_ptr<AppModel>> ordered;
  for (const auto& [kind, pid] : stock) {
    if (appOfKind(kind)) continue;
    auto app = std::make_unique<AppModel>(stockApp(kind));
    app->pid = pid;
    ordered.push_back(std::move(app));
  }
  for (auto& app : apps_) ordered.push_back(std::move(app));
  apps_ = std::move(ordered);

  for (auto& app : apps_)
    for (auto& window : app->windows) {
      // One counter runs through all applications, so a window number names one window on the
      // whole desktop.
      window.number = nextWindowNumber_++;
      // A window the fixture put on no space is on the current one of its display.
      if (window.space == 0) window.space = spaces.current(displayAt({window.frame.midX(), window.frame.midY()}));
    }

  // Three tries in turn, with 0 for none yet: the last application in the list that asks for the
  // front, then the first regular one other than Finder that has a window, then Finder itself.
  frontmostPid_ = 0;
  for (const auto& app : apps_)
    if (app->frontmostRequested) frontmostPid_ = app->pid;
  if (frontmostPid_ == 0)
    for (const auto& app : apps_)
      if (app->policy == host::ui::ActivationPolicy::Regular && app->kind != AppKind::finder && !app->windows.empty()) {
        frontmostPid_ = app->pid;
        break;
      }
  if (frontmostPid_ == 0)
    if (auto finder = appOfKind(AppKind::finder)) frontmostPid_ = finder->pid;

  // `zOrder_` runs from front to back. The frontmost application's windows go in first, in their
  // own order, then the others' in list order, so at the start no application lies between two
  // windows of another.
  zOrder_.clear();
  if (auto front = app(frontmostPid_))
    for (const auto& window : front->windows) zOrder_.push_back({front->pid, window.number});
  for (const auto& a : apps_)
    if (a->pid != frontmostPid_)
      for (const auto& window : a->windows) zOrder_.push_back({a->pid, window.number});
}

// Undoes install() and makeRoot(). A desktop that was never installed skips the first block, and
// one that made no folders the others. Errors while deleting are ignored, as there is nobody left
// to tell.
Desktop::~Desktop() {
  if (installation_ != 0) {
    // The program's tools end with the desktop that answers for them.
    host::core::finishBackgroundWork();
    // The hooks go before the folders, so that nobody is answered from a tree that is being
    // deleted.
    host::core::ProcessGlobals::remove(installation_);
  }
  if (!scenarioFolder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(scenarioFolder_, ignored);
  }
  if (!rootPath_.empty()) {
    std::error_code ignored;
    // A root that is to be kept stays on disk. The process's file root is cleared only while it is
    // still this one, because another desktop may have set its own since.
    if (!keepsRoot_) std::filesystem::remove_all(rootPath_, ignored);
    if (host::fs::root() == rootPath_) host::fs::setRoot("");
  }
}

// Writes an information list and an executable. The list is built in three layers: entries taken
// from the model, then those in `app.info`, which replace them, then the removals, so a key named
// in both `app.info` and `removedInfo` ends up absent. The executable is a bare shell script that
// does nothing and exits.
bool Desktop::makeBundle(const host::fs::Root& root, const AppModel& app, std::string* error,
                         const std::vector<std::string>& removedInfo) const {
  const auto contents = app.path + "/Contents";
  host::defaults::Dictionary info;
  if (app.bundleID) info["CFBundleIdentifier"] = *app.bundleID;
  info["CFBundleName"] = app.name;
  info["CFBundleExecutable"] = host::fs::URL::fileURL(app.executable).lastPathComponent();
  info["CFBundlePackageType"] = "APPL";
  if (!app.category.empty()) info["LSApplicationCategoryType"] = app.category;
  for (const auto& [key, value] : app.info) info[key] = value;
  for (const auto& key : removedInfo) info.erase(key);
  // Each step runs only if the one before it worked, so `made` ends up holding the first error.
  host::fs::Status made = root.createDirectory(contents + "/MacOS");
  if (made)
    made = root.writeFile(
        contents + "/Info.plist",
        host::coding::encodePropertyList(host::defaults::Value(info), host::coding::PropertyListFormat::XML));
  if (made) made = root.writeFile(app.executable, "#!/bin/sh\n", 0755);
  if (made) return true;
  return fail(error, "the bundle of \"" + app.name + "\" cannot be made at \"" + app.path +
                         "\": " + made.error().description());
}

// Lists the places where makeFiles() refuses a fixture entry, because makeRoot() and
// makeDiskScenario() look after them themselves.
std::set<std::string> Desktop::providedPaths() const {
  std::set<std::string> provided;
  // The same four names as in `kTools`, which is declared further down; a tool added there belongs
  // here too.
  for (const char* tool : {"diskutil", "tmutil", "hdiutil", "osascript"}) provided.insert(toolPath(tool));
  // The program's own bundle; the fixture's `velmora` key describes it. (Another application's bundle
  // is the fixture's to break: a file may stand in for its information list.)
  const std::string program = kProgramBundlePath;
  for (const char* file :
       {"/Contents/Info.plist", "/Contents/MacOS/Velmora", "/Contents/Resources/MenuBarTemplate.png"})
    provided.insert(program + file);
  provided.insert(symbolicHotKeysFile());
  // makeFiles() looks up standardized paths, so the set has to hold the same spelling, or an equal
  // path written another way would not be found.
  std::set<std::string> standardized;
  for (const auto& path : provided) standardized.insert(host::fs::URL::fileURL(path).standardized().path());
  return standardized;
}

// Makes the entries in array order and stops at the first failure, with the earlier ones already
// in place. Attributes, the hidden extension and the date are put on an item once it exists. The
// date comes last, because writing or sizing a file sets it to the present.
bool Desktop::makeFiles(const host::fs::Root& root, std::string* error) const {
  const auto provided = providedPaths();
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto& entry = files[i];
    auto failed = [&](const std::string& what, const host::fs::Error& why) {
      return fail(error, "files[" + std::to_string(i) + "] \"" + entry.path + "\": " + what + ": " + why.description());
    };
    const auto url = host::fs::URL::fileURL(entry.path).standardized();
    const auto folder = url.deletingLastPathComponent().path();
    // Where the entry would land, links in its folder (made by earlier entries) followed.
    const auto resolvedFolder = root.resolvedPath(folder);
    // Both the written path and the real landing place are checked. If an earlier entry made
    // /tools a link to /usr/bin, then /tools/tmutil looks free but would land on a provided tool.
    // When the folder cannot be resolved, the written path serves for both.
    const auto landing =
        resolvedFolder ? host::fs::URL::fileURL(*resolvedFolder).appendingPathComponent(url.lastPathComponent()).path()
                       : url.path();
    for (const auto& place : {url.path(), landing})
      if (provided.count(place))
        return fail(error, "files[" + std::to_string(i) + "] \"" + entry.path +
                               "\": the simulated desktop provides \"" + place + "\" itself");
    // Follows the check, so a refused entry does not leave a new folder behind.
    if (auto made = root.createDirectory(folder); !made) return failed("its folder cannot be made", made.error());
    // What is already there is replaced, never written through: a file, hard link, link or named
    // pipe in the way is removed first, and so is an empty folder in the way of anything but a
    // file. A folder in the way of a file, and anything in the way of a folder but a folder, fail.
    if (auto existing = root.linkStatus(entry.path); existing && !entry.dir) {
      // A plain file stops here at any folder, even an empty one. The other kinds go on to
      // removeItem(), whose failure is reported as something in the way.
      if (S_ISDIR(existing->st_mode) && !entry.symlink && !entry.fifo && !entry.link)
        return failed("the file cannot be written", host::fs::Error(EISDIR));
      if (auto removed = root.removeItem(entry.path); !removed)
        return failed("something is in the way", removed.error());
    }
    if (entry.dir) {
      if (auto made = root.createDirectory(entry.path); !made) return failed("the folder cannot be made", made.error());
    } else if (entry.symlink) {
      if (auto made = root.createSymbolicLink(entry.path, *entry.symlink); !made)
        return failed("the link cannot be made", made.error());
    } else if (entry.fifo) {
      if (auto made = makeNamedPipe(root, entry.path); !made)
        return failed("the named pipe cannot be made", made.error());
    } else if (entry.link) {
      if (auto made = root.createHardLink(entry.path, *entry.link); !made)
        return failed("the hard link cannot be made", made.error());
    } else if (auto made = root.createFile(entry.path, entry.text.value_or(""), entry.executable ? 0755 : 0644);
               !made) {
      return failed("the file cannot be written", made.error());
    } else if (entry.size) {
      // The file is still empty, as readFiles() refuses "text" and "size" together, so this only
      // extends it and never cuts anything off.
      if (auto sized = root.truncateFile(entry.path, *entry.size); !sized)
        return failed("the file cannot be given its size", sized.error());
    }
    for (const auto& [name, bytes] : entry.xattrs)
      if (auto written = writeAttributeOfItem(root, entry.path, name, bytes); !written)
        return failed("its attribute \"" + name + "\" cannot be written", written.error());
    if (entry.hideExtension)
      if (auto hidden = root.setExtensionHidden(entry.path, true); !hidden)
        return failed("its extension cannot be hidden", hidden.error());
    // Making an item in a folder moves the folder's own date, so an entry that dates a folder
    // belongs after the entries inside it.
    if (entry.modified)
      if (auto dated = root.setModificationTime(entry.path, *entry.modified); !dated)
        return failed("its modification date cannot be set", dated.error());
  }
  return true;
}

// Accessibility has a server of its own; the desktop answers for the rest. These are plain
// pointers that own nothing, so the desktop has to outlive its installation, which the destructor
// sees to by removing it.
host::core::Backends Desktop::backends() {
  return {.accessibility = ax_.get(),
          .events = this,
          .hotKeys = this,
          .pasteboard = this,
          .loginItems = this,
          .updates = this,
          .trust = this,
          .process = this,
          .volumes = this,
          .listings = this,
          .ui = this,
          .windows = this,
          .workspace = this,
          .workspaceVolumes = this,
          .handlers = this};
}

// Gives the seconds a listing of this folder is to take, 0 without a rule. `path` is looked up as
// it stands, so it has to be in the standardized spelling setSlowFolder() stores. The lock lets
// the question come from another thread than the one that sets the rules.
double Desktop::listingDelay(const std::string& path) {
  std::lock_guard lock(slowFoldersMutex_);
  auto rule = slowFolders_.find(path);
  return rule == slowFolders_.end() ? 0 : rule->second;
}

void Desktop::setSlowFolder(const std::string& path, double seconds) {
  // Worked out before the lock is taken, which keeps the locked part down to the change of the
  // map.
  const std::string folder = host::fs::URL::fileURL(path).standardized().path();
  std::lock_guard lock(slowFoldersMutex_);
  // Zero or less removes the rule, so the map holds positive delays alone.
  if (seconds > 0)
    slowFolders_[folder] = seconds;
  else
    slowFolders_.erase(folder);
}

// Builds the tree once. `rootMade_` is set at the very end, so a call after a failure goes through
// all the steps again, in the same folder if one was already made. General things come first and
// particular ones later: standard folders, bundles, disks and tools, then the fixture's own files,
// which may lie in any of those.
bool Desktop::makeRoot(std::string* error) {
  if (rootMade_) return true;
  if (rootPath_.empty()) {
    std::error_code noTemporaryFolder;
    auto temporary = std::filesystem::temp_directory_path(noTemporaryFolder);
    if (noTemporaryFolder) temporary = "/tmp";
    // mkdtemp() replaces the six X in place and makes a folder of that name for the owner alone,
    // so afterwards `pattern` holds the real path.
    std::string pattern = (temporary / "velmora-root-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      return fail(error, "the root folder cannot be made: " + host::fs::Error(errno).description());
    rootPath_ = pattern;
  } else if (keepsRoot_) {
    // A root that is to be kept may not exist yet. If it cannot be made, opening it below fails
    // and reports that.
    std::error_code notMade;
    std::filesystem::create_directories(rootPath_, notMade);
  }
  auto root = host::fs::Root::open(rootPath_);
  if (!root) return fail(error, "the root folder cannot be opened: " + root.error().description());
  const std::string home = homeFolder();
  std::vector<std::string> folders{"/Applications", "/Volumes", "/tmp",
                                   "/usr/sbin",     "/usr/bin", "/System/Library/CoreServices"};
  for (const auto& folder : {"/Desktop", "/Documents", "/Downloads", "/Pictures", "/Music", "/Library/Preferences",
                             "/Library/Application Support", "/Library/Mobile Documents/com~apple~CloudDocs"})
    folders.push_back(home + folder);
  for (const auto& folder : folders)
    if (auto made = root->createDirectory(folder); !made)
      return fail(error, "\"" + folder + "\" cannot be made: " + made.error().description());
  for (const auto& a : apps_)
    if (!makeBundle(*root, *a, error)) return false;
  // The program is not among `apps_`, so a temporary model is filled in to let makeBundle() write
  // its bundle like the others.
  AppModel program;
  program.bundleID = kProgramBundleID;
  program.name = "Velmora";
  program.path = kProgramBundlePath;
  program.executable = std::string(kProgramBundlePath) + "/Contents/MacOS/Velmora";
  program.info["CFBundleShortVersionString"] = "1.6";
  std::vector<std::string> removedInfo;
  // The last word on a key wins: a value after a removal takes the key off the removal list again,
  // and a removal after a value drops the value. The list is needed besides the erase, because
  // makeBundle() adds entries of its own that are not in `program.info` yet.
  for (const auto& [key, value] : programInfo) {
    if (value) {
      program.info[key] = *value;
      std::erase(removedInfo, key);
    } else {
      program.info.erase(key);
      removedInfo.push_back(key);
    }
  }
  if (!makeBundle(*root, program, error, removedInfo)) return false;
  const std::string statusImageFile = std::string(kProgramBundlePath) + "/Contents/Resources/MenuBarTemplate.png";
  if (programStatusImage) {
    // An image that could not be made is turned into an input/output error, so the steps after it
    // need no case of their own.
    const auto image = statusImagePNG();
    host::fs::Status made = image ? root->createDirectory(std::string(kProgramBundlePath) + "/Contents/Resources")
                                  : host::fs::Status(host::fs::Error(EIO));
    if (made) made = root->writeFile(statusImageFile, *image);
    if (!made) return fail(error, "the program's status image cannot be written: " + made.error().description());
  } else if (auto removed = root->removeItem(statusImageFile); !removed && removed.error().code() != ENOENT) {
    // A kept root may hold the image of an earlier run.
    return fail(error, "an earlier status image cannot be removed: " + removed.error().description());
  }
  // The disks come first, so that the fixture's files can go into the mount folders they bring.
  if (!makeDiskScenario(*root, error) || !makeFiles(*root, error)) return false;
  // The system's symbolic hot keys are its own file, which only the fixture describes.
  const auto hotKeysFile = symbolicHotKeysFile();
  // Either written or removed, so that a kept root shows what this fixture says and not what an
  // earlier one did. A file that was never there counts as removed.
  if (symbolicHotKeys) {
    host::defaults::Dictionary domain{{"AppleSymbolicHotKeys", *symbolicHotKeys}};
    if (auto written =
            root->writeFile(hotKeysFile, host::coding::encodePropertyList(host::defaults::Value(std::move(domain)),
                                                                          host::coding::PropertyListFormat::XML));
        !written)
      return fail(error, "the symbolic hot keys cannot be written: " + written.error().description());
  } else if (auto removed = root->removeItem(hotKeysFile); !removed && removed.error().code() != ENOENT) {
    return fail(error, "an earlier file of symbolic hot keys cannot be removed: " + removed.error().description());
  }
  // From here on install() can be repeated without touching the tree again.
  rootMade_ = true;
  return true;
}

// Makes this desktop the one the process sees. The tree has to exist before it becomes the file
// root, and the root has to be set before the defaults are opened by their path inside it. A
// second call stands for a new start of the program: the files stay as they are, while the hooks,
// clock and defaults are set again.
bool Desktop::install(std::string* error) {
  if (!makeRoot(error)) return false;
  // The number is kept for the destructor, where 0 means there is nothing to take back.
  installation_ = host::core::ProcessGlobals::install(backends());
  // What the program's earlier process had here went with it.
  stream_.clear();
  // Window numbers go by address, and a new process may reuse one, so old entries must not be met
  // again.
  programWindowNumbers_.clear();
  host::fs::setRoot(rootPath_);

  const std::string home = homeFolder();
  host::fs::setHomeDirectory(home);
  host::core::WallClock::set(host::core::Date(now), timeZone);
  auto domain = host::defaults::Defaults::atPath(
      host::fs::URL::fileURL(home + "/Library/Preferences/" + kProgramBundleID + ".plist"));
  // Done on each install, so as long as a key is in `initialDefaults`, its value replaces what an
  // earlier run stored there.
  for (const auto& [key, value] : initialDefaults) domain->set(key, value);
  host::defaults::Defaults::setStandard(domain);
  // The system's hot keys are a domain apart from the program's settings, read from the path
  // makeRoot() fills when the fixture describes them.
  host::defaults::Defaults::registerDomain(
      kSymbolicHotKeysDomain, host::defaults::Defaults::atPath(host::fs::URL::fileURL(symbolicHotKeysFile()), true));
  installProgramWindows(*this);
  installFinderWindowRequests();
  return true;
}

// Finds applications that have ended too, so callers that need a running one test `terminated`
// themselves. The program has no model here and gives null.
AppModel* Desktop::app(std::int32_t pid) {
  for (auto& a : apps_)
    if (a->pid == pid) return a.get();
  return nullptr;
}

// Passes over applications that have ended, unlike app() and appOfKind(), so of several with one
// identifier the first still running is found.
AppModel* Desktop::appWithBundleID(const std::string& bundleID) {
  for (auto& a : apps_)
    if (a->bundleID == bundleID && !a->terminated) return a.get();
  return nullptr;
}

// Gives the first of the kind in list order, whether or not it has ended.
AppModel* Desktop::appOfKind(AppKind kind) {
  for (auto& a : apps_)
    if (a->kind == kind) return a.get();
  return nullptr;
}

// Returns false, with nothing changed, for an unknown or ended application. For the program itself
// only the frontmost number is set, as its windows are not in `zOrder_`.
bool Desktop::activateIfRunning(std::int32_t pid) {
  if (pid != kProgramPid) {
    auto a = app(pid);
    if (!a || a->terminated) return false;
    // Its windows come forward together, keeping their order.
    std::vector<std::pair<std::int32_t, int>> mine, others;
    // Splits the stack in one pass that keeps the order on both sides: with A1 B1 A2 B2,
    // activating B gives B1 B2 A1 A2.
    for (const auto& entry : zOrder_) (entry.first == pid ? mine : others).push_back(entry);
    mine.insert(mine.end(), others.begin(), others.end());
    zOrder_ = std::move(mine);
    // The program, when it was active, resigns.
    host::ui::Application::shared().otherApplicationActivated();
  }
  frontmostPid_ = pid;
  return true;
}

// Brings one window to the front of two lists, its application's own and the whole stack, which
// have to agree. The frontmost application does not change, so a window can be raised without
// activating its owner. An unknown application or window changes nothing.
void Desktop::raiseWindow(std::int32_t pid, int number) {
  auto a = app(pid);
  if (!a) return;
  auto it =
      std::find_if(a->windows.begin(), a->windows.end(), [&](const WindowModel& w) { return w.number == number; });
  if (it == a->windows.end()) return;
  // Rotating moves this window first and shifts those ahead of it back by one: raising 3 in 1 2 3
  // 4 gives 3 1 2 4. Afterwards `it` points at another window, so the code below goes by `number`.
  std::rotate(a->windows.begin(), it, it + 1);
  a->mainWindowNumber = 0;
  auto z = std::find(zOrder_.begin(), zOrder_.end(), std::make_pair(pid, number));
  if (z != zOrder_.end()) std::rotate(zOrder_.begin(), z, z + 1);
}

// The foremost window that is on screen decides, and the walk ends there whatever the answer. It
// hides the bar if it is full screen and its application is also the frontmost one. With no window
// on screen the bar shows.
bool Desktop::isMenuBarVisible() const {
  // A full-screen window in front hides the menu bar.
  for (const auto& [pid, number] : zOrder_) {
    // The cast is for the lookup alone; the model is only read.
    auto a = const_cast<Desktop*>(this)->app(pid);
    if (!a || a->terminated) continue;
    for (const auto& w : a->windows)
      if (w.number == number && isOnScreen(w)) return !(w.fullScreen && pid == frontmostPid_);
  }
  return true;
}

Rect Desktop::menuBarFrame() const {
  const auto& main = screens.front();
  return {main.frame.origin, {main.frame.size.width, main.menuBarHeight}};
}

std::vector<Rect> Desktop::menuBarItemFrames(const AppModel& a) const {
  // Deterministic widths: the Apple menu is 30 points; a title is 20 points plus 7 a character.
  const auto bar = menuBarFrame();
  // Entry 0 is the Apple menu, so menu i of the application has frame i + 1. On a bar starting at
  // x 0 the Apple menu runs from 10 to 40, and a first title "File" from 40 to 88, being 20 + 4 x
  // 7 points wide.
  std::vector<Rect> frames;
  double x = bar.origin.x + 10;
  frames.push_back({{x, bar.origin.y}, {30, bar.size.height}});
  x += 30;
  for (const auto& m : a.menus) {
    // Counts characters, not bytes: in UTF-8 the bytes that continue a character start with the
    // bits 10 and are left out, so an accented letter of two bytes adds 7 points, not 14.
    std::size_t characters = 0;
    for (unsigned char c : m.title)
      if ((c & 0xC0) != 0x80) ++characters;
    const double width = 20 + 7.0 * static_cast<double>(characters);
    frames.push_back({{x, bar.origin.y}, {width, bar.size.height}});
    x += width;
  }
  return frames;
}

// Works from the right edge inwards, so the last extra in the list lies furthest right, while the
// frames keep the list's order. On a 1440-point bar ending in "Clock", the clock runs from 1350 to
// 1430 and a plain extra before it from 1320 to 1350.
std::vector<Rect> Desktop::menuExtraFrames() const {
  const auto bar = menuBarFrame();
  std::vector<Rect> frames(menuExtras.size());
  double right = bar.maxX() - 10;
  // The index is tested and then lowered, so the body sees the last place down to 0, and an empty
  // list is passed over.
  for (std::size_t i = menuExtras.size(); i-- > 0;) {
    const double width = menuExtras[i] == "Clock" ? 80 : 30;
    right -= width;
    frames[i] = {{right, bar.origin.y}, {width, bar.size.height}};
  }
  return frames;
}

// The left edge of the first extra or, without extras, the same 10-point margin that
// menuExtraFrames() starts from. There is no value while the menu bar is hidden.
std::optional<double> Desktop::statusItemsTrailingEdge() const {
  if (!isMenuBarVisible()) return std::nullopt;
  const auto extras = menuExtraFrames();
  return extras.empty() ? menuBarFrame().maxX() - 10 : extras.front().minX();
}

// Running regular applications in list order, then the program if it is both regular and running.
// dockItemFrames() gives its frames in this order, so the two lists match place by place.
std::vector<std::int32_t> Desktop::dockItemPids() const {
  std::vector<std::int32_t> pids;
  for (const auto& a : apps_)
    if (!a->terminated && a->policy == host::ui::ActivationPolicy::Regular) pids.push_back(a->pid);
  if (host::ui::Application::shared().activationPolicy() == host::ui::ActivationPolicy::Regular &&
      host::ui::Application::shared().isRunning())
    pids.push_back(kProgramPid);
  return pids;
}

// A window in the Dock's model takes precedence, so a fixture can place the Dock. Otherwise it is
// 600 by 70 points, centred at the bottom of the first screen: x 420 to 1020 and y 830 to 900 on a
// screen of 1440 by 900.
Rect Desktop::dockFrame() const {
  auto dock = const_cast<Desktop*>(this)->appOfKind(AppKind::dock);
  if (dock && !dock->windows.empty()) return dock->windows.front().frame;
  const auto& main = screens.front().frame;
  const double width = 600, height = 70;
  return {{main.origin.x + (main.size.width - width) / 2, main.maxY() - height}, {width, height}};
}

// Items stand side by side, 56 points each, starting 8 points in: the third begins 120 points from
// the Dock's left edge. With a 70-point Dock the 7-point margins make them square. The Dock's
// frame does not grow with the number of items.
std::vector<Rect> Desktop::dockItemFrames() const {
  const auto frame = dockFrame();
  std::vector<Rect> frames;
  double x = frame.origin.x + 8;
  for (std::size_t i = 0; i < dockItemPids().size(); ++i, x += 56)
    frames.push_back({{x, frame.origin.y + 7}, {56, frame.size.height - 14}});
  return frames;
}

// Builds the list anew on each call, from front to back, so it follows changes to windows and
// spaces at once. Code that asks what lies under a point takes the first entry whose frame holds
// it, which makes the order here decide who gets a click.
std::vector<StackWindow> Desktop::windowStack() const {
  std::vector<StackWindow> stack;
  auto self = const_cast<Desktop*>(this);
  for (const auto& w : programWindows())
    stack.push_back({StackWindow::Kind::program, kProgramPid, w.number, w.layer, 1.0, w.frame, w.title});
  // The menu bar, Dock and Finder desktop have no numbered window of their own and get the fixed
  // numbers -1, -2 and -3.
  if (isMenuBarVisible())
    if (auto bar = self->appOfKind(AppKind::menubar); bar && !bar->terminated)
      stack.push_back({StackWindow::Kind::menuBar, bar->pid, -1, kMenuBarLayer, 1.0, menuBarFrame(), "Menubar"});
  if (auto dock = self->appOfKind(AppKind::dock); dock && !dock->terminated)
    stack.push_back({StackWindow::Kind::dock, dock->pid, -2, kDockLayer, 1.0, dockFrame(), "Dock"});
  for (const auto& [pid, number] : zOrder_) {
    auto a = self->app(pid);
    // The Dock is already in the list as a single window, so the windows of its model are not
    // added a second time.
    if (!a || a->terminated || a->kind == AppKind::dock) continue;
    for (const auto& w : a->windows)
      if (w.number == number && isOnScreen(w))
        stack.push_back({StackWindow::Kind::application, pid, number, w.layer, w.alpha, w.frame, windowTitle(*a, w)});
  }
  if (auto finder = self->appOfKind(AppKind::finder); finder && !finder->terminated)
    stack.push_back({StackWindow::Kind::desktop, finder->pid, -3, kDesktopIconLayer, 1.0, screens.front().frame, ""});
  // Has to be stable: within one layer the order of adding is the order on screen, with the
  // program's windows before the applications', and those as `zOrder_` has them.
  std::stable_sort(stack.begin(), stack.end(),
                   [](const StackWindow& a, const StackWindow& b) { return a.layer > b.layer; });
  return stack;
}

// Gives the stack as the platform's window list does, one dictionary for each window, in the same
// front-to-back order. Callers can rely on that order, as no entry says how deep a window lies
// beyond its layer.
std::optional<std::vector<host::defaults::Dictionary>> Desktop::windowList(std::uint32_t options) {
  std::vector<host::defaults::Dictionary> list;
  for (const auto& w : windowStack()) {
    if (w.kind == StackWindow::Kind::desktop && (options & host::windows::kOptionExcludeDesktopElements)) continue;
    host::defaults::Dictionary entry;
    entry[host::windows::kWindowNumber] = std::int64_t{w.number};
    entry[host::windows::kWindowLayer] = std::int64_t{w.layer};
    entry[host::windows::kWindowOwnerPID] = std::int64_t{w.pid};
    // Null for the program, which has no model, so the name falls back to the program's own.
    const AppModel* owner = app(w.pid);
    entry[host::windows::kWindowOwnerName] = owner ? owner->name : std::string("Velmora");
    entry[host::windows::kWindowName] = w.title;
    entry[host::windows::kWindowAlpha] = w.alpha;
    entry[host::windows::kWindowBounds] = host::defaults::Dictionary{{"X", w.frame.origin.x},
                                                                     {"Y", w.frame.origin.y},
                                                                     {"Width", w.frame.size.width},
                                                                     {"Height", w.frame.size.height}};
    list.push_back(std::move(entry));
  }
  return list;
}

// Fills a record from the model as it stands now; changes made to the model later do not reach it,
// so callers ask again for fresh state.
host::workspace::RunningApplication Desktop::record(const AppModel& a) const {
  host::workspace::RunningApplication r;
  r.processIdentifier = a.pid;
  r.bundleIdentifier = a.bundleID;
  r.bundleURL = host::fs::URL::fileURL(a.path);
  r.executableURL = host::fs::URL::fileURL(a.executable);
  r.localizedName = a.name;
  r.activationPolicy = a.policy;
  r.isTerminated = a.terminated;
  r.isActive = a.pid == frontmostPid_;
  return r;
}

// The program is added by hand at the end, because it has no model in `apps_`.
std::vector<host::workspace::RunningApplication> Desktop::runningApplications() {
  std::vector<host::workspace::RunningApplication> list;
  for (const auto& a : apps_)
    if (!a->terminated) list.push_back(record(*a));
  host::workspace::RunningApplication self;
  self.processIdentifier = kProgramPid;
  self.bundleIdentifier = kProgramBundleID;
  self.bundleURL = host::fs::URL::fileURL(kProgramBundlePath);
  self.executableURL = host::fs::URL::fileURL(std::string(kProgramBundlePath) + "/Contents/MacOS/Velmora");
  self.localizedName = "Velmora";
  self.activationPolicy = host::ui::Application::shared().activationPolicy();
  self.isActive = frontmostPid_ == kProgramPid;
  list.push_back(self);
  return list;
}

// Searches the running applications, so a frontmost one that has ended since gives no answer.
std::optional<host::workspace::RunningApplication> Desktop::frontmostApplication() {
  for (auto& r : runningApplications())
    if (r.processIdentifier == frontmostPid_) return r;
  return std::nullopt;
}

// Asks about installed bundles, not processes, so an application that has ended is still found.
std::optional<host::fs::URL> Desktop::urlForApplication(const std::string& bundleIdentifier) {
  if (bundleIdentifier == kProgramBundleID) return host::fs::URL::fileURL(kProgramBundlePath);
  for (const auto& a : apps_)
    if (a->bundleID == bundleIdentifier) return host::fs::URL::fileURL(a->path);
  return std::nullopt;
}

std::optional<host::fs::URL> Desktop::mainBundleURL() { return host::fs::URL::fileURL(kProgramBundlePath); }

// Records a check as one line: its kind, then "allowed", or "refused" with the domain, code and
// description. The description goes in as a JSON string, so a line break inside it does not split
// the line.
void Desktop::updateCheckAsked(host::system::UpdateCheck kind, const std::optional<host::core::Error>& refusal) {
  std::string line(host::system::toString(kind));
  if (refusal)
    line += " refused " + refusal->domain + " " + std::to_string(refusal->code) + " " +
            jsonString(refusal->localizedDescription);
  else
    line += " allowed";
  updateChecks_.push_back(std::move(line));
}

// Goes into the same list as the checks, so the order of asking and fetching stays visible.
// Without a status the line ends in "error".
void Desktop::updateFeedFetched(const std::string& url, std::optional<long> status) {
  updateChecks_.push_back("feed " + jsonString(url) + " " + (status ? std::to_string(*status) : "error"));
}

bool Desktop::openURL(const host::fs::URL& url) {
  // The file system is asked only about file URLs; for any other address the second argument is
  // false.
  return workspaceRequests.open(url, url.isFileURL() && host::fs::fileExists(url));
}

std::optional<std::string> Desktop::executablePathOfProcess(std::int32_t pid) {
  if (pid == kProgramPid) return std::string(kProgramBundlePath) + "/Contents/MacOS/Velmora";
  auto a = app(pid);
  if (!a || a->terminated) return std::nullopt;
  return a->executable;
}

// Stores the path and the arguments as one list with the path first. It is put together before the
// lock is taken, so the lock covers just the adding.
void Desktop::launchAttempted(const std::string& path, const std::vector<std::string>& arguments) {
  std::vector<std::string> run{path};
  run.insert(run.end(), arguments.begin(), arguments.end());
  std::lock_guard lock(toolRunsMutex_);
  toolRuns_.push_back(std::move(run));
}

std::vector<std::vector<std::string>> Desktop::takeToolRuns() {
  // Reading and emptying happen under one lock, so a run added from another thread is neither lost
  // in between nor handed out twice.
  std::lock_guard lock(toolRunsMutex_);
  return std::exchange(toolRuns_, {});
}

std::vector<AlertRecord> Desktop::takeAlerts() {
  std::vector<AlertRecord> taken;
  // The swap leaves an empty list behind, so each alert is handed out once.
  taken.swap(alerts_);
  return taken;
}

// Plays the user's part in an alert and returns the place of the button pressed. The alert is
// recorded whether or not an answer is waiting. With no answer queued, or a label that matches no
// button, the result is 0, the first button.
int Desktop::answerAlert(const host::ui::Alert& alert) {
  if (auto window = alert.window())
    if (auto content = window->contentView()) content->layoutSubtreeIfNeeded();
  if (alertShown) alertShown(alert);
  AlertRecord record;
  record.message = alert.messageText;
  record.informative = alert.informativeText;
  record.buttons = alert.buttons();
  // Taken before the answer is filled in, so the record shows the fields as the alert first
  // offered them.
  record.accessoryLines = elementLines(describeElements(alert.accessoryView), 0);
  alerts_.push_back(std::move(record));
  if (alertAnswers_.empty()) return 0;
  const auto answer = alertAnswers_.front();
  // Taken off the queue before it is used, so one answer serves one alert even when it does not
  // fit.
  alertAnswers_.pop_front();
  if (answer.text) {
    std::shared_ptr<host::ui::TextField> field;
    visitElements(alert.accessoryView, [&field](const auto& view, const std::string& kind, const std::string&) {
      if (kind != "field") return false;
      field = std::dynamic_pointer_cast<host::ui::TextField>(view);
      return true;
    });
    // An answer that does not fit is noted on the side, because the code that showed the alert
    // still has to get a button back.
    if (field)
      field->stringValue = *answer.text;
    else
      alertAnswerFailures_.push_back("the alert " + jsonString(alert.messageText) + " has no text field");
  }
  if (std::string why; !answer.fields.empty() && !applyAccessoryValues(alert.accessoryView, answer.fields, why))
    alertAnswerFailures_.push_back(why);
  const auto& buttons = alert.buttons();
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i] == answer.button) return static_cast<int>(i);
  return 0;
}

// Asks displayID() for the identifier instead of reading the field, which is 0 when the fixture
// gave none.
std::vector<host::ui::DisplayDescription> Desktop::displays() const {
  std::vector<host::ui::DisplayDescription> result;
  for (std::size_t i = 0; i < screens.size(); ++i)
    result.push_back({screens[i].frame, screens[i].menuBarHeight, screens[i].safeAreaTop, displayID(i)});
  return result;
}

// Both parts have to match exactly, with `modifiers` in the same form that fromFixture() stored. A
// combination with one more modifier counts as another key.
bool Desktop::isHotKeyTakenElsewhere(std::uint32_t keyCode, std::uint32_t modifiers) const {
  return hotKeysInUse.count({keyCode, modifiers}) > 0;
}

// A point on any screen comes back unchanged, fractions included; any other is moved to the
// nearest screen. Without screens the point is returned as it is.
host::gfx::Point pointOnScreens(const std::vector<Screen>& screens, host::gfx::Point point) {
  const Screen* nearest = nullptr;
  double nearestDistance = 0;
  for (const auto& screen : screens) {
    if (screen.frame.contains(point)) return point;
    // Each line measures how far the point lies outside the screen on one axis, 0 when within its
    // span. For a screen of 1440 by 900 at the origin, the point 1500,1000 is 60 and 100 points
    // off, a distance of about 116.6.
    const double dx = std::max({screen.frame.minX() - point.x, point.x - screen.frame.maxX(), 0.0});
    const double dy = std::max({screen.frame.minY() - point.y, point.y - screen.frame.maxY(), 0.0});
    const double distance = std::hypot(dx, dy);
    // The first screen is taken whatever its distance. After that only a smaller distance replaces
    // it, so of two equally near screens the earlier one wins.
    if (!nearest || distance < nearestDistance) {
      nearest = &screen;
      nearestDistance = distance;
    }
  }
  if (!nearest) return point;
  // The maximum edges lie outside, so the pointer stops on the last whole point before them, as
  // the platform's does (x 1439 on a 1440-point screen).
  auto inside = [](double value, double low, double high) {
    // Comparisons with a value that is not a number are false, so it would pass through the clamp;
    // the low edge is used for it.
    if (std::isnan(value)) return low;
    // A screen less than a point wide has no whole point before its edge, so the largest number
    // below the edge serves there. On an ordinary one, 1500 on a span from 0 to 1440 becomes 1439.
    const double last = high - low >= 1 ? high - 1 : std::nextafter(high, low);
    return std::clamp(value, low, std::max(low, last));
  };
  const auto& frame = nearest->frame;
  return {inside(point.x, frame.minX(), frame.maxX()), inside(point.y, frame.minY(), frame.maxY())};
}

// Numbers windows from 1000 in the order they are first asked about: 1000, 1001, 1002. The size is
// read before the insertion, and emplace() leaves an existing entry alone, so a window keeps its
// number until install() clears the map.
int Desktop::programWindowNumber(const void* window) {
  auto [it, added] = programWindowNumbers_.emplace(window, 1000 + static_cast<int>(programWindowNumbers_.size()));
  return it->second;
}

// ---- The disk scenario

namespace {

// Inside single quotes the shell takes everything literally but cannot take a single quote, so
// each one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The tools that get a script in the tree, and the names removeToolScript() accepts.
const char* const kTools[] = {"diskutil", "tmutil", "hdiutil", "osascript"};

}  // namespace

std::string Desktop::toolPath(const std::string& tool) {
  return tool == "diskutil" ? "/usr/sbin/diskutil" : "/usr/bin/" + tool;
}

// Lays out what the tools work from. The scenario goes into a temporary folder apart from the
// root, so it is no part of the tree the program sees. The scripts at the tools' usual paths are
// given the scenario file and the root, so tool processes and this desktop share their state
// through that file.
bool Desktop::makeDiskScenario(const host::fs::Root& root, std::string* error) {
  if (scenarioFolder_.empty()) {
    std::error_code noTemporaryFolder;
    auto temporary = std::filesystem::temp_directory_path(noTemporaryFolder);
    if (noTemporaryFolder) temporary = "/tmp";
    std::string pattern = (temporary / "velmora-disks-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      return fail(error, "the disk scenario's folder cannot be made: " + host::fs::Error(errno).description());
    scenarioFolder_ = pattern;
  }
  std::error_code notMade;
  std::filesystem::create_directories(scenarioFolder_ + "/hung", notMade);
  // Runs only if the first folder was made, so one test afterwards covers both.
  if (!notMade) std::filesystem::create_directories(scenarioFolder_ + "/finder-windows", notMade);
  if (notMade) return fail(error, "the disk scenario's folder cannot be made: " + notMade.message());
  std::string why;
  if (!disks::ScenarioFile(scenarioPath()).write(diskScenario_, &why)) return fail(error, why);
  if (!diskScenario_.makeMountFolders(root, error)) return false;
  seenVolumes_ = diskScenario_.mountedVolumeIdentities();
  for (const char* tool : kTools) {
    // exec puts the tool in the shell's own process, so the process number the program holds is
    // the tool's, and signals and exit status need no passing on. "$@" hands on the caller's
    // arguments unchanged, spaces included. The fixed parts are quoted because a temporary
    // folder's path may hold spaces or quotes.
    const std::string script = "#!/bin/sh\nexec " + shellQuoted(kFakeToolPath) + " " + shellQuoted(tool) + " " +
                               shellQuoted(scenarioPath()) + " " + shellQuoted(rootPath_) + " \"$@\"\n";
    if (auto written = root.writeFile(toolPath(tool), script, 0755); !written)
      return fail(error, "\"" + toolPath(tool) + "\" cannot be written: " + written.error().description());
  }
  return true;
}

// Read from the file on each call, because a tool running as another process may have changed it
// since. No value, unlike an empty list, means the scenario has not been set up yet.
std::optional<std::vector<host::fs::MountedVolume>> Desktop::mountedVolumes() {
  if (scenarioFolder_.empty()) return std::nullopt;
  return disks::ScenarioFile(scenarioPath()).mountedVolumes();
}

// Takes in child processes that have declared themselves hung, each by a file in the `hung` folder
// named after its process number. A child is marked as delayed, and if its file gives a number of
// seconds, a wake-up is posted for then. It can be called again and again, as `hungSeen_` keeps a
// child from being taken in twice.
void Desktop::lookForDelayedChildren() {
  if (scenarioFolder_.empty()) return;
  const std::string folder = scenarioFolder_ + "/hung";
  std::error_code unreadable;
  std::vector<std::string> names;
  // For a folder that cannot be read the iterator starts at its end, so the loop has nothing to
  // do.
  for (const auto& entry : std::filesystem::directory_iterator(folder, unreadable)) {
    const auto name = entry.path().filename().string();
    // At most nine digits, so the largest is 999999999, which fits the 32-bit process number
    // below. Other files are passed over.
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos && name.size() < 10)
      names.push_back(name);
  }
  for (const auto& name : names) {
    const auto pid = static_cast<std::int32_t>(std::stol(name));
    auto child = host::process::runningChild(pid);
    if (!child) continue;
    {
      std::lock_guard lock(hungMutex_);
      // Process numbers are used again, so a known number counts only if its weak pointer still
      // leads to this very child. A pointer to one that is gone gives null and does not match.
      if (auto seen = hungSeen_.find(pid); seen != hungSeen_.end() && seen->second.lock() == child) continue;
    }
    std::ifstream in(folder + "/" + name);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Parses without exceptions. A file caught half written gives no object, and since the child
    // has not been entered as seen yet, the next call tries again.
    auto declared = nlohmann::json::parse(bytes.str(), nullptr, false);
    if (!declared.is_object()) continue;
    {
      std::lock_guard lock(hungMutex_);
      // Entered before the child is marked, so one that cannot be marked is not tried again on
      // each call.
      hungSeen_[pid] = child;
    }
    if (!host::process::markChildDelayed(pid)) continue;
    // A missing key reads as null here and is treated like "forever": the child stays marked and
    // no wake-up is posted.
    const auto& delay = declared["delay"];
    if (!delay.is_number()) continue;  // "forever"
    const std::string file = folder + "/" + name;
    // The work item holds copies and this weak pointer, not the desktop itself, so it may come due
    // after the desktop has gone and then does nothing.
    std::weak_ptr<int> alive = alive_;
    host::core::RunLoop::main().postWakeUp(host::core::WorkItem::make([alive, file, pid] {
                                             if (alive.expired()) return;
                                             std::error_code ignored;
                                             // The file goes first, so that later calls do not
                                             // find the declaration of a child already woken.
                                             std::filesystem::remove(file, ignored);
                                             // SIGUSR1 ends a process that does not handle it, so
                                             // it is sent only to a child that was still marked as
                                             // delayed.
                                             if (!host::process::markChildAwake(pid)) return;
                                             if (auto woken = host::process::runningChild(pid))
                                               woken->sendSignal(SIGUSR1);
                                           }),
                                           host::core::Clock::now() + std::max(delay.get<double>(), 0.0));
  }
}

std::vector<std::string> Desktop::takeNotifications() {
  return host::core::NotificationCenter::defaultCenter().postedSince(notificationMark_);
}

// The change is made to the scenario file, not to `diskScenario_`, because the file is what the
// tools and mountedVolumes() read; the field keeps the state the desktop started with.
// unplugDisk(), swapDisk() and addToolFault() work the same way. The root is opened here because
// plugging a disk in also works on the tree.
bool Desktop::plugDisk(const nlohmann::json& entry, std::string* error) {
  auto root = host::fs::Root::open(rootPath_);
  if (!root) return fail(error, "the root folder cannot be opened");
  return disks::ScenarioFile(scenarioPath())
      .update([&](disks::DiskScenario& scenario, std::string* why) { return scenario.plug(entry, *root, why); }, error);
}

bool Desktop::unplugDisk(const std::string& disk, std::string* error) {
  auto root = host::fs::Root::open(rootPath_);
  if (!root) return fail(error, "the root folder cannot be opened");
  return disks::ScenarioFile(scenarioPath())
      .update([&](disks::DiskScenario& scenario, std::string* why) { return scenario.unplug(disk, *root, why); },
              error);
}

bool Desktop::swapDisk(const std::string& disk, std::string* error) {
  return disks::ScenarioFile(scenarioPath())
      .update([&](disks::DiskScenario& scenario, std::string* why) { return scenario.swap(disk, why); }, error);
}

bool Desktop::addToolFault(const nlohmann::json& rule, std::string* error) {
  return disks::ScenarioFile(scenarioPath())
      .update([&](disks::DiskScenario& scenario, std::string* why) { return scenario.addFaultFirst(rule, why); },
              error);
}

// Deletes a tool's script, so a launch finds nothing at its path. Only names in `kTools` are
// taken, since toolPath() would turn a text with slashes in it into some other place in the tree.
// A script that is already gone counts as removed.
bool Desktop::removeToolScript(const std::string& tool, std::string* error) {
  if (std::find(std::begin(kTools), std::end(kTools), tool) == std::end(kTools))
    return fail(error, "no tool \"" + tool + "\"");
  auto root = host::fs::Root::open(rootPath_);
  if (!root) return fail(error, "the root folder cannot be opened");
  if (auto removed = root->removeItem(toolPath(tool)); !removed && removed.error().code() != ENOENT)
    return fail(error, "\"" + toolPath(tool) + "\" cannot be removed: " + removed.error().description());
  return true;
}

// A free function, so the process-wide hooks can be cleared without a desktop at hand.
void resetHost() { host::core::ProcessGlobals::reset(); }

}  // namespace sim

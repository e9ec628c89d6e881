// Feeds arbitrary bytes to the program as its settings domain file, read at start, then asks every
// settings reader of the program for its value: the typed readings of every key, the menu, launcher,
// per-application and customisation readers, and each JSON list stored as data under any key.
// Whatever the file holds:
// - reading changes nothing: the readers run over a read-only domain and the file's bytes stay;
// - the first write keeps what was there: a file that reads back is rewritten holding every value it
//   held (dates exactly, to the last bit) and the new one; one that does not is moved
//   aside with its bytes intact before the new file takes its place;
// - the launcher's items read back the same once it stores them in the order it shows them;
// - no file URL a reader yields lies outside the simulated root.

#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "FuzzRoot.h"
#include "host/coding/PropertyList.h"
#include "host/core/Log.h"
#include "host/defaults/Defaults.h"
#include "host/fs/FileSystem.h"
#include "main/actions/MenuCustomisation.h"
#include "main/actions/SavedCopiesController.h"
#include "main/actions/SavedCopiesStore.h"
#include "main/app/AppSettings.h"
#include "main/app/ClockFaces.h"
#include "main/app/SupportForm.h"
#include "main/launcher/LauncherItemList.h"
#include "main/launcher/LauncherStore.h"
#include "main/settings/AppClassification.h"
#include "main/settings/ManualVelmoraApplication.h"
#include "main/settings/SettingsModel.h"
#include "main/spaces/SymbolicHotKeys.h"

namespace {

using host::defaults::Defaults;
using host::defaults::Value;

constexpr const char* kDomainFile = "/Users/fuzz/Library/Preferences/local.drelbrook.Velmora.plist";
constexpr const char* kProbeKey = "FuzzProbe";
// Larger inputs only slow the search down: the readers' work grows with the values, not their bytes.
constexpr std::size_t kMaximumInput = 1 << 16;

std::string root;

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "SettingsDomainFuzz: %s\n", what);
  abort();
}

std::string hostPath(const std::string& path) { return root + path; }

std::optional<std::string> hostFileBytes(const std::string& path) {
  std::ifstream file(hostPath(path), std::ios::binary);
  if (!file) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(file)), {});
}

// Equal as the file keeps values: reals, and dates, that are both not a number match.
bool sameValue(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return false;
  if (const auto* real = a.asReal()) return *real == *b.asReal() || (std::isnan(*real) && std::isnan(*b.asReal()));
  if (const auto* date = a.asDate())
    return date->secondsSinceReferenceDate == b.asDate()->secondsSinceReferenceDate ||
           (std::isnan(date->secondsSinceReferenceDate) && std::isnan(b.asDate()->secondsSinceReferenceDate));
  if (const auto* list = a.asList()) {
    const auto& other = *b.asList();
    if (list->size() != other.size()) return false;
    for (std::size_t i = 0; i < list->size(); ++i)
      if (!sameValue((*list)[i], other[i])) return false;
    return true;
  }
  if (const auto* dictionary = a.asDictionary()) {
    const auto& other = *b.asDictionary();
    if (dictionary->size() != other.size()) return false;
    for (auto it = dictionary->begin(), jt = other.begin(); it != dictionary->end(); ++it, ++jt)
      if (it->first != jt->first || !sameValue(it->second, jt->second)) return false;
    return true;
  }
  return a == b;
}

// A URL a reader yields names a place in the tree: its standard form never climbs above the top, it
// holds no path of this machine, and its links resolve inside the tree. (A relative path is refused by
// every operation of the file system, so it names nothing at all.)
void checkInsideRoot(const host::fs::URL& url) {
  if (!url.isFileURL()) return;
  const auto standardized = url.standardized().path();
  check(!standardized.empty() && standardized.front() == '/' && standardized.find("/../") == std::string::npos &&
            !standardized.ends_with("/.."),
        "a reader yielded a path above the root");
  check(url.path().find(root) == std::string::npos, "a reader yielded a path of this machine");
  const auto resolved = host::fs::resolvingSymlinksInPath(url).path();
  check(resolved.find(root) == std::string::npos && (resolved.starts_with('/') || resolved == url.path()),
        "a path resolved outside the root");
}

template <typename T>
void consume(const T& value) {
  asm volatile("" : : "r"(&value) : "memory");
}

void readEverything(const std::shared_ptr<Defaults>& domain) {
  using namespace velmora;
  Defaults::setStandard(domain);
  const Defaults& d = *domain;

  // Every key, every typed reading, and the lists the program keeps as JSON data.
  for (const auto& [key, value] : d.dictionaryRepresentation()) {
    consume(d.boolForKey(key));
    consume(d.integerForKey(key));
    consume(d.doubleForKey(key));
    consume(d.stringForKey(key));
    consume(d.stringArrayForKey(key));
    consume(readBoolSetting(d, key.c_str(), true));
    if (auto data = d.dataForKey(key)) {
      const std::string_view text(reinterpret_cast<const char*>(data->bytes.data()), data->bytes.size());
      consume(decodeManualApplications(text));
      consume(decodeMenuShortcuts(text));
      consume(decodeCustomMenuFolders(text));
      consume(decodeSavedCopies(text));
    }
  }

  consume(isMenuEnabledSetting());
  consume(isLauncherTriggerEnabledSetting());
  consume(launcherTriggerMode());
  consume(readQuickTagsFlagsRowLayout());
  consume(readFocusTargetApplication(d));
  consume(readMouseButtonLayout(d));
  consume(readMenuTriggerMode(d));
  consume(readLauncherHoldDelay(d));
  consume(readMenuHoldDelay(d));
  consume(readShowQuickActions(d));
  consume(readShowFileFolderActions(d));
  consume(readShowDesktopControls(d));
  consume(readShowAppleMenu(d));
  consume(readHideHelp(d));
  consume(readShowQuickTagsFlags(d));
  consume(readShowLauncherInDock(d));
  consume(readClockForLauncherIcon(d));
  consume(velmoraFeatureFlags(d));
  consume(loadMenuSectionOrder(d));

  consume(readBehaviourOverrides());
  consume(loadManualApplications());
  consume(defaultAppMenuBehaviour());
  consume(applicationBehaviour(std::string("executable:/Applications/Tool")));
  consume(isIgnoredByOverride(std::string("com.example.editor")));
  consume(readVelmoraEnabled());

  if (auto face = d.stringForKey("ClockFace")) consume(clockFaceFromString(*face));
  consume(supportConfiguration(d, "https://support.example.com/form", "key"));
  host::ui::Screen screen;
  screen.frame = {{0, 0}, {1440, 900}};
  screen.visibleFrame = {{0, 0}, {1440, 875}};
  consume(savedCopiesPanelOrigin(d.stringForKey("SavedCopiesPanelOrigin"), {screen}));
  for (int identifier : {kMoveLeftASpaceHotKey, kMoveRightASpaceHotKey, 32})
    consume(symbolicHotKeyFrom(d.object("AppleSymbolicHotKeys"), identifier));

  MenuCustomisation customisation(domain);
  for (const char* name : {"Cut files", "Desktop number", "Trash", "Get Info", "Undo"}) {
    consume(customisation.isButtonShown(name));
    consume(customisation.isQuickActionShown(name));
  }

  LauncherStore launcher(domain, [](const host::fs::URL&) { return std::optional<bool>(false); });
  if (auto stored = d.object(LauncherStore::widthModeKey))
    if (const auto* text = stored->asText()) consume(launcherWidthModeFromString(*text));
  consume(launcher.useCategoryColours());
  consume(launcher.browsingEnabled());
  consume(launcher.submenuDelay());
  consume(launcher.showFoldersOnly());
  consume(launcher.hideTimeMachineVolumes());
  for (auto location : allLauncherLocations) consume(launcher.isBuiltinEnabled(location));
  for (const auto& url : launcher.customPaths()) checkInsideRoot(url);
  for (const auto& url : launcher.customWebsites()) consume(launcher.addedDate(url));
  for (const auto& row : launcherRootList(launcher).rows) {
    checkInsideRoot(row.url);
    for (const auto& child : row.rows) checkInsideRoot(child.url);
  }
}

// The launcher stores a kind's items in the order it shows them when the user starts moving them
// about: the items read back the same, in the same order.
void checkLauncherWriteBack(const host::defaults::Dictionary& values) {
  using namespace velmora;
  LauncherStore launcher(Defaults::inMemory(values), [](const host::fs::URL&) { return std::optional<bool>(); });
  for (auto kind : allLauncherItemKinds) {
    const auto before = launcher.customItems(kind);
    launcher.storeShownOrder(kind);
    const auto after = launcher.customItems(kind);
    check(after.size() == before.size(), "storing the shown order changed the number of items");
    for (std::size_t i = 0; i < before.size(); ++i)
      check(launcherItemKey(after[i]) == launcherItemKey(before[i]), "storing the shown order changed an item");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  root = fuzzing::makeFuzzRoot();
  (void)host::fs::createDirectory(host::fs::URL::fileURL(kDomainFile).deletingLastPathComponent());
  (void)host::fs::createDirectory(host::fs::URL::fileURL("/Users/fuzz/Documents/Tools.app"));
  // Links that would leave the tree if they were followed on this machine.
  std::filesystem::create_symlink("../../../../../../..", root + "/Users/fuzz/Documents/up");
  std::filesystem::create_symlink("/etc", root + "/Users/fuzz/Documents/etc");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaximumInput) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto folder = std::filesystem::path(hostPath(kDomainFile)).parent_path();
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
    std::filesystem::remove(entry.path(), ignored);
  std::ofstream(hostPath(kDomainFile), std::ios::binary) << input;
  const auto url = host::fs::URL::fileURL(kDomainFile);

  // What the file holds, read as the program reads it.
  const auto decoded = host::coding::decodePropertyList(input);
  const bool readable = decoded && decoded->asDictionary();

  readEverything(Defaults::atPath(url, /*readOnly=*/true));
  check(hostFileBytes(kDomainFile) == input, "a reader changed the settings file");
  check(!std::filesystem::exists(hostPath(kDomainFile) + ".unreadable"), "a reader moved the settings file");

  if (readable) checkLauncherWriteBack(*decoded->asDictionary());

  auto writable = Defaults::atPath(url);
  check(writable->set(kProbeKey, Value(true)), "a write failed");
  const auto rewritten = hostFileBytes(kDomainFile);
  check(rewritten.has_value(), "the settings file is gone");
  const auto reread = host::coding::decodePropertyList(*rewritten);
  check(reread && reread->asDictionary(), "the rewritten settings file does not read back");
  auto expected = readable ? *decoded->asDictionary() : host::defaults::Dictionary{};
  expected[kProbeKey] = Value(true);
  for (const auto& [key, value] : expected) {
    const auto& now = *reread->asDictionary();
    const auto kept = now.find(key);
    if (kept == now.end() || !sameValue(value, kept->second)) {
      const auto form = [](const Value& v) {
        std::string shown = host::coding::encodePropertyList(v, host::coding::PropertyListFormat::XML);
        if (const auto* text = v.asText()) {
          shown += "bytes:";
          for (unsigned char c : *text) shown += " " + std::to_string(c);
        }
        return shown;
      };
      std::fprintf(stderr, "SettingsDomainFuzz: the value under \"%s\" was not kept:\n%s\nbecame\n%s\n", key.c_str(),
                   form(value).c_str(), kept == now.end() ? "nothing" : form(kept->second).c_str());
      abort();
    }
  }
  check(reread->asDictionary()->size() == expected.size(), "the rewritten settings file holds a key it did not");
  if (!readable)
    check(hostFileBytes(std::string(kDomainFile) + ".unreadable") == input,
          "the unreadable settings file was not kept aside intact");
  Defaults::setStandard(nullptr);
  host::core::Log::clear();
  return 0;
}

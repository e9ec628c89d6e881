// Feeds arbitrary bytes to the readers of the lists the program stores as JSON: the manual
// applications, the pinned commands and the custom folders (data in the settings domain) and the
// Saved Copies file. The input is a selector byte (taken modulo 4: manual applications, pins, folders,
// Saved Copies) and the stored bytes. Each list is loaded through its store, written back unchanged,
// then changed once, and whatever the bytes held:
// - a list that decodes is written back as the same values and reads back so at the next launch;
// - one that does not keeps its bytes: stored data stays while the list is still empty and goes to
//   its "…Unreadable" key before a change replaces it; the Saved Copies file is moved aside intact.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "FuzzRoot.h"
#include "host/core/Log.h"
#include "host/defaults/Defaults.h"
#include "host/fs/FileSystem.h"
#include "main/actions/MenuCustomisation.h"
#include "main/actions/SavedCopiesStore.h"
#include "main/app/AppBehaviourModel.h"
#include "main/settings/AppClassification.h"
#include "main/settings/ManualVelmoraApplication.h"

namespace {

using host::defaults::Data;
using host::defaults::Defaults;
using host::defaults::Value;

constexpr std::size_t kMaximumInput = 1 << 16;
constexpr const char* kSavedCopiesFile = "/Users/fuzz/Library/Application Support/Velmora 1.5/SavedCopies.json";

std::string root;

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "StoredListsFuzz: %s\n", what);
  abort();
}

std::optional<std::string> hostFileBytes(const std::string& path) {
  std::ifstream file(root + path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(file)), {});
}

std::string storedText(const Defaults& defaults, const char* key) {
  const auto data = defaults.dataForKey(key);
  check(data.has_value(), "a list was not stored as data");
  return std::string(data->bytes.begin(), data->bytes.end());
}

// After each write: the stored value decodes to the list in memory, or, while the stored bytes did not
// decode, they are where they were or under the "…Unreadable" key.
template <typename Record>
void checkStored(const Defaults& defaults, const char* key, const char* unreadableKey, const Value& original,
                 bool readable, const std::vector<Record>& list,
                 std::optional<std::vector<Record>> (*decode)(std::string_view)) {
  const auto stored = defaults.object(key);
  if (!readable && stored == original) {
    check(!defaults.hasObject(unreadableKey), "unreadable data was kept aside while still in place");
    return;
  }
  if (!readable) check(defaults.object(unreadableKey) == original, "unreadable data was replaced without a copy");
  check(decode(storedText(defaults, key)) == list, "a rewritten list does not read back as it was");
}

void manualApplications(std::string_view bytes) {
  using namespace velmora;
  const Value original(Data{{bytes.begin(), bytes.end()}});
  auto defaults = Defaults::inMemory({{kAppMenuManualApplications, original}});
  Defaults::setStandard(defaults);
  const bool readable = decodeManualApplications(bytes).has_value();
  auto list = loadManualApplications();
  check(readable || list.empty(), "an unreadable list read as not empty");

  storeManualApplications(list);
  checkStored(*defaults, kAppMenuManualApplications, kAppMenuManualApplicationsUnreadable, original, readable, list,
              decodeManualApplications);
  check(loadManualApplications() == list, "the manual applications changed when written back");

  list.push_back({"com.example.added", "Added", "/Applications/Added.app"});
  storeManualApplications(list);
  checkStored(*defaults, kAppMenuManualApplications, kAppMenuManualApplicationsUnreadable, original, readable, list,
              decodeManualApplications);
  Defaults::setStandard(nullptr);
}

void customisation(std::string_view bytes, bool pins) {
  using namespace velmora;
  const Value original(Data{{bytes.begin(), bytes.end()}});
  const char* key = pins ? kCustomMenuPins : kCustomMenuFolders;
  const char* unreadableKey = pins ? kCustomMenuPinsUnreadable : kCustomMenuFoldersUnreadable;
  auto defaults = Defaults::inMemory({{key, original}});
  const bool readable = pins ? decodeMenuShortcuts(bytes).has_value() : decodeCustomMenuFolders(bytes).has_value();

  auto model = std::make_shared<MenuCustomisation>(defaults);
  const auto checkAll = [&] {
    if (pins)
      checkStored(*defaults, key, unreadableKey, original, readable, model->pins, decodeMenuShortcuts);
    else
      checkStored(*defaults, key, unreadableKey, original, readable, model->folders, decodeCustomMenuFolders);
  };
  model->save();
  checkAll();
  // The next launch reads what was written.
  const MenuCustomisation relaunched(defaults);
  check(relaunched.pins == model->pins && relaunched.folders == model->folders, "a saved list read back otherwise");

  if (pins) {
    model->addPin("com.example.fuzz", {{"Edit", 0}, {"Fuzz", 1}});
  } else if (!model->folders.empty()) {
    model->deleteFolder(model->folders.front().id);
  }
  checkAll();
}

void savedCopies(std::string_view bytes) {
  using namespace velmora;
  const auto url = host::fs::URL::fileURL(kSavedCopiesFile);
  const auto folder = std::filesystem::path(root + kSavedCopiesFile).parent_path();
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
    std::filesystem::remove(entry.path(), ignored);
  std::ofstream(root + kSavedCopiesFile, std::ios::binary) << bytes;

  const bool readable = decodeSavedCopies(bytes).has_value();
  SavedCopiesStore store(url);
  check(hostFileBytes(kSavedCopiesFile) == std::string(bytes), "loading changed the file");
  check(store.save(), "a save failed");
  const auto written = hostFileBytes(kSavedCopiesFile);
  check(written && decodeSavedCopies(*written) == store.entries, "the saved file does not read back as it was");
  if (!readable)
    check(hostFileBytes(std::string(kSavedCopiesFile) + ".unreadable") == std::string(bytes),
          "the unreadable file was not kept aside intact");

  check(store.add("fuzz", "Editor"), "adding failed");
  const SavedCopiesStore relaunched(url);
  check(relaunched.entries == store.entries, "the next launch reads other entries");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  root = fuzzing::makeFuzzRoot();
  (void)host::fs::createDirectory(host::fs::URL::fileURL(kSavedCopiesFile).deletingLastPathComponent());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > kMaximumInput) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      manualApplications(bytes);
      break;
    case 1:
      customisation(bytes, true);
      break;
    case 2:
      customisation(bytes, false);
      break;
    default:
      savedCopies(bytes);
      break;
  }
  host::core::Log::clear();
  return 0;
}

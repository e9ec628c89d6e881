#include "main/actions/SavedCopiesStore.h"

#include <cerrno>
#include <nlohmann/json.hpp>

#include "host/core/Beep.h"
#include "host/core/Log.h"
#include "host/fs/FileSystem.h"
#include "main/interception/JSONText.h"

namespace velmora {
namespace {

// The file's arrays hold flat objects; anything nested deeper is not such a file, and is refused
// before the parser sees it.
constexpr int kMaximumDepth = 8;

bool nestsTooDeeply(std::string_view json) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaximumDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

std::optional<SavedCopyEntry> decodeEntry(const nlohmann::json& element) {
  if (!element.is_object()) return std::nullopt;
  auto id = element.find("id");
  auto date = element.find("date");
  auto source = element.find("sourceApplication");
  auto text = element.find("text");
  auto inBin = element.find("inBin");
  if (id == element.end() || !id->is_string() || date == element.end() || !date->is_number() ||
      source == element.end() || !source->is_string() || text == element.end() || !text->is_string() ||
      inBin == element.end() || !inBin->is_boolean())
    return std::nullopt;
  auto uuid = host::core::UUID::fromString(id->get_ref<const std::string&>());
  if (!uuid) return std::nullopt;
  return SavedCopyEntry{*uuid, host::core::Date(date->get<double>()), source->get<std::string>(),
                        text->get<std::string>(), inBin->get<bool>()};
}

std::optional<host::fs::URL> defaultFileURL() {
  auto support = host::fs::applicationSupportDirectory();
  if (!support) return std::nullopt;
  return support->appendingPathComponent("Velmora 1.5").appendingPathComponent("SavedCopies.json");
}

}  // namespace

std::string encodeSavedCopies(const std::vector<SavedCopyEntry>& entries) {
  auto array = nlohmann::ordered_json::array();
  for (const auto& entry : entries)
    array.push_back({{"id", entry.id.string()},
                     {"date", entry.date.timeIntervalSinceReferenceDate()},
                     {"sourceApplication", entry.sourceApplication},
                     {"text", entry.text},
                     {"inBin", entry.inBin}});
  return compactJSONText(array);
}

std::optional<std::vector<SavedCopyEntry>> decodeSavedCopies(std::string_view json) {
  if (nestsTooDeeply(json)) return std::nullopt;
  const auto parsed = nlohmann::json::parse(json, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_array()) return std::nullopt;
  std::vector<SavedCopyEntry> entries;
  entries.reserve(parsed.size());
  for (const auto& element : parsed) {
    auto entry = decodeEntry(element);
    if (!entry) return std::nullopt;
    entries.push_back(std::move(*entry));
  }
  return entries;
}

SavedCopiesStore::SavedCopiesStore() : SavedCopiesStore(defaultFileURL()) {}

SavedCopiesStore::SavedCopiesStore(std::optional<host::fs::URL> fileURL) : url(std::move(fileURL)) {
  if (!url) return;
  auto bytes = host::fs::readFile(*url);
  if (!bytes) {
    keepUnreadableFile_ = bytes.error().code() != ENOENT && host::fs::fileExists(*url);
    return;
  }
  if (auto decoded = decodeSavedCopies(*bytes))
    entries = std::move(*decoded);
  else
    keepUnreadableFile_ = true;
}

bool SavedCopiesStore::add(const std::string& text, const std::string& sourceApplication) {
  if (text.empty()) return false;
  entries.insert(entries.begin(),
                 SavedCopyEntry{host::core::UUID::make(), host::core::Date::now(), sourceApplication, text, false});
  return save();
}

bool SavedCopiesStore::save() {
  auto failed = [](const std::string& why) {
    host::core::Log::write("Saved Copies could not save: " + why);
    host::core::beep();
    return false;
  };
  if (!url) return failed("The Application Support folder could not be found.");
  if (auto made = host::fs::createDirectory(url->deletingLastPathComponent()); !made)
    return failed(made.error().description());
  const std::string json = encodeSavedCopies(entries);
  if (keepUnreadableFile_) {
    auto moved = host::fs::moveAside(*url);
    if (!moved && moved.error().code() != ENOENT) return failed(moved.error().description());
    keepUnreadableFile_ = false;
  }
  if (auto written = host::fs::replaceFile(*url, json); !written) return failed(written.error().description());
  return true;
}

void SavedCopiesStore::emptyBin() {
  std::erase_if(entries, [](const SavedCopyEntry& entry) { return entry.inBin; });
  save();
}

}  // namespace velmora

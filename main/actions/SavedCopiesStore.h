#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Date.h"
#include "host/core/UUID.h"
#include "host/fs/URL.h"

namespace velmora {

// One saved text.
struct SavedCopyEntry {
  host::core::UUID id;
  host::core::Date date;
  std::string sourceApplication;
  std::string text;
  bool inBin = false;

  bool operator==(const SavedCopyEntry&) const = default;
};

// The file's content: a compact JSON array of the entries in order, each with the keys "id" (upper-case
// UUID), "date" (seconds since 1 January 2001), "sourceApplication", "text" and "inBin".
std::string encodeSavedCopies(const std::vector<SavedCopyEntry>& entries);
// Nothing when the text is not such an array: an element that lacks a key or has a value of another
// kind makes the whole array unreadable. Other keys are ignored.
std::optional<std::vector<SavedCopyEntry>> decodeSavedCopies(std::string_view json);

// The saved texts, newest first, and the file that keeps them across launches. Entries in the bin
// keep their place. Main thread only.
class SavedCopiesStore {
 public:
  // The store of "SavedCopies.json" in the "Velmora 1.5" folder of the user's Application Support
  // folder, loaded from it.
  SavedCopiesStore();
  // The store of the file at `url` (none: no file can be had, so every save fails), loaded from it.
  explicit SavedCopiesStore(std::optional<host::fs::URL> url);

  // Adds the text as the newest entry and saves; false for an empty text (nothing changes) and when
  // the save fails (the entry stays).
  bool add(const std::string& text, const std::string& sourceApplication);
  // Writes every entry to the file, durably, making its folder first; on failure logs why, beeps and
  // answers false.
  bool save();
  // Removes the entries in the bin, keeping the others in order, and saves.
  void emptyBin();

  std::vector<SavedCopyEntry> entries;
  const std::optional<host::fs::URL> url;

 private:
  // The file was there at start but could not be read or decoded: its first replacement keeps it
  // aside instead of overwriting it.
  bool keepUnreadableFile_ = false;
};

}  // namespace velmora

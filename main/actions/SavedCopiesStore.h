#pragma once

#include <cstddef>
#include <cstdint>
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
  // Where one entry's element lies in `written_`, with the values it was written from that are not
  // read back from the text itself. The parts' places count from the element's beginning; nothing
  // is written for the entry while `inBinAt` is 0. A string written without escapes holds its text
  // as it is.
  struct WrittenEntry {
    host::core::UUID id;
    std::uint64_t dateBits = 0;
    std::size_t begin = 0;
    std::uint32_t sourceAt = 0, sourceLength = 0, textAt = 0, textLength = 0, inBinAt = 0;
    bool inBin = false;
    bool sourceUnescaped = false, textUnescaped = false;

    std::size_t end() const { return begin + inBinAt + (inBin ? 5 : 6); }
  };

  // How much of an entry's element the text before holds as the entry is now.
  enum class Kept : std::uint8_t { nothing, upToInBin, whole };

  // Each entry is one row of the shelf and is found by its identifier: an entry that repeats an
  // earlier one's (a file edited or merged by hand) is given a new one, and the log says so.
  void giveRepeatedIdentifiersNewOnes();

  friend std::string encodeSavedCopies(const std::vector<SavedCopyEntry>& entries);
  // Writes the entry's element of the file's array at the end of `out`: the compact object of the
  // five keys in order, byte for byte as the JSON coder writes the whole object.
  static WrittenEntry appendEntry(std::string& out, const SavedCopyEntry& entry);
  Kept keptOf(std::size_t index, std::string_view before) const;
  // Appends the element of an entry not kept whole, from what is kept of it in `before`.
  void appendChanged(std::string& out, std::size_t index, Kept kept, std::string_view before);
  // Encodes `entries` into `written_`, taking every element whose entry is still written as it was
  // from the text before, and encoding only the others, however they changed.
  void encodeEntries();

  // Why the file that was there at start could not be read or decoded, while its first replacement
  // is still to keep it aside instead of overwriting it.
  std::optional<std::string> unreadableFileReason_;
  void keepUnreadableFile(std::string reason);
  // The file's text as last encoded, from `front_` on (the room before it takes the next entries),
  // and the elements in it by index of `entries` (the store's own changes move them along with the
  // entries).
  std::string written_;
  std::size_t front_ = 0;
  std::vector<WrittenEntry> writtenEntries_;
};

}  // namespace velmora

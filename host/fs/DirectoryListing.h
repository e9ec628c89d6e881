#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::fs {

// The resource values is-directory, is-package and is-symbolic-link of an item. is-directory
// follows a symbolic link (a link to a folder is a folder); the other two describe the item itself:
// a package is a folder whose extension, in any letter case, is app, appex, bundle, framework,
// kext, mpkg, pkg, plugin or rtfd, so a link is never one.
struct ItemValues {
  bool isDirectory = false;
  bool isPackage = false;
  bool isSymbolicLink = false;
  bool operator==(const ItemValues&) const = default;
};

// A folder's entries as one reading of the folder gives them, in the file system's order: the names
// side by side in one buffer and a few bytes for each entry, so that a folder of a million entries
// costs little more than its names. A value. Any thread.
class DirectoryListing {
 public:
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // The entry's name in the folder; its URL is the folder's URL with the name appended.
  std::string_view name(std::size_t index) const {
    const Entry& entry = entries_[index];
    return std::string_view(names_).substr(entry.offset, entry.length);
  }
  // Its values, read along with the listing; nothing when the entry went before they could be read.
  std::optional<ItemValues> values(std::size_t index) const;

  // Filled by the reading: an entry with its own file type (S_IFDIR, S_IFLNK …; 0 when it could not
  // be told) and, for a link, whether it leads to a folder; room for entries and names beforehand.
  void add(std::string_view name, unsigned type) {
    Entry entry;
    entry.offset = names_.size();
    entry.length = name.size();
    entry.type = type >> 12;
    entries_.push_back(entry);
    names_.append(name);
  }
  void reserve(std::size_t entries, std::size_t nameBytes) {
    entries_.reserve(entries);
    names_.reserve(nameBytes);
  }
  // Adds another listing's entries after these.
  void append(const DirectoryListing& other) {
    const std::size_t base = names_.size();
    names_ += other.names_;
    for (Entry entry : other.entries_) {
      entry.offset += base;
      entries_.push_back(entry);
    }
  }
  unsigned type(std::size_t index) const { return static_cast<unsigned>(entries_[index].type) << 12; }
  void setLeadsToFolder(std::size_t index) { entries_[index].leadsToFolder = true; }

 private:
  // Eight bytes an entry: a name is shorter than a directory record (64 KiB), and a file type is the
  // four bits of S_IFMT.
  struct Entry {
    std::uint64_t offset : 43 = 0;
    std::uint64_t length : 16 = 0;
    std::uint64_t type : 4 = 0;
    std::uint64_t leadsToFolder : 1 = 0;
  };
  std::string names_;
  std::vector<Entry> entries_;
};

}  // namespace host::fs

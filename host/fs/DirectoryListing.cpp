/*
 * Turns an entry's stored file type into its three resource values, by the same rule itemValues
 * uses for a single URL.
 */
#include "host/fs/DirectoryListing.h"

#include <sys/stat.h>

#include "host/fs/StatusValues.h"

namespace host::fs {

namespace detail {

ItemValues itemValuesOf(unsigned type, bool leadsToFolder, std::string_view name) {
  const bool isFolder = type == S_IFDIR;
  const bool isLink = type == S_IFLNK;
  return {isFolder || (isLink && leadsToFolder), isFolder && isPackageName(name), isLink};
}

}  // namespace detail

std::optional<ItemValues> DirectoryListing::values(std::size_t index) const {
  const Entry& entry = entries_[index];
  if (entry.type == 0) return std::nullopt;
  // type(index) shifts the four stored bits back up: S_IFDIR, 0040000, is kept as 4.
  return detail::itemValuesOf(type(index), entry.leadsToFolder, name(index));
}

}  // namespace host::fs

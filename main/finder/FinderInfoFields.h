#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/core/Date.h"
#include "host/gfx/Geometry.h"

namespace velmora {

using FinderInfoField = std::pair<std::string, std::string>;

// What the Info view says about the first selected item, read once.
struct FinderItemFacts {
  std::string displayName;
  std::optional<std::string> typeDescription;
  bool isDirectory = false;
  std::optional<std::int64_t> size;
  std::optional<host::core::Date> created;
  std::optional<host::core::Date> modified;
};

// The six rows of files and folders. `count` items, the first described by `first`; `location` is
// the parent folder's name when all share one parent, none otherwise.
std::vector<FinderInfoField> finderItemInfoFields(std::size_t count, const FinderItemFacts& first,
                                                  const std::optional<std::string>& location);

// What the Info view says about an external volume.
struct FinderVolumeFacts {
  std::string displayName;
  bool isDiskImage = false;
  std::optional<bool> isRemovable;
  std::optional<std::string> format;
  std::optional<std::int64_t> totalCapacity;
  std::optional<std::int64_t> availableCapacity;
  std::optional<bool> isReadOnly;
};

// The seven rows of an external volume, shown under the heading "Disk Information".
std::vector<FinderInfoField> finderVolumeInfoFields(const FinderVolumeFacts& volume);

// The view's size for its rows (18 points each) and heading: wide enough for the longest value in
// the 12-point system font and for the heading in the 13-point semibold font it is drawn in, from
// 195 to 396 points.
host::gfx::Size finderInfoViewSize(const std::vector<FinderInfoField>& fields,
                                   const std::optional<std::string>& heading);

// A date in the medium date and short time styles.
std::string finderInfoDateText(const host::core::Date& date);

}  // namespace velmora

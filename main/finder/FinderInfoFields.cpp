/*
 * Turns facts already read about files or a volume into the label and value rows of the Info view,
 * and computes the view's size from those rows. Missing facts become "Not available", and a
 * selection of several items gets general wording where one item's value would mislead. The size
 * depends on the finished values, so changing a value can change the size needed.
 */
#include "main/finder/FinderInfoFields.h"

#include <algorithm>
#include <cmath>

#include "host/coding/ByteCount.h"
#include "host/gfx/Font.h"

namespace velmora {

namespace {
const std::string kNotAvailable = "Not available";
const std::string kMultipleItems = "Multiple items";
const std::string kDash = "\u2014";
constexpr double kRowHeight = 18;

std::string bytesOrNotAvailable(std::optional<std::int64_t> bytes) {
  return bytes ? host::coding::stringFromByteCount(*bytes) : kNotAvailable;
}
}  // namespace

std::string finderInfoDateText(const host::core::Date& date) {
  host::core::DateFormatter formatter;
  formatter.dateStyle = host::core::DateFormatterStyle::mediumStyle;
  formatter.timeStyle = host::core::DateFormatterStyle::shortStyle;
  return formatter.string(date);
}

std::vector<FinderInfoField> finderItemInfoFields(std::size_t count, const FinderItemFacts& first,
                                                  const std::optional<std::string>& location) {
  const bool single = count == 1;
  auto date = [&](const std::optional<host::core::Date>& value) {
    // The dates belong to the first item only, so a larger selection shows a dash.
    if (!single) return kDash;
    return value ? finderInfoDateText(*value) : kNotAvailable;
  };
  std::string kind = kMultipleItems, size = kMultipleItems;
  if (single) {
    // The type description wins over the plain "Folder" or "File". A directory shows the
    // calculating text even when a size was given.
    kind = first.typeDescription.value_or(first.isDirectory ? "Folder" : "File");
    size = first.isDirectory ? "Calculating\u2026" : bytesOrNotAvailable(first.size);
  }
  return {{"Name", single ? first.displayName : std::to_string(count) + " selected items"},
          {"Kind", kind},
          {"Size", size},
          {"Location", location.value_or("Multiple locations")},
          {"Created", date(first.created)},
          {"Modified", date(first.modified)}};
}

std::vector<FinderInfoField> finderVolumeInfoFields(const FinderVolumeFacts& volume) {
  auto capacity = [](std::optional<std::int64_t> value) -> std::optional<std::int64_t> {
    // A negative capacity is treated as unknown, which also keeps it out of the subtraction below.
    if (value && *value < 0) return std::nullopt;
    return value;
  };
  const auto total = capacity(volume.totalCapacity);
  const auto available = capacity(volume.availableCapacity);
  std::optional<std::int64_t> used;
  // A total of 500 with 200 available gives 300 used. If 120 were reported available of 100, the
  // result would be 0 and not -20.
  if (total && available) used = std::max<std::int64_t>(*total - *available, 0);
  // A disk image is named as such even if it is removable too; an unknown removable value falls
  // through to "Ejectable volume".
  const std::string kind = volume.isDiskImage                   ? "Mounted disk image"
                           : volume.isRemovable.value_or(false) ? "Removable volume"
                                                                : "Ejectable volume";
  // The optional is tested before it is read, so an unknown state is not shown as writable.
  const std::string writable = !volume.isReadOnly ? kNotAvailable : *volume.isReadOnly ? "No (read-only)" : "Yes";
  return {{"Name", volume.displayName},
          {"Kind", kind},
          {"Format", volume.format.value_or(kNotAvailable)},
          {"Capacity", bytesOrNotAvailable(total)},
          {"Used", bytesOrNotAvailable(used)},
          {"Free", bytesOrNotAvailable(available)},
          {"Writable", writable}};
}

host::gfx::Size finderInfoViewSize(const std::vector<FinderInfoField>& fields,
                                   const std::optional<std::string>& heading) {
  const auto valueFont = host::gfx::Font::systemFont(12);
  double widest = 0;
  for (const auto& field : fields) widest = std::max(widest, valueFont.widthOfString(field.second));
  // A widest value of 200.2 gives 201 + 82 = 283. One of 100.3 gives 183, which the next line
  // raises to 195, as it does the 80 for no rows.
  double width = fields.empty() ? 80 : std::ceil(widest) + 82;
  width = std::max(195.0, width);
  if (heading) {
    const auto headingFont = host::gfx::Font::systemFont(13, host::gfx::FontWeight::semibold);
    width = std::max(width, std::ceil(headingFont.widthOfString(*heading)) + 50);
  }
  // The cap comes last, so neither a long value nor a long heading can widen the view past it.
  width = std::min(width, 396.0);
  // Six rows without a heading give 6 * 18 + 8 = 116; seven with one give 126 + 8 + 28 = 162.
  const double height = static_cast<double>(fields.size()) * kRowHeight + 8 + (heading ? 28 : 0);
  return {width, height};
}

}  // namespace velmora

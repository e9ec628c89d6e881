/*
 * Converts an erase format to its display text or its case name, and finds a format again by
 * comparing a text with what rawValue gives.
 */
#include "main/disks/USBEraseFormat.h"

namespace velmora {

std::string rawValue(USBEraseFormat format) {
  switch (format) {
    case USBEraseFormat::apfs:
      return "APFS";
    case USBEraseFormat::hfs:
      return "Mac OS Extended";
    case USBEraseFormat::exfat:
      return "ExFAT";
    case USBEraseFormat::fat:
      return "MS-DOS (FAT)";
  }
  return {};
}

std::optional<USBEraseFormat> usbEraseFormatFromRawValue(std::string_view text) {
  // The match is exact, so "ExFAT" gives exfat, while the case name "exfat" gives nothing.
  for (const auto format : kAllUSBEraseFormats)
    if (rawValue(format) == text) return format;
  return std::nullopt;
}

std::string caseName(USBEraseFormat format) {
  switch (format) {
    case USBEraseFormat::apfs:
      return "apfs";
    case USBEraseFormat::hfs:
      return "hfs";
    case USBEraseFormat::exfat:
      return "exfat";
    case USBEraseFormat::fat:
      return "fat";
  }
  return {};
}

}  // namespace velmora

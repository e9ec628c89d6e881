#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The format of a new volume; its raw value is the text the user sees.
enum class USBEraseFormat { apfs, hfs, exfat, fat };

inline constexpr std::array<USBEraseFormat, 4> kAllUSBEraseFormats{USBEraseFormat::apfs, USBEraseFormat::hfs,
                                                                   USBEraseFormat::exfat, USBEraseFormat::fat};

// "APFS", "Mac OS Extended", "ExFAT", "MS-DOS (FAT)".
std::string rawValue(USBEraseFormat format);
// The format with exactly that raw value; nothing for any other text.
std::optional<USBEraseFormat> usbEraseFormatFromRawValue(std::string_view text);
// The case name ("apfs", "hfs", "exfat", "fat").
std::string caseName(USBEraseFormat format);

}  // namespace velmora

/*
 * Turns a byte count into short decimal text. The sign is split off first, then the size is tried
 * against the units from small to large until its rounded value stays below 1,000.
 */
#include "host/coding/ByteCount.h"

#include <array>

namespace host::coding {
namespace {

struct Unit {
  const char* name;
  std::uint64_t size;  // in bytes
  int fractionDigits;
};

constexpr std::array<Unit, 6> kUnits{{{"KB", 1000ULL, 0},
                                      {"MB", 1000'000ULL, 1},
                                      {"GB", 1000'000'000ULL, 2},
                                      {"TB", 1000'000'000'000ULL, 2},
                                      {"PB", 1000'000'000'000'000ULL, 2},
                                      {"EB", 1000'000'000'000'000'000ULL, 2}}};

std::string magnitudeText(std::uint64_t bytes) {
  if (bytes == 0) return "Zero KB";
  if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  for (std::size_t u = 0; u < kUnits.size(); ++u) {
    const auto& unit = kUnits[u];
    // `step` becomes the size of the last digit shown and `scale` the number of such steps in one
    // unit: for MB, 100,000 bytes and 10.
    std::uint64_t step = unit.size;
    std::uint64_t scale = 1;
    for (int d = 0; d < unit.fractionDigits; ++d) step /= 10, scale *= 10;
    // Whole integer arithmetic keeps the rounding exact at any size.
    std::uint64_t scaled = bytes / step;
    // Rounds half up: 1,550,000 bytes are 15 steps with 50,000 left over, so 16, written "1.6 MB".
    if (bytes % step >= step - bytes % step) ++scaled;
    // The test follows the rounding: 999,500 bytes round to 1000 KB and move on to become "1 MB".
    // The last unit is exempt, so the loop always returns from within.
    if (scaled >= 1000 * scale && u + 1 < kUnits.size()) continue;
    std::string text = std::to_string(scaled / scale);
    if (unit.fractionDigits > 0) {
      std::string fraction = std::to_string(scaled % scale);
      // Restores leading zeros lost in the number: 3201 steps of a GB leave 1, which must read
      // "01" to give "32.01".
      fraction.insert(0, static_cast<std::size_t>(unit.fractionDigits) - fraction.size(), '0');
      while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
      if (!fraction.empty()) text += "." + fraction;
    }
    return text + " " + unit.name;
  }
  return {};
}

}  // namespace

std::string stringFromByteCount(std::int64_t byteCount) {
  if (byteCount >= 0) return magnitudeText(static_cast<std::uint64_t>(byteCount));
  // Adding 1 before negating keeps the smallest `int64_t` from overflowing; the 1 is put back once
  // the value is unsigned.
  return "-" + magnitudeText(static_cast<std::uint64_t>(-(byteCount + 1)) + 1);
}

}  // namespace host::coding

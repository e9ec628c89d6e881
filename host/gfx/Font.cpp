#include "host/gfx/Font.h"

#include <array>
#include <cstdint>

namespace host::gfx {
namespace {

// Advances of the printable ASCII characters (space to tilde), in thousandths of the point size.
constexpr std::array<int, 95> kASCIIAdvances{278, 278, 355, 556, 556, 889, 667,  191, 333, 333, 389, 584, 278,
                                             333, 278, 278,                                      // space … /
                                             556, 556, 556, 556, 556, 556, 556,  556, 556, 556,  // 0 … 9
                                             278, 278, 584, 584, 584, 556, 1015,                 // : … @
                                             667, 667, 722, 722, 667, 611, 778,  722, 278, 500, 667, 556, 833,  // A … M
                                             722, 778, 667, 778, 722, 667, 611,  722, 667, 944, 667, 667, 611,  // N … Z
                                             278, 278, 278, 469, 556, 333,  // [ … `
                                             556, 556, 500, 556, 556, 278, 556,  556, 222, 222, 500, 222, 833,  // a … m
                                             556, 556, 556, 556, 333, 500, 278,  556, 500, 722, 500, 500, 500,  // n … z
                                             334, 260, 334, 584};  // { … ~
constexpr int kAverageAdvance = 600;
constexpr int kMonospacedAdvance = 600;
constexpr int kWideAdvance = 1000;  // ideographs and other full-width characters

int advance(std::uint32_t codePoint) {
  if (codePoint >= 0x20 && codePoint <= 0x7e) return kASCIIAdvances[codePoint - 0x20];
  if (codePoint < 0x20 || codePoint == 0x7f) return 0;
  if (codePoint >= 0x2e80 && codePoint <= 0xffdc) return kWideAdvance;
  if (codePoint >= 0x1f000) return kWideAdvance;
  return kAverageAdvance;
}

}  // namespace

double Font::widthOfString(std::string_view text) const {
  long total = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    std::uint32_t codePoint = 0;
    bool valid = length > 0 && i + length <= text.size();
    if (valid) {
      codePoint = length == 1 ? lead : lead & (0x7f >> length);
      for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xc0) != 0x80) {
          valid = false;
          break;
        }
        codePoint = (codePoint << 6) | (next & 0x3f);
      }
    }
    if (!valid) {
      total += kAverageAdvance;
      ++i;
      continue;
    }
    total += face_ == Face::monospaced && advance(codePoint) > 0 ? kMonospacedAdvance : advance(codePoint);
    i += length;
  }
  return static_cast<double>(total) * pointSize_ / 1000.0;
}

}  // namespace host::gfx

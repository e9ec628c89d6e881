#pragma once

#include <algorithm>
#include <cstdlib>

#include "host/gfx/Bitmap.h"

namespace testing_support {

// How many pixels of either picture have no pixel of the other, at the same place or one pixel
// around it, within `tolerance` on every channel. Text drawn by another version of the font
// machinery moves edges by a pixel and shifts shades a little; a missing or recoloured mark leaves
// many pixels unmatched. Pictures of different sizes differ everywhere.
inline int unmatchedPixels(const host::gfx::Bitmap& a, const host::gfx::Bitmap& b, int tolerance = 32) {
  if (a.width() != b.width() || a.height() != b.height())
    return std::max(a.width() * a.height(), b.width() * b.height());
  auto close = [tolerance](host::gfx::Pixel p, host::gfx::Pixel q) {
    return std::abs(p.red - q.red) <= tolerance && std::abs(p.green - q.green) <= tolerance &&
           std::abs(p.blue - q.blue) <= tolerance && std::abs(p.alpha - q.alpha) <= tolerance;
  };
  auto unmatchedIn = [&](const host::gfx::Bitmap& from, const host::gfx::Bitmap& to) {
    int count = 0;
    for (int y = 0; y < from.height(); ++y)
      for (int x = 0; x < from.width(); ++x) {
        bool matched = false;
        for (int dy = -1; dy <= 1 && !matched; ++dy)
          for (int dx = -1; dx <= 1 && !matched; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < to.width() && ny < to.height())
              matched = close(from.pixel(x, y), to.pixel(nx, ny));
          }
        if (!matched) ++count;
      }
    return count;
  };
  return unmatchedIn(a, b) + unmatchedIn(b, a);
}

}  // namespace testing_support

/*
 * Draws two thick strokes into a small bitmap by measuring each pixel centre's distance to the
 * nearest one, and encodes the result as PNG.
 */
#include "sim/StatusImage.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "host/gfx/Bitmap.h"

namespace sim {
namespace {

struct Segment {
  double x0, y0, x1, y1;
};

double distanceToSegment(double x, double y, const Segment& s) {
  const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
  // Where the point projects along the segment, 0 at its start and 1 at its end; the clamp makes
  // points past an end measure to that end. The segment must have a length, or this divides by
  // zero.
  const double t = std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - (s.x0 + t * dx), y - (s.y0 + t * dy));
}

}  // namespace

std::optional<std::string> statusImagePNG() {
  constexpr int kSide = 18;
  constexpr double kHalfWidth = 1.3;
  const std::array<Segment, 2> strokes{Segment{3.5, 3.5, 9, 14.5}, Segment{9, 14.5, 14.5, 3.5}};
  host::gfx::Bitmap bitmap(kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      double nearest = kSide;
      for (const auto& stroke : strokes) nearest = std::min(nearest, distanceToSegment(x + 0.5, y + 0.5, stroke));
      // One pixel of soft edge around the stroke.
      const double coverage = std::clamp(kHalfWidth + 0.5 - nearest, 0.0, 1.0);
      bitmap.setPixel(x, y, {0, 0, 0, static_cast<std::uint8_t>(std::lround(coverage * 255))});
    }
  return bitmap.pngData();
}

}  // namespace sim

/*
 * Draws a small mouse from vector shapes and fills the chosen buttons. The body exists twice: as a
 * polygon of short steps, which can be filled and clipped, and as a true rounded rectangle, which
 * is stroked. Each marked button is a plain rectangle cut down to the body polygon, so its fill
 * follows the rounded corners. Shapes are laid out in a 42 by 55 space and mapped to the requested
 * bounds only when painted.
 */
#include "main/app/MouseSetupImage.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "host/gfx/GraphicsContext.h"
#include "host/gfx/Path.h"

namespace velmora {
namespace {

using host::gfx::Color;
using host::gfx::Path;
using host::gfx::Point;
using host::gfx::Rect;

// The coordinate space of all shapes below; the drawing handler divides its bounds by these two
// numbers to get its scale.
constexpr double kWidth = 42, kHeight = 55;
const Rect kBody{{6, 2}, {30, 51}};
constexpr double kBodyRadius = 14;
// The three rectangles overlap slightly (left ends at x 21, middle starts at 19). This does not
// show, because all marks share one opaque colour.
const Rect kLeftButton{{7, 29}, {14, 24}};
const Rect kMiddleButton{{19, 32}, {5, 17}};
const Rect kRightButton{{23, 29}, {12, 24}};

// The body's outline as a polygon, each corner's quarter circle in short straight steps.
std::vector<Point> bodyPolygon() {
  // Twelve steps give 13 points a corner, 7.5 degrees apart, and 52 points in all.
  constexpr int kSteps = 12;
  const double r = kBodyRadius;
  // The corners follow one another around the body, so each arc's last point and the next arc's
  // first point form a straight side. The first arc ends at (36, 16) and the second starts at (36,
  // 39).
  const struct {
    Point centre;
    double startAngle;
  } corners[] = {{{kBody.maxX() - r, kBody.minY() + r}, -90},
                 {{kBody.maxX() - r, kBody.maxY() - r}, 0},
                 {{kBody.minX() + r, kBody.maxY() - r}, 90},
                 {{kBody.minX() + r, kBody.minY() + r}, 180}};
  std::vector<Point> points;
  for (const auto& corner : corners)
    for (int i = 0; i <= kSteps; ++i) {
      const double angle = (corner.startAngle + 90.0 * i / kSteps) * std::numbers::pi / 180;
      points.push_back({corner.centre.x + r * std::cos(angle), corner.centre.y + r * std::sin(angle)});
    }
  return points;
}

// One step of clipping: keeps the side of an axis-aligned line where `inside` holds.
std::vector<Point> clipAgainst(const std::vector<Point>& polygon, const std::function<bool(Point)>& inside,
                               const std::function<Point(Point, Point)>& crossing) {
  std::vector<Point> out;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    // The modulo makes the first point's predecessor the last point, so the closing edge is
    // clipped too.
    const Point current = polygon[i], previous = polygon[(i + polygon.size() - 1) % polygon.size()];
    const bool currentIn = inside(current), previousIn = inside(previous);
    if (currentIn) {
      // The crossing goes in before the current point, which keeps the corners in order.
      if (!previousIn) out.push_back(crossing(previous, current));
      out.push_back(current);
    } else if (previousIn) {
      out.push_back(crossing(previous, current));
    }
  }
  return out;
}

Path polygonPath(const std::vector<Point>& points) {
  Path path;
  if (points.empty()) return path;
  path.moveTo(points.front());
  for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
  path.close();
  return path;
}

}  // namespace

std::vector<Point> convexPolygonInRect(const std::vector<Point>& polygon, Rect rect) {
  // Interpolates along the edge: from (0, 0) to (10, 20), a cut at x = 4 gives (4, 8).
  // `clipAgainst` asks for a crossing only when the ends lie on different sides, so the divisor is
  // not zero.
  auto atX = [](double x) {
    return [x](Point a, Point b) { return Point{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
  };
  auto atY = [](double y) {
    return [y](Point a, Point b) { return Point{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
  };
  auto points = polygon;
  // Each pass clips what the previous one left; after four sides only the shared area remains.
  points = clipAgainst(
      points, [&](Point p) { return p.x >= rect.minX(); }, atX(rect.minX()));
  points = clipAgainst(
      points, [&](Point p) { return p.x <= rect.maxX(); }, atX(rect.maxX()));
  points = clipAgainst(
      points, [&](Point p) { return p.y >= rect.minY(); }, atY(rect.minY()));
  points = clipAgainst(
      points, [&](Point p) { return p.y <= rect.maxY(); }, atY(rect.maxY()));
  if (points.size() < 3) return {};
  return points;
}

host::gfx::Image mouseSetupImage(bool leftMarked, bool middleMarked, bool rightMarked) {
  return host::gfx::Image::drawnByHandler(
      {kWidth, kHeight}, [leftMarked, middleMarked, rightMarked](const Rect& bounds) {
        auto* context = host::gfx::GraphicsContext::current();
        if (!context) return false;
        // The axes scale separately, but line widths take the smaller factor: at 24 by 32 the 1.7
        // outline becomes about 0.97.
        const double sx = bounds.width() / kWidth, sy = bounds.height() / kHeight;
        const auto scaled = [&](Path path, double lineWidth) {
          path = path.mapped([&](Point p) { return Point{bounds.minX() + p.x * sx, bounds.minY() + p.y * sy}; });
          path.lineWidth = lineWidth * std::min(sx, sy);
          return path;
        };
        const auto body = bodyPolygon();
        // Fills come first, so that the outline and the dividing lines stay visible on top of
        // them.
        context->fillPath(scaled(polygonPath(body), 1), Color::controlBackgroundColor());
        const auto marked = Color::rgb(0.05, 0.48, 0.91, 1);
        for (const auto& [on, button] :
             {std::pair{leftMarked, kLeftButton}, {middleMarked, kMiddleButton}, {rightMarked, kRightButton}}) {
          if (!on) continue;
          const auto part = convexPolygonInRect(body, button);
          if (!part.empty()) context->fillPath(scaled(polygonPath(part), 1), marked);
        }
        const auto outline = Color::labelColor();
        context->strokePath(scaled(Path::roundedRect(kBody, kBodyRadius, kBodyRadius), 1.7), outline);
        // Runs along y = 29, the lower edge of the left and right button rectangles.
        Path across;
        across.moveTo({7, 29});
        across.lineTo({35, 29});
        context->strokePath(scaled(across, 1), outline);
        Path down;
        down.moveTo({21, 29});
        down.lineTo({21, 51});
        context->strokePath(scaled(down, 1), outline);
        return true;
      });
}

}  // namespace velmora

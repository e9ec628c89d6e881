/*
 * Builds paths as flat lists of elements, and measures or maps them. The shape functions go
 * through the same moveTo, lineTo, curveTo and close calls that callers use, and each element
 * continues from the end of the one before. Close elements carry placeholder points, so code that
 * walks the list has to skip them.
 */
#include "host/gfx/Path.h"

#include <algorithm>

namespace host::gfx {
namespace {
// Bezier control distance for a quarter circle.
constexpr double kKappa = 0.5522847498;
}  // namespace

Path Path::rect(const Rect& r) {
  Path path;
  path.moveTo(r.origin);
  path.lineTo({r.maxX(), r.minY()});
  path.lineTo({r.maxX(), r.maxY()});
  path.lineTo({r.minX(), r.maxY()});
  path.close();
  return path;
}

Path Path::roundedRect(const Rect& r, double radiusX, double radiusY) {
  // Each radius is limited on its own: a 100 by 20 rectangle with radii of 30 gets corners 30 wide
  // and 10 high.
  const double rx = std::clamp(radiusX, 0.0, r.width() / 2);
  const double ry = std::clamp(radiusY, 0.0, r.height() / 2);
  if (rx <= 0 || ry <= 0) return rect(r);
  const double kx = rx * kKappa, ky = ry * kKappa;
  Path path;
  path.moveTo({r.minX() + rx, r.minY()});
  path.lineTo({r.maxX() - rx, r.minY()});
  // The end point comes first, then the two controls. Each control lies on the straight side next
  // to it, so the corner joins without a kink; a radius of 10 puts it about 5.52 from the curve's
  // end.
  path.curveTo({r.maxX(), r.minY() + ry}, {r.maxX() - rx + kx, r.minY()}, {r.maxX(), r.minY() + ry - ky});
  path.lineTo({r.maxX(), r.maxY() - ry});
  path.curveTo({r.maxX() - rx, r.maxY()}, {r.maxX(), r.maxY() - ry + ky}, {r.maxX() - rx + kx, r.maxY()});
  path.lineTo({r.minX() + rx, r.maxY()});
  path.curveTo({r.minX(), r.maxY() - ry}, {r.minX() + rx - kx, r.maxY()}, {r.minX(), r.maxY() - ry + ky});
  path.lineTo({r.minX(), r.minY() + ry});
  path.curveTo({r.minX() + rx, r.minY()}, {r.minX(), r.minY() + ry - ky}, {r.minX() + rx - kx, r.minY()});
  path.close();
  return path;
}

Path Path::ellipse(const Rect& r) {
  const double rx = r.width() / 2, ry = r.height() / 2;
  const double cx = r.midX(), cy = r.midY();
  const double kx = rx * kKappa, ky = ry * kKappa;
  Path path;
  path.moveTo({cx + rx, cy});
  path.curveTo({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
  path.curveTo({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
  path.curveTo({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
  path.curveTo({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
  path.close();
  return path;
}

void Path::moveTo(Point point) { elements_.push_back({PathElement::Kind::move, point, {}, {}}); }
void Path::lineTo(Point point) { elements_.push_back({PathElement::Kind::line, point, {}, {}}); }
void Path::curveTo(Point point, Point control1, Point control2) {
  elements_.push_back({PathElement::Kind::curve, point, control1, control2});
}
void Path::close() { elements_.push_back({PathElement::Kind::close, {}, {}, {}}); }

Rect Path::bounds() const {
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  auto add = [&](Point p) {
    // The first point seeds all four edges; starting from zero would pull the origin into the box
    // of a path that lies away from it.
    if (!any) {
      x0 = x1 = p.x;
      y0 = y1 = p.y;
      any = true;
      return;
    }
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  };
  for (const auto& e : elements_) {
    if (e.kind == PathElement::Kind::close) continue;
    add(e.point);
    // A cubic curve stays within the hull of its four points, so the box surely holds it but can
    // be larger than the curve.
    if (e.kind == PathElement::Kind::curve) {
      add(e.control1);
      add(e.control2);
    }
  }
  return {{x0, y0}, {x1 - x0, y1 - y0}};
}

// The stroke settings are copied unchanged: a map that scales leaves lineWidth as it was, and the
// caller must scale it.
Path Path::mapped(const std::function<Point(Point)>& map) const {
  Path copy = *this;
  for (auto& e : copy.elements_) {
    if (e.kind == PathElement::Kind::close) continue;
    e.point = map(e.point);
    e.control1 = map(e.control1);
    e.control2 = map(e.control2);
  }
  return copy;
}

}  // namespace host::gfx

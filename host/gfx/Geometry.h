#pragma once

#include <algorithm>

namespace host::gfx {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

// A rectangle in whichever coordinate system its owner names; the helpers do not care which way y
// grows.
struct Rect {
  Point origin;
  Size size;

  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
  // Minimum edges inclusive, maximum edges exclusive.
  bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
  // Shrinks by dx on the left and right and dy at the top and bottom (grows for negative insets).
  Rect insetBy(double dx, double dy) const {
    return {{origin.x + dx, origin.y + dy}, {size.width - 2 * dx, size.height - 2 * dy}};
  }
  Rect offsetBy(double dx, double dy) const { return {{origin.x + dx, origin.y + dy}, size}; }
  // The common part; the zero rectangle when there is none.
  Rect intersection(const Rect& other) const {
    const double x0 = std::max(minX(), other.minX()), x1 = std::min(maxX(), other.maxX());
    const double y0 = std::max(minY(), other.minY()), y1 = std::min(maxY(), other.maxY());
    if (x1 <= x0 || y1 <= y0) return {};
    return {{x0, y0}, {x1 - x0, y1 - y0}};
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace host::gfx

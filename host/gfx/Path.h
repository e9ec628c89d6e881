#pragma once

#include <functional>
#include <vector>

#include "host/gfx/Geometry.h"

namespace host::gfx {

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

// One step of a path: a move, a straight line, a cubic curve (with its two control points) or a
// closing line back to the last move.
struct PathElement {
  enum class Kind { move, line, curve, close };
  Kind kind = Kind::move;
  Point point;
  Point control1;
  Point control2;
  bool operator==(const PathElement&) const = default;
};

// A path with the stroke settings it is drawn with, in whichever coordinates its owner uses.
class Path {
 public:
  static Path rect(const Rect& rect);
  // Corners are quarter ellipses of the given radii, clamped to half the side.
  static Path roundedRect(const Rect& rect, double radiusX, double radiusY);
  static Path ellipse(const Rect& rect);

  void moveTo(Point point);
  void lineTo(Point point);
  void curveTo(Point point, Point control1, Point control2);
  void close();

  const std::vector<PathElement>& elements() const { return elements_; }
  bool isEmpty() const { return elements_.empty(); }
  // The smallest rectangle holding every point, control points included; zero for an empty path.
  Rect bounds() const;
  // The same path with every point mapped.
  Path mapped(const std::function<Point(Point)>& map) const;

  double lineWidth = 1;
  LineCap lineCap = LineCap::butt;
  LineJoin lineJoin = LineJoin::miter;

  bool operator==(const Path&) const = default;

 private:
  std::vector<PathElement> elements_;
};

}  // namespace host::gfx

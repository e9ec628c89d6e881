/*
 * Builds a fixed catalogue of line drawings, keyed by symbol name, and hands out pointers into it.
 * Small helpers turn points, circles and arcs into paths, give them one common pen, and mark each
 * as outlined or filled. Several symbols share a parametrised drawing that is mirrored, scaled or
 * extended. The catalogue is put together on the first lookup and only read afterwards. Widening
 * strokes for heavier weights is a separate factor, which is not applied to the stored paths.
 */
#include "host/gfx/Symbols.h"

#include <cmath>
#include <initializer_list>
#include <map>
#include <numbers>

namespace host::gfx {
namespace {

// A fraction of the unit square's side: a symbol drawn 20 points wide gets a line of 0.085 * 20 =
// 1.7 points.
constexpr double kStroke = 0.085;

// Takes the path by value, so the caller's copy keeps its own pen. Round caps and joins reach half
// a line width, 0.0425, past the end points, which is why the drawings keep a margin from the
// square's edges.
Path withStroke(Path path) {
  path.lineWidth = kStroke;
  path.lineCap = LineCap::round;
  path.lineJoin = LineJoin::round;
  return path;
}

ImagePath stroke(Path path) { return {withStroke(std::move(path)), Color::rgb(0, 0, 0), false}; }
// Differs from `stroke` only in the final flag; the pen is set here too, so both kinds carry the
// same line settings.
ImagePath fill(Path path) { return {withStroke(std::move(path)), Color::rgb(0, 0, 0), true}; }

// With `closed` the last point is joined back to the first, so the first need not be repeated. An
// empty list gives an empty path when `closed` is false.
Path polyline(std::initializer_list<Point> points, bool closed = false) {
  Path path;
  bool first = true;
  for (auto p : points) {
    if (first)
      path.moveTo(p);
    else
      path.lineTo(p);
    first = false;
  }
  if (closed) path.close();
  return path;
}

// The ellipse is given by its bounding box, so the corner is the centre less the radius and each
// side is the diameter.
Path circle(Point centre, double radius) {
  return Path::ellipse({{centre.x - radius, centre.y - radius}, {2 * radius, 2 * radius}});
}

Path roundRect(double x, double y, double w, double h, double r) { return Path::roundedRect({{x, y}, {w, h}}, r, r); }

// Adds an arc of a circle to a path, from one angle to another (degrees, anticlockwise when the
// end is greater), as cubic curves of at most a quarter turn each; a line joins it to the path.
void addArc(Path& path, Point centre, double radius, double fromDegrees, double toDegrees) {
  const double from = fromDegrees * std::numbers::pi / 180, to = toDegrees * std::numbers::pi / 180;
  // At least one piece, so that an arc of no length does not divide by zero below. A sweep of 315
  // degrees is 3.5 quarter turns, hence 4 pieces of 78.75 degrees.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(to - from) / (std::numbers::pi / 2))));
  const double step = (to - from) / pieces;
  // Distance from each end of a piece to its control point, the usual cubic approximation of a
  // circle: about 0.5523 of the radius for a quarter turn. It takes the sign of `step`, so
  // clockwise arcs bend the right way too.
  const double k = 4.0 / 3.0 * std::tan(step / 4) * radius;
  auto at = [&](double angle) {
    return Point{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
  };
  if (path.isEmpty())
    path.moveTo(at(from));
  else
    path.lineTo(at(from));
  for (int i = 0; i < pieces; ++i) {
    const double a = from + i * step, b = a + step;
    const Point start = at(a), end = at(b);
    // `curveTo` takes the end point first, then the two control points. These lie on the circle's
    // tangents, ahead of the start and behind the end, so neighbouring pieces meet without a
    // corner.
    path.curveTo(end, {start.x - k * std::sin(a), start.y + k * std::cos(a)},
                 {end.x + k * std::sin(b), end.y - k * std::cos(b)});
  }
}

// Runs anticlockwise from the flat base over three bumps. The right arc starts at (0.78, 0.2),
// where the base ends, and the left one finishes at (0.24, 0.2), where it began; the short gaps
// between arcs are bridged by the line `addArc` draws.
Path cloud() {
  Path path;
  path.moveTo({0.24, 0.2});
  path.lineTo({0.78, 0.2});
  addArc(path, {0.78, 0.37}, 0.17, -90, 100);
  addArc(path, {0.5, 0.5}, 0.26, 10, 160);
  addArc(path, {0.24, 0.37}, 0.17, 95, 270);
  path.close();
  return path;
}

// Scales the points about the bottom left corner but not the pen, so a smaller folder keeps the
// same line width and frees room at the top and right.
std::vector<ImagePath> folder(double scale) {
  auto s = [scale](double x, double y) { return Point{x * scale, y * scale}; };
  return {
      stroke(polyline({s(0.06, 0.15), s(0.06, 0.82), s(0.4, 0.82), s(0.48, 0.7), s(0.94, 0.7), s(0.94, 0.15)}, true))};
}

// Coordinates are written for the left arrow, and `x` mirrors them for the right one. With
// `toLine` the tip stops at 0.24 instead of 0.1, leaving room for the bar at 0.08; pointing right,
// those become 0.76 and 0.92.
std::vector<ImagePath> arrow(bool right, bool toLine) {
  const double tip = toLine ? 0.24 : 0.1;
  auto x = [right](double v) { return right ? 1 - v : v; };
  std::vector<ImagePath> paths{stroke(polyline({{x(0.9), 0.5}, {x(tip), 0.5}})),
                               stroke(polyline({{x(tip + 0.3), 0.8}, {x(tip), 0.5}, {x(tip + 0.3), 0.2}}))};
  if (toLine) paths.push_back(stroke(polyline({{x(0.08), 0.16}, {x(0.08), 0.84}})));
  return paths;
}

// The shaft starts inside the rectangle at 0.6 and crosses its near side at 0.34 to a tip at 0.06.
// Mirrored, it runs from 0.4 to 0.94.
std::vector<ImagePath> rectangleAndArrow(bool right) {
  auto x = [right](double v) { return right ? 1 - v : v; };
  return {stroke(polyline({{x(0.34), 0.22}, {x(0.94), 0.22}, {x(0.94), 0.78}, {x(0.34), 0.78}}, true)),
          stroke(polyline({{x(0.6), 0.5}, {x(0.06), 0.5}})),
          stroke(polyline({{x(0.26), 0.7}, {x(0.06), 0.5}, {x(0.26), 0.3}}))};
}

std::map<std::string, std::vector<ImagePath>> makeCatalogue() {
  std::map<std::string, std::vector<ImagePath>> c;
  {
    std::vector<ImagePath> dashes;
    // Each side gets dashes 0.2 long with 0.1 between their end points: 0.1 to 0.3, 0.4 to 0.6 and
    // 0.7 to 0.9. The outer ones meet at the corners.
    for (double a : {0.1, 0.4, 0.7}) {
      dashes.push_back(stroke(polyline({{a, 0.1}, {a + 0.2, 0.1}})));
      dashes.push_back(stroke(polyline({{a, 0.9}, {a + 0.2, 0.9}})));
      dashes.push_back(stroke(polyline({{0.1, a}, {0.1, a + 0.2}})));
      dashes.push_back(stroke(polyline({{0.9, a}, {0.9, a + 0.2}})));
    }
    c["square.dashed"] = dashes;
  }
  c["scissors"] = {stroke(circle({0.27, 0.2}, 0.13)), stroke(circle({0.73, 0.2}, 0.13)),
                   stroke(polyline({{0.35, 0.31}, {0.74, 0.94}})), stroke(polyline({{0.65, 0.31}, {0.26, 0.94}}))};
  c["doc.on.doc"] = {stroke(roundRect(0.1, 0.3, 0.52, 0.64, 0.08)), fill(roundRect(0.36, 0.06, 0.52, 0.64, 0.08))};
  c["clipboard"] = {stroke(roundRect(0.18, 0.05, 0.64, 0.82, 0.08)), fill(roundRect(0.36, 0.8, 0.28, 0.14, 0.05))};
  c["camera"] = {stroke(roundRect(0.06, 0.16, 0.88, 0.6, 0.1)),
                 stroke(polyline({{0.34, 0.76}, {0.42, 0.88}, {0.58, 0.88}, {0.66, 0.76}})),
                 stroke(circle({0.5, 0.45}, 0.17))};
  c["folder"] = folder(1);
  {
    // At 0.84 the folder ends at about 0.79 across and 0.69 up, so the plus centred on (0.82,
    // 0.82) sits at its top right corner.
    auto paths = folder(0.84);
    paths.push_back(stroke(polyline({{0.82, 0.66}, {0.82, 0.98}})));
    paths.push_back(stroke(polyline({{0.66, 0.82}, {0.98, 0.82}})));
    c["folder.badge.plus"] = paths;
  }
  {
    Path eye;
    eye.moveTo({0.04, 0.5});
    // The upper lid goes left to right and the lower one returns. Control points at 0.9 and 0.1
    // pull the curves only to 0.8 and 0.2 at the middle.
    eye.curveTo({0.96, 0.5}, {0.3, 0.9}, {0.7, 0.9});
    eye.curveTo({0.04, 0.5}, {0.7, 0.1}, {0.3, 0.1});
    eye.close();
    c["eye"] = {stroke(eye), fill(circle({0.5, 0.5}, 0.13))};
  }
  c["trash"] = {stroke(polyline({{0.1, 0.8}, {0.9, 0.8}})),
                stroke(polyline({{0.38, 0.8}, {0.38, 0.92}, {0.62, 0.92}, {0.62, 0.8}})),
                stroke(polyline({{0.2, 0.8}, {0.26, 0.06}, {0.74, 0.06}, {0.8, 0.8}})),
                stroke(polyline({{0.42, 0.2}, {0.42, 0.66}})), stroke(polyline({{0.58, 0.2}, {0.58, 0.66}}))};
  c["externaldrive"] = {stroke(roundRect(0.06, 0.24, 0.88, 0.52, 0.12)), stroke(polyline({{0.06, 0.46}, {0.94, 0.46}})),
                        fill(circle({0.8, 0.35}, 0.045))};
  c["eject"] = {fill(polyline({{0.5, 0.86}, {0.12, 0.44}, {0.88, 0.44}}, true)),
                fill(Path::rect({{0.12, 0.18}, {0.76, 0.12}}))};
  {
    // A wheel with eight teeth round a hole.
    std::vector<ImagePath> gear{stroke(circle({0.5, 0.5}, 0.3)), stroke(circle({0.5, 0.5}, 0.12))};
    for (int i = 0; i < 8; ++i) {
      const double angle = i * std::numbers::pi / 4;
      // Offsets are angles in radians either side of the tooth's middle. Teeth start at 0.29, just
      // within the ring of radius 0.3, so they join it; the narrower angle at 0.45 keeps them
      // about 0.13 wide from root to tip.
      auto at = [angle](double radius, double offset) {
        return Point{0.5 + radius * std::cos(angle + offset), 0.5 + radius * std::sin(angle + offset)};
      };
      gear.push_back(fill(polyline({at(0.29, -0.22), at(0.45, -0.15), at(0.45, 0.15), at(0.29, 0.22)}, true)));
    }
    c["gearshape"] = gear;
  }
  c["pencil"] = {stroke(polyline({{0.1, 0.1}, {0.18, 0.36}, {0.7, 0.88}, {0.88, 0.7}, {0.36, 0.18}}, true)),
                 stroke(polyline({{0.6, 0.78}, {0.78, 0.6}}))};
  c["info.circle"] = {stroke(circle({0.5, 0.5}, 0.43)), fill(circle({0.5, 0.72}, 0.055)),
                      stroke(polyline({{0.5, 0.26}, {0.5, 0.56}}))};
  c["photo"] = {stroke(roundRect(0.06, 0.14, 0.88, 0.72, 0.08)),
                stroke(polyline({{0.14, 0.24}, {0.4, 0.54}, {0.58, 0.38}, {0.7, 0.48}, {0.86, 0.24}})),
                fill(circle({0.72, 0.7}, 0.07))};
  c["display"] = {stroke(roundRect(0.06, 0.3, 0.88, 0.6, 0.08)), stroke(polyline({{0.5, 0.3}, {0.5, 0.12}})),
                  stroke(polyline({{0.3, 0.1}, {0.7, 0.1}}))};
  c["macwindow"] = {stroke(roundRect(0.06, 0.12, 0.88, 0.76, 0.08)), stroke(polyline({{0.06, 0.68}, {0.94, 0.68}}))};
  c["arrow.left"] = arrow(false, false);
  c["arrow.right"] = arrow(true, false);
  c["arrow.left.to.line"] = arrow(false, true);
  c["arrow.right.to.line"] = arrow(true, true);
  c["rectangle.and.arrow.left"] = rectangleAndArrow(false);
  c["rectangle.and.arrow.right"] = rectangleAndArrow(true);
  c["flag.fill"] = {stroke(polyline({{0.2, 0.05}, {0.2, 0.95}})),
                    fill(polyline({{0.2, 0.92}, {0.86, 0.92}, {0.72, 0.74}, {0.86, 0.55}, {0.2, 0.55}}, true))};
  c["chevron.right"] = {stroke(polyline({{0.36, 0.14}, {0.7, 0.5}, {0.36, 0.86}}))};
  c["chevron.down"] = {stroke(polyline({{0.14, 0.66}, {0.5, 0.3}, {0.86, 0.66}}))};
  c["square.grid.2x2"] = {
      stroke(roundRect(0.08, 0.08, 0.36, 0.36, 0.06)), stroke(roundRect(0.56, 0.08, 0.36, 0.36, 0.06)),
      stroke(roundRect(0.08, 0.56, 0.36, 0.36, 0.06)), stroke(roundRect(0.56, 0.56, 0.36, 0.36, 0.06))};
  // The outline cuts off the top right corner, and the second path adds the two inner edges of the
  // fold between the ends of that cut.
  c["doc"] = {stroke(polyline({{0.2, 0.05}, {0.2, 0.95}, {0.58, 0.95}, {0.8, 0.73}, {0.8, 0.05}}, true)),
              stroke(polyline({{0.58, 0.95}, {0.58, 0.73}, {0.8, 0.73}}))};
  {
    // Half the chord of the 0.43 circle at 0.22 from its centre, about 0.37, so both parallels end
    // on the outline.
    const double latitude = std::sqrt(0.43 * 0.43 - 0.22 * 0.22);
    c["globe"] = {stroke(circle({0.5, 0.5}, 0.43)), stroke(Path::ellipse({{0.3, 0.07}, {0.4, 0.86}})),
                  stroke(polyline({{0.07, 0.5}, {0.93, 0.5}})),
                  stroke(polyline({{0.5 - latitude, 0.72}, {0.5 + latitude, 0.72}})),
                  stroke(polyline({{0.5 - latitude, 0.28}, {0.5 + latitude, 0.28}}))};
  }
  {
    Path around;
    // The end is 480 rather than 120 so that the arc goes the long way round, 315 degrees
    // anticlockwise. The opening lies between 120 and 165 degrees, and the arrowhead's tip is
    // close to the arc's start.
    addArc(around, {0.52, 0.5}, 0.4, 165, 480);
    c["clock.arrow.circlepath"] = {stroke(around), stroke(polyline({{0.02, 0.72}, {0.13, 0.58}, {0.28, 0.68}})),
                                   stroke(polyline({{0.52, 0.5}, {0.52, 0.74}})),
                                   stroke(polyline({{0.52, 0.5}, {0.68, 0.4}}))};
  }
  c["icloud"] = {stroke(cloud())};
  c["icloud.fill"] = {fill(cloud())};
  return c;
}

}  // namespace

// The map is made once, even if several threads ask first together, and never changes, so the
// pointer stays good until the program's statics are destroyed. Looking up with `find` keeps an
// unknown name from adding an entry.
const std::vector<ImagePath>* symbolArtwork(const std::string& name) {
  static const auto catalogue = makeCatalogue();
  auto it = catalogue.find(name);
  return it == catalogue.end() ? nullptr : &it->second;
}

double symbolStrokeScale(FontWeight weight) {
  switch (weight) {
    case FontWeight::regular:
      return 1.0;
    case FontWeight::medium:
      return 1.15;
    case FontWeight::semibold:
      return 1.3;
    case FontWeight::bold:
      return 1.45;
  }
  // Reached only by a value outside the listed weights, which then strokes like regular.
  return 1.0;
}

}  // namespace host::gfx

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/gfx/Color.h"
#include "host/gfx/Compositing.h"
#include "host/gfx/Font.h"
#include "host/gfx/Geometry.h"
#include "host/gfx/Gradient.h"
#include "host/gfx/Image.h"
#include "host/gfx/Path.h"
#include "host/gfx/Text.h"

namespace host::gfx {

// One drawing call, with its rectangle in the coordinates of the view the drawing began with.
struct DrawOperation {
  enum class Kind { fillRect, fillRoundedRect, text, image, strokePath, fillPath, radialGradient };
  Kind kind = Kind::fillRect;
  Rect rect;
  double radiusX = 0;
  double radiusY = 0;
  std::optional<Color> color;
  CompositingOperation operation = CompositingOperation::sourceOver;
  // The text as shown: already shortened to fit when its style truncates.
  std::string text;
  // Whether the text drawn was shortened to fit.
  bool truncated = false;
  std::optional<Font> font;
  TextStyle textStyle;
  // Paths are mapped like rectangles; `rect` is then the path's bounds.
  std::optional<Path> path;
  std::optional<Image> image;
  // The appearance the colour resolves in.
  bool dark = false;
  // How much of an image shows, from 0 to 1.
  double opacity = 1;
  // Nothing outside this rectangle is painted (mapped like `rect`); none: no clip.
  std::optional<Rect> clip;
  // The context's alpha when it was drawn, from 0 to 1: everything drawn is faded by it.
  double alpha = 1;
  // A radial gradient blends from the start circle to the end circle (centres mapped like `rect`,
  // which is then the end circle's bounds).
  std::optional<Gradient> gradient;
  Point startCenter;
  double startRadius = 0;
  Point endCenter;
  double endRadius = 0;
};

// A drawing context that records what is drawn into it, for tests and for rendering later. Each
// call is kept with its rectangle mapped through the current transform (translations and vertical
// flips, which is all view drawing needs). Main thread.
class GraphicsContext {
 public:
  // The context views draw into now; none outside drawing.
  static GraphicsContext* current();

  // Makes a context current for its lifetime, restoring the previous one after.
  class CurrentScope {
   public:
    explicit CurrentScope(GraphicsContext& context);
    ~CurrentScope();
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

   private:
    GraphicsContext* previous_;
  };

  CompositingOperation compositingOperation = CompositingOperation::sourceOver;
  // Whether colours drawn now resolve in the dark appearance.
  bool darkAppearance = false;
  // Whether views also draw what the platform draws behind their content (materials, layer
  // backgrounds); only a context that renders pixels wants it.
  bool drawsBackdrops = false;

  // Saves and restores the transform, the clip and the alpha.
  void saveState();
  void restoreState();
  // Later drawing is faded by this alpha, clamped to 0 to 1 (1 at first), until the state is
  // restored.
  void setAlpha(double alpha);
  double alpha() const { return transform_.alpha; }
  // Later coordinates are offset by (dx, dy).
  void translate(double dx, double dy);
  // Later coordinates run downwards from `height` (y becomes height − y).
  void flipVertically(double height);
  // Later drawing is painted only inside the rectangle (and inside any clip already set), until the
  // state is restored.
  void clipToRect(const Rect& rect);

  void fillRect(const Rect& rect, const Color& color, CompositingOperation operation);
  void fillRoundedRect(const Rect& rect, double radiusX, double radiusY, const Color& color);
  // One line of text in a box, from the box's top edge; truncated as the style says.
  void drawText(const std::string& text, const Rect& rect, const Font& font, const Color& color,
                const TextStyle& style = {});
  // The image scaled into the rectangle, upright; an opacity below 1 fades it.
  void drawImage(const Image& image, const Rect& rect, double opacity = 1);
  void strokePath(const Path& path, const Color& color);
  void fillPath(const Path& path, const Color& color);
  // The gradient from the start circle (its colour at location 0) to the end circle (at 1), as the
  // platform draws a radial gradient without options: nothing before the start or past the end.
  void drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter,
                          double endRadius);

  const std::vector<DrawOperation>& operations() const { return operations_; }
  void clear() { operations_.clear(); }

 private:
  struct Transform {
    double tx = 0, ty = 0, sy = 1;
    std::optional<Rect> clip;  // already mapped
    double alpha = 1;
  };
  Rect map(const Rect& rect) const;
  Point map(Point point) const;
  void record(DrawOperation operation);
  void recordPath(DrawOperation::Kind kind, const Path& path, const Color& color);

  Transform transform_;
  std::vector<Transform> saved_;
  std::vector<DrawOperation> operations_;
};

// What an image drawn by a handler draws, recorded in the image's coordinates (origin at its bottom
// left) in this appearance; empty for any other image and when its handler answers false.
std::vector<DrawOperation> drawingOfImage(const Image& image, bool darkAppearance);

// Fills a rectangle in the current context, if there is one.
void rectFillUsingOperation(const Rect& rect, const Color& color, CompositingOperation operation);

}  // namespace host::gfx

#pragma once

#include <memory>
#include <vector>

#include "host/gfx/Bitmap.h"
#include "host/gfx/Color.h"
#include "host/gfx/GraphicsContext.h"

namespace host::gfx {

// Paints recorded drawing into pixels with real fonts (the metrics the program measures with stay
// those of Font; the rasteriser only paints). Coordinates of the drawing run from the canvas's top
// left, y downwards, in points. Main thread.
class Rasteriser {
 public:
  // A canvas of `size` points at `scale` pixels a point, filled with an opaque colour.
  Rasteriser(Size size, double scale, const Color& background);
  // A canvas of `size` points at `scale` pixels a point, transparent: what is drawn on it keeps its
  // own alpha, and what is not drawn stays clear.
  Rasteriser(Size size, double scale);
  ~Rasteriser();
  Rasteriser(const Rasteriser&) = delete;
  Rasteriser& operator=(const Rasteriser&) = delete;

  void paint(const std::vector<DrawOperation>& operations);
  Bitmap bitmap() const;

 private:
  struct Canvas;
  std::unique_ptr<Canvas> canvas_;
};

}  // namespace host::gfx

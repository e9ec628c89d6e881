#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/gfx/Bitmap.h"
#include "host/gfx/Color.h"
#include "host/gfx/GraphicsContext.h"

namespace host::gfx {

// Paints recorded drawing into pixels, text with the faces and layout that `Font` measures with. Coordinates of the
// drawing run from the canvas's top left, y downwards, in points. Main thread.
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
  // The texts painted so far that showed a box for a character no face has, one entry a time
  // painted, in order: a fault to be fixed wherever it shows.
  const std::vector<std::string>& missingGlyphTexts() const;

 private:
  struct Canvas;
  std::unique_ptr<Canvas> canvas_;
};

}  // namespace host::gfx

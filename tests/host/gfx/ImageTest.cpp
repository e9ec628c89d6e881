#include <gtest/gtest.h>

#include "host/gfx/GraphicsContext.h"
#include "host/gfx/Image.h"
#include "host/gfx/Rasteriser.h"

namespace {

using host::gfx::Color;
using host::gfx::Image;
using host::gfx::Path;
using host::gfx::Pixel;
using host::gfx::Rect;

Image square(Color colour) { return Image::drawn({10, 10}, {{Path::rect({{0, 0}, {10, 10}}), colour, true}}); }

// Two images drawn into a new one land where their rectangles say, the second over the first, and
// scale with the image when it is drawn larger.
TEST(ComposedImage, DrawsItsLayersInOrderWhereTheyLie) {
  const auto red = Color::rgb(1, 0, 0), blue = Color::rgb(0, 0, 1);
  // Red at the left, blue overlapping it by 3 points and 2 points up from the bottom.
  const auto composed =
      Image::composed({17, 12}, {{square(red), Rect{{0, 1}, {10, 10}}}, {square(blue), Rect{{7, 2}, {10, 10}}}});
  EXPECT_FALSE(composed.isTemplate);

  host::gfx::GraphicsContext context;
  context.drawImage(composed, Rect{{0, 0}, {34, 24}});
  host::gfx::Rasteriser canvas({34, 24}, 1, Color::rgb(1, 1, 1));
  canvas.paint(context.operations());
  const auto bitmap = canvas.bitmap();
  const Pixel white{255, 255, 255, 255}, redPixel{255, 0, 0, 255}, bluePixel{0, 0, 255, 255};
  // At twice the size, in top-left coordinates: red spans x 0 to 20 and y 2 to 22, blue x 14 to 34
  // and y 0 to 20.
  EXPECT_EQ(bitmap.pixel(5, 21), redPixel);
  EXPECT_EQ(bitmap.pixel(5, 1), white);
  EXPECT_EQ(bitmap.pixel(16, 10), bluePixel);
  EXPECT_EQ(bitmap.pixel(30, 21), white);
  EXPECT_EQ(bitmap.pixel(30, 1), bluePixel);
}

}  // namespace

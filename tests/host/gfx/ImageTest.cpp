#include <gtest/gtest.h>

#include "host/gfx/GraphicsContext.h"
#include "host/gfx/Image.h"
#include "host/gfx/Rasteriser.h"
#include "host/gfx/Symbols.h"

namespace image_test {

namespace {

using host::gfx::Color;
using host::gfx::CompositingOperation;
using host::gfx::Image;
using host::gfx::ImageLayer;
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

host::gfx::Bitmap render(const Image& image, host::gfx::Size canvas, const Rect& where) {
  host::gfx::GraphicsContext context;
  context.drawImage(image, where);
  host::gfx::Rasteriser rasteriser(canvas, 1, Color::rgb(1, 1, 1));
  rasteriser.paint(context.operations());
  return rasteriser.bitmap();
}

// A source-atop fill tints only what the image's earlier layers drew, never the canvas the image is
// drawn on; a layer's opacity fades that layer alone.
TEST(ComposedImage, FillsAtopTintOnlyWhatIsDrawnAndOpacityFadesALayer) {
  const auto red = Color::rgb(1, 0, 0), blue = Color::rgb(0, 0, 1);
  const Rect whole{{0, 0}, {20, 10}};
  const auto tinted = Image::composed({20, 10}, {{square(red), Rect{{0, 0}, {10, 10}}},
                                                 ImageLayer::fill(whole, blue, CompositingOperation::sourceAtop)});
  auto bitmap = render(tinted, {20, 10}, whole);
  EXPECT_EQ(bitmap.pixel(5, 5), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(bitmap.pixel(15, 5), (Pixel{255, 255, 255, 255}));

  const auto faded = Image::composed({20, 10}, {{square(red), Rect{{0, 0}, {10, 10}}, 0.5}});
  const auto half = render(faded, {20, 10}, whole).pixel(5, 5);
  EXPECT_EQ(half.red, 255);
  EXPECT_NEAR(half.green, 128, 2);
  EXPECT_NEAR(half.blue, 128, 2);

  // The same tint drawn by a handler keeps to the handler's image too.
  const auto drawnTint = Image::drawnByHandler({20, 10}, [&](const Rect& bounds) {
    auto* context = host::gfx::GraphicsContext::current();
    context->drawImage(square(red), Rect{{0, 0}, {10, 10}});
    context->fillRect(bounds, blue, CompositingOperation::sourceAtop);
    return true;
  });
  bitmap = render(drawnTint, {20, 10}, whole);
  EXPECT_EQ(bitmap.pixel(5, 5), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(bitmap.pixel(15, 5), (Pixel{255, 255, 255, 255}));
}

TEST(ImageDescription, NamesSymbolsWorkspaceIconsAndWhatWasDrawnIntoAnImage) {
  const auto cloud = *Image::systemSymbol("icloud.fill", "iCloud");
  const Rect badge{{7.5, 7.5}, {17, 13}};
  const auto tintedCloud = Image::composed(
      {17, 13}, {{cloud, Rect{{0, 0}, {17, 13}}},
                 ImageLayer::fill({{0, 0}, {17, 13}}, Color::rgb(0, 0, 1), CompositingOperation::sourceAtop)});
  const auto icon =
      Image::composed({32, 32}, {{Image::workspaceIcon("folder"), Rect{{0, 0}, {32, 32}}}, {tintedCloud, badge, 0.95}});
  const std::pair<Image, const char*> cases[] = {
      {cloud, "symbol:icloud.fill"},
      {cloud.withSymbolConfiguration({12, host::gfx::FontWeight::semibold, {}}), "symbol:icloud.fill"},
      {Image::workspaceIcon("volume"), "workspace:volume"},
      {icon, "drawn:32\u00d732[workspace:folder,drawn:17\u00d713[symbol:icloud.fill]]"},
      {square(Color::rgb(1, 0, 0)), "drawn:10\u00d710[]"},
      {Image::drawnByHandler(
           {7.5, 4},
           [](const Rect&) {
             host::gfx::GraphicsContext::current()->drawImage(Image::named("Atlas"), {{0, 0}, {4, 4}});
             return true;
           }),
       "drawn:7.5\u00d74[image:Atlas]"},
      {Image::named("Atlas"), "image:Atlas"},
  };
  for (const auto& [image, description] : cases) EXPECT_EQ(image.description(), description);
}

// The symbols the launcher's rows and icons ask for exist and paint within their square.
TEST(SystemSymbols, LauncherSymbolsArePainted) {
  for (const char* name : {"doc", "globe", "clock.arrow.circlepath", "icloud.fill", "icloud"}) {
    auto symbol = Image::systemSymbol(name, name);
    ASSERT_TRUE(symbol) << name;
    const auto bitmap = render(*symbol, {20, 20}, Rect{{2, 2}, {16, 16}});
    int inked = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        const bool ink = bitmap.pixel(x, y).red < 128;
        inked += ink;
        if (x < 1 || y < 1 || x > 18 || y > 18) {
          EXPECT_FALSE(ink) << name << " at " << x << "," << y;
        }
      }
    EXPECT_GT(inked, 10) << name;
  }
  EXPECT_FALSE(Image::systemSymbol("no.such.symbol", ""));
}

}  // namespace

}  // namespace image_test

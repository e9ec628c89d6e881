/*
 * Checks drawing in two stages: what a GraphicsContext records, then what a Rasteriser makes of
 * that recording. A test draws into a context, compares the recorded operations with the values it
 * expects, paints them on a canvas of known background and reads single pixels back. Gradients,
 * context alpha and images drawn by a handler take this path. State such as alpha and appearance
 * belongs to the context at the moment of drawing, so the order of setting and drawing decides
 * what an operation carries.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/gfx/GraphicsContext.h"
#include "host/gfx/Image.h"
#include "host/gfx/Rasteriser.h"

namespace gradient_alpha_image_test {

namespace {

using host::gfx::Color;
using host::gfx::DrawOperation;
using host::gfx::Gradient;
using host::gfx::GraphicsContext;
using host::gfx::Image;
using host::gfx::Path;
using host::gfx::Pixel;
using host::gfx::Point;
using host::gfx::Rect;

// Compares channel by channel, with the tolerance inclusive: with 3, a red of 148 matches 145 and
// 149 does not. One channel too far off fails the whole pixel.
bool near(const Pixel& pixel, const Pixel& expected, int tolerance = 3) {
  return std::abs(pixel.red - expected.red) <= tolerance && std::abs(pixel.green - expected.green) <= tolerance &&
         std::abs(pixel.blue - expected.blue) <= tolerance && std::abs(pixel.alpha - expected.alpha) <= tolerance;
}

// The colour stays red while alpha falls evenly from 1 to 0, so at a fraction t of the way out
// alpha is 1 - t. That makes the expected blends easy to work out by hand.
const Gradient kRedGlow{{{Color::rgb(1, 0, 0, 1), 0}, {Color::rgb(1, 0, 0, 0.5), 0.5}, {Color::rgb(1, 0, 0, 0), 1}}};

TEST(RadialGradient, IsRecordedWithItsStopsAndMappedCentres) {
  GraphicsContext context;
  context.translate(10, 0);
  // The centre {20, 10} moves to x 20 + 10 = 30 by the translation and to y 40 - 10 = 30 by the
  // flip. The radii stay as given.
  context.flipVertically(40);
  context.drawRadialGradient(kRedGlow, {20, 10}, 0, {20, 10}, 8);
  ASSERT_EQ(context.operations().size(), 1u);
  const auto& op = context.operations()[0];
  EXPECT_EQ(op.kind, DrawOperation::Kind::radialGradient);
  EXPECT_EQ(op.gradient, kRedGlow);
  EXPECT_EQ(op.startCenter, (Point{30, 30}));
  EXPECT_EQ(op.endCenter, (Point{30, 30}));
  EXPECT_EQ(op.startRadius, 0);
  EXPECT_EQ(op.endRadius, 8);
  // The square round the end circle, in mapped coordinates: 30 - 8 = 22 for the origin and 2 * 8 =
  // 16 for the side.
  EXPECT_EQ(op.rect, (Rect{{22, 22}, {16, 16}}));
}

// Full at the centre, half way out at half its alpha, and nothing past the end circle.
TEST(RadialGradient, PaintsFromTheCentreOutToTheEndCircleOnly) {
  GraphicsContext context;
  context.drawRadialGradient(kRedGlow, {20, 20}, 0, {20, 20}, 10);
  host::gfx::Rasteriser canvas({40, 40}, 1, Color::rgb(1, 1, 1));
  canvas.paint(context.operations());
  const auto bitmap = canvas.bitmap();
  // The tolerance is wide because a pixel has an extent: the middle of this one lies about 0.7
  // points from the centre, where alpha is already near 0.93 and white shows through as a green
  // and blue of about 18.
  EXPECT_TRUE(near(bitmap.pixel(20, 20), {255, 0, 0, 255}, 30));
  EXPECT_TRUE(near(bitmap.pixel(25, 20), {255, 128, 128, 255}, 20));
  // 15 points from the centre, past the radius of 10, so the background must be exactly white and
  // no tolerance is given.
  EXPECT_EQ(bitmap.pixel(20, 35), (Pixel{255, 255, 255, 255}));
  EXPECT_EQ(bitmap.pixel(2, 2), (Pixel{255, 255, 255, 255}));
}

TEST(ContextAlpha, IsSavedAndRestoredWithTheStateAndFadesWhatIsDrawn) {
  GraphicsContext context;
  EXPECT_EQ(context.alpha(), 1);
  const Rect left{{0, 0}, {10, 10}}, right{{10, 0}, {10, 10}};
  context.saveState();
  context.setAlpha(0.43);
  context.fillRect(left, Color::rgb(0, 0, 0), host::gfx::CompositingOperation::sourceOver);
  // The nested save shows that states stack: the first restore gives back 0.43, the second the
  // initial 1.
  context.saveState();
  context.setAlpha(7);  // clamped
  EXPECT_EQ(context.alpha(), 1);
  context.restoreState();
  EXPECT_EQ(context.alpha(), 0.43);
  context.restoreState();
  context.fillRect(right, Color::rgb(0, 0, 0), host::gfx::CompositingOperation::sourceOver);
  // Clamped at the low end too. It comes after both fills, so their recorded alphas below must
  // stay 0.43 and 1.
  context.setAlpha(-1);
  EXPECT_EQ(context.alpha(), 0);

  ASSERT_EQ(context.operations().size(), 2u);
  EXPECT_EQ(context.operations()[0].alpha, 0.43);
  EXPECT_EQ(context.operations()[1].alpha, 1);

  host::gfx::Rasteriser canvas({20, 10}, 1, Color::rgb(1, 1, 1));
  canvas.paint(context.operations());
  const auto bitmap = canvas.bitmap();
  // Black at alpha 0.43 leaves 0.57 of the white: 255 * 0.57 = 145.35, hence 145.
  EXPECT_TRUE(near(bitmap.pixel(5, 5), {145, 145, 145, 255}));
  EXPECT_EQ(bitmap.pixel(15, 5), (Pixel{0, 0, 0, 255}));
}

// The handler runs each time the image is drawn, in that drawing's appearance; the recording holds
// the image, and its own drawing is recorded in the image's coordinates.
TEST(HandlerImage, DrawsWhenDrawnInTheAppearanceOfTheDrawing) {
  int runs = 0;
  // The handler counts into a local by reference, so the image must not be drawn after this test's
  // scope ends.
  const auto dot = Image::drawnByHandler({10, 10}, [&runs](const Rect& bounds) {
    ++runs;
    auto* context = GraphicsContext::current();
    if (!context) return false;
    // Its lower half, in a colour that is black when light and white when dark.
    context->fillRect({{0, 0}, {bounds.width(), bounds.height() / 2}},
                      context->darkAppearance ? Color::rgb(1, 1, 1) : Color::rgb(0, 0, 0),
                      host::gfx::CompositingOperation::sourceOver);
    return true;
  });
  EXPECT_FALSE(dot.isTemplate);
  // Making the image must not run the handler; it waits for a drawing.
  EXPECT_EQ(runs, 0);

  const auto light = host::gfx::drawingOfImage(dot, false);
  ASSERT_EQ(light.size(), 1u);
  EXPECT_EQ(light[0].rect, (Rect{{0, 0}, {10, 5}}));
  EXPECT_FALSE(light[0].dark);
  EXPECT_TRUE(host::gfx::drawingOfImage(dot, true)[0].dark);
  // An image made from an empty list of paths records nothing.
  EXPECT_TRUE(host::gfx::drawingOfImage(Image::drawn({4, 4}, {}), false).empty());

  GraphicsContext context;
  context.drawImage(dot, {{0, 0}, {20, 20}});
  // Set between the two drawings, so the first is light and the second dark though both go into
  // one recording.
  context.darkAppearance = true;
  context.drawImage(dot, {{20, 0}, {20, 20}});
  ASSERT_EQ(context.operations().size(), 2u);
  EXPECT_EQ(context.operations()[0].image, dot);

  host::gfx::Rasteriser canvas({40, 20}, 1, Color::rgb(0.5, 0.5, 0.5));
  canvas.paint(context.operations());
  const auto bitmap = canvas.bitmap();
  // Canvas rows run downwards: the image's lower half is the bottom of its rectangle.
  EXPECT_EQ(bitmap.pixel(10, 15), (Pixel{0, 0, 0, 255}));
  // The image is drawn at twice its size, so its lower half fills rows 10 to 19. Row 5 is above
  // that and keeps the canvas grey, 0.5 * 255 rounded to 128.
  EXPECT_EQ(bitmap.pixel(10, 5), (Pixel{128, 128, 128, 255}));
  EXPECT_EQ(bitmap.pixel(30, 15), (Pixel{255, 255, 255, 255}));

  // A handler that answers false shows nothing.
  const auto refused = Image::drawnByHandler({10, 10}, [](const Rect&) {
    // It draws before it refuses, so the checks below show that drawing already recorded is
    // dropped, not merely that nothing was drawn.
    if (auto* current = GraphicsContext::current())
      current->fillPath(Path::rect({{0, 0}, {10, 10}}), Color::rgb(0, 0, 0));
    return false;
  });
  EXPECT_TRUE(host::gfx::drawingOfImage(refused, false).empty());
  GraphicsContext other;
  other.drawImage(refused, {{0, 0}, {10, 10}});
  host::gfx::Rasteriser blank({10, 10}, 1, Color::rgb(1, 1, 1));
  blank.paint(other.operations());
  EXPECT_EQ(blank.bitmap().pixel(5, 5), (Pixel{255, 255, 255, 255}));
}

}  // namespace

}  // namespace gradient_alpha_image_test

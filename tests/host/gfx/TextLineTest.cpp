#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/gfx/GraphicsContext.h"
#include "host/gfx/Rasteriser.h"
#include "host/gfx/TextLine.h"

namespace text_line_test {

using host::gfx::Font;
using host::gfx::FontWeight;

namespace {

constexpr double kScale = 4;
constexpr double kMargin = 10;

struct Ink {
  int left = -1, right = -1;  // pixel columns, right exclusive; -1 when nothing was painted
};

// The columns the text's paint covers, drawn left-aligned at the margin of a box far wider than it.
Ink paintedInk(const std::string& text, const Font& font, std::vector<std::string>* missing = nullptr) {
  const double width = font.widthOfString(text) + 2 * kMargin + 40;
  host::gfx::GraphicsContext context;
  context.drawText(text, {{kMargin, 4}, {width - 2 * kMargin, font.lineHeight()}}, font,
                   host::gfx::Color::rgb(0, 0, 0));
  host::gfx::Rasteriser rasteriser({width, font.lineHeight() + 8}, kScale);
  rasteriser.paint(context.operations());
  if (missing) *missing = rasteriser.missingGlyphTexts();
  const auto bitmap = rasteriser.bitmap();
  Ink ink;
  for (int x = 0; x < bitmap.width(); ++x)
    for (int y = 0; y < bitmap.height(); ++y)
      if (bitmap.pixel(x, y).alpha > 0) {
        if (ink.left < 0) ink.left = x;
        ink.right = x + 1;
        break;
      }
  return ink;
}

// Every weight the program uses at every size it uses, over titles and labels it shows (bold ones
// among them, which a measure of regular advances cut off), letters whose ink hangs past their
// advance, and characters from the symbol and emoji faces.
TEST(TextLine, EveryWeightAndSizeMeasuresAtLeastItsPaintedInk) {
  const char* const texts[] = {"Launcher",
                               "Quick Tags / Flags",
                               "Customised Folders & Shortcuts",
                               "Erase Disk Unavailable",
                               "Hold time to switch menu:",
                               "Show Apple menu",
                               "Move \u201cReport.pdf\u201d to the Trash?",
                               "Context Menu Priority\u2026",
                               "Wolf jaw fk_",
                               "12:45 \u2713 \u203a \u2212",
                               "\U0001F534\u26AA\uFE0F"};
  const FontWeight weights[] = {FontWeight::regular, FontWeight::medium, FontWeight::semibold, FontWeight::bold};
  const double sizes[] = {10, 10.5, 11, 12, 12.5, 13, 14, 15, 16, 34, 78};
  for (const auto weight : weights)
    for (const double size : sizes)
      for (const auto* text : texts) {
        const auto font = Font::systemFont(size, weight);
        SCOPED_TRACE(std::string(text) + " at " + std::to_string(size) + " weight " +
                     std::to_string(static_cast<int>(weight)));
        const auto ink = paintedInk(text, font);
        ASSERT_GE(ink.left, 0);
        // The painter puts each glyph on a whole pixel, up to half a pixel from where it lies.
        EXPECT_GE(ink.left, static_cast<int>(std::floor(kMargin * kScale - 0.5)));
        EXPECT_LE(ink.right, static_cast<int>(std::ceil((kMargin + font.widthOfString(text)) * kScale + 0.5)));
      }
}

// Bold is measured with bold advances: wider than regular, as it paints.
TEST(TextLine, BoldMeasuresWiderThanRegular) {
  const std::string title = "Customised Folders & Shortcuts";
  EXPECT_GT(Font::systemFont(13, FontWeight::bold).widthOfString(title),
            1.04 * Font::systemFont(13).widthOfString(title));
  EXPECT_EQ(Font::systemFont(13, FontWeight::semibold).widthOfString(title),
            Font::systemFont(13, FontWeight::bold).widthOfString(title));
  EXPECT_EQ(Font::systemFont(13, FontWeight::medium).widthOfString(title), Font::systemFont(13).widthOfString(title));
  // Plain ASCII still adds up by hand: "a" and "b" are 556 thousandths of the size, bold "b" 611.
  EXPECT_DOUBLE_EQ(Font::systemFont(10).widthOfString("ab"), 11.12);
  EXPECT_DOUBLE_EQ(Font::systemFont(10, FontWeight::bold).widthOfString("b"), 6.11);
}

TEST(TextLine, TheRasteriserReportsACharacterNoFaceHas) {
  std::vector<std::string> missing;
  paintedInk("Tag \U0001F534 \u26AA\uFE0F \u2713", Font::systemFont(14), &missing);
  EXPECT_TRUE(missing.empty());
  EXPECT_EQ(host::gfx::layOutLine("\U0001F534", Font::systemFont(14)).missingGlyphs, 0);
  // A private-use character: no face has it, and it shows as a box.
  paintedInk("Tag \uE000", Font::systemFont(14), &missing);
  EXPECT_EQ(missing, std::vector<std::string>{"Tag \uE000"});
  EXPECT_EQ(host::gfx::layOutLine("Tag \uE000", Font::systemFont(14)).missingGlyphs, 1);
}

}  // namespace

}  // namespace text_line_test

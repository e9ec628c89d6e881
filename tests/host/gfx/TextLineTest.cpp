#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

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
  int pieces = 0;             // runs of painted columns with blank columns between them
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
        if (ink.right < x) ++ink.pieces;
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

// Japanese, Chinese and Korean names paint their own glyphs, in regular and bold, and measure as
// wide as their ink: boxes of hex digits would report missing glyphs.
TEST(TextLine, JapaneseChineseAndKoreanNamesPaintWithoutBoxes) {
  const char* const names[] = {"\u5199\u771F\u306E\u30D5\u30A9\u30EB\u30C0",  // Japanese: kanji, hiragana, katakana
                               "\u6211\u7684\u6587\u6863.txt",                // Chinese, with a Latin extension
                               "\uD55C\uAD6D\uC5B4 \uBCFC\uB968"};            // Korean
  for (const auto weight : {FontWeight::regular, FontWeight::bold})
    for (const auto* name : names) {
      SCOPED_TRACE(name);
      const auto font = Font::systemFont(13, weight);
      std::vector<std::string> missing;
      const auto ink = paintedInk(name, font, &missing);
      EXPECT_TRUE(missing.empty());
      EXPECT_EQ(host::gfx::layOutLine(name, font).missingGlyphs, 0);
      ASSERT_GE(ink.left, 0);
      EXPECT_LE(ink.right, static_cast<int>(std::ceil((kMargin + font.widthOfString(name)) * kScale + 0.5)));
    }
  // An ideograph is a full square wide, as its face has it; Latin text keeps its own advances.
  EXPECT_DOUBLE_EQ(Font::systemFont(10).widthOfString("\u6587"), 10);
  EXPECT_DOUBLE_EQ(Font::systemFont(10).widthOfString("ab"), 11.12);
}

// Whether a text paints any pixel whose colour is not a grey.
bool paintsInColour(const std::string& text) {
  const auto font = Font::systemFont(16);
  host::gfx::GraphicsContext context;
  context.drawText(text, {{4, 4}, {font.widthOfString(text) + 8, font.lineHeight()}}, font,
                   host::gfx::Color::rgb(0, 0, 0));
  host::gfx::Rasteriser rasteriser({font.widthOfString(text) + 16, font.lineHeight() + 8}, 2);
  rasteriser.paint(context.operations());
  const auto bitmap = rasteriser.bitmap();
  for (int y = 0; y < bitmap.height(); ++y)
    for (int x = 0; x < bitmap.width(); ++x) {
      const auto p = bitmap.pixel(x, y);
      if (p.alpha > 128 && (std::abs(p.red - p.green) > 40 || std::abs(p.green - p.blue) > 40)) return true;
    }
  return false;
}

// A pictograph comes from the colour face before any monochrome face has a say, with or without its
// emoji selector; text presentation (U+FE0E) keeps a monochrome glyph, and a check mark is no emoji.
TEST(TextLine, EmojiPaintFromTheColourFace) {
  EXPECT_TRUE(paintsInColour("\U0001F4C1"));
  EXPECT_TRUE(paintsInColour("\u2764"));
  EXPECT_TRUE(paintsInColour("\u2600\uFE0F"));
  EXPECT_TRUE(paintsInColour("Trip \u2708 2026"));
  EXPECT_FALSE(paintsInColour("\u2702\uFE0E"));
  EXPECT_FALSE(paintsInColour("\u2713 \u203A"));
}

// An emoji sequence paints as the one glyph the colour face has for it and measures as one emoji:
// not a thumbs-up and a brown square, nor a family of three, two letters for a flag, or a digit and
// a frame for a keycap. A sequence the face has no glyph for shows its parts.
TEST(TextLine, EmojiSequencesPaintAndMeasureAsOneGlyph) {
  const auto font = Font::systemFont(16);
  const std::string single = "\U0001F600";
  const double oneWide = font.widthOfString(single);
  const auto one = paintedInk(single, font);
  ASSERT_EQ(one.pieces, 1);
  const char* const sequences[] = {
      "\U0001F44D\U0001F3FD",                        // thumbs up, medium skin tone
      "\U0001F468\u200D\U0001F469\u200D\U0001F467",  // family: man, woman, girl
      "\U0001F1EF\U0001F1F5",                        // the flag of Japan
      "1\uFE0F\u20E3",                               // keycap one
      "\u2764\uFE0F",                                // red heart in emoji presentation
      "\U0001F469\U0001F3FD\u200D\U0001F4BB",        // woman technologist, medium skin tone
  };
  for (const auto* sequence : sequences) {
    SCOPED_TRACE(sequence);
    EXPECT_DOUBLE_EQ(font.widthOfString(sequence), oneWide);
    std::vector<std::string> missing;
    const auto ink = paintedInk(sequence, font, &missing);
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(ink.pieces, 1);
    EXPECT_LE(ink.right - ink.left, static_cast<int>(std::ceil(oneWide * kScale)));
    // Among other text it takes one emoji's room.
    EXPECT_DOUBLE_EQ(font.widthOfString(std::string("ab ") + sequence + " cd"),
                     font.widthOfString("ab " + single + " cd"));
  }
  // A fox joined to an apple is no emoji the face has: both show, side by side.
  const std::string unknown = "\U0001F98A\u200D\U0001F34E";
  EXPECT_DOUBLE_EQ(font.widthOfString(unknown), font.widthOfString("\U0001F98A\U0001F34E"));
  EXPECT_EQ(paintedInk(unknown, font).pieces, 2);
}

}  // namespace

}  // namespace text_line_test

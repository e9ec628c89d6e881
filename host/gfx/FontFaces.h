#pragma once

// The faces text is laid out and painted with, for the rasteriser and for measuring. Private to
// host/gfx.

#include <pango/pangocairo.h>

#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "host/gfx/Font.h"

namespace host::gfx {

// The font map of the program's own faces, made on first use; none when no face could be loaded.
PangoFontMap* programFontMap();

// Held while the font map is used: pango's font maps are not safe to share between threads.
std::mutex& fontMapMutex();

// One line of text shaped in the program's faces, as it is both measured and painted: runs of glyphs
// in visual order, each in the face that has its characters. Printable ASCII characters advance by
// the fixed tables of `asciiAdvance`, so widths of plain text can be worked out by hand; every other
// character by its face's own advance. Make, use and destroy it while holding `fontMapMutex`.
class ShapedLine {
 public:
  ShapedLine(std::string_view text, const Font& font);
  ~ShapedLine();
  ShapedLine(const ShapedLine&) = delete;
  ShapedLine& operator=(const ShapedLine&) = delete;

  // The sum of the advances, in points.
  double advance() const { return advance_; }
  // The ink's bounds from the first glyph's origin on the baseline, y downwards; empty when nothing
  // shows.
  double inkLeft() const { return inkLeft_; }
  double inkTop() const { return inkTop_; }
  double inkRight() const { return inkRight_; }
  double inkBottom() const { return inkBottom_; }
  bool hasInk() const { return inkRight_ > inkLeft_ && inkBottom_ > inkTop_; }
  // Glyphs that no face has, painted as boxes.
  int missingGlyphs() const { return missingGlyphs_; }

  // Paints the glyphs in the context's current source, the first glyph's origin at (x, baseline).
  void paint(cairo_t* cr, double x, double baseline) const;

 private:
  struct Run {
    PangoFont* font = nullptr;
    PangoGlyphString* glyphs = nullptr;
    double x = 0;
  };
  std::vector<Run> runs_;
  double advance_ = 0;
  double inkLeft_ = 0, inkTop_ = 0, inkRight_ = 0, inkBottom_ = 0;
  int missingGlyphs_ = 0;
};

// The advance of a printable ASCII character (space to tilde) in the face the font paints it with, in
// thousandths of the point size; none for any other character.
std::optional<int> asciiAdvance(char32_t character, const Font& font);

// How a grapheme cluster of UTF-8 text shows: a lone pictograph, which the first face may have; a
// sequence the colour face draws as one glyph (a skin tone, a joined family, a flag, a keycap, an
// emoji selector); or plain text, a text selector (U+FE0E) included.
enum class EmojiPresentation { none, pictograph, sequence };
EmojiPresentation emojiPresentation(std::string_view cluster);

}  // namespace host::gfx

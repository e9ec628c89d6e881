/*
 * Measures one line of text, giving its width and, when faces are available, where its ink falls.
 * With a font map the text is shaped, and short results are kept in a table shared by all callers
 * under the font map's mutex; without one the width is estimated per character and no ink is
 * reported.
 */
#include "host/gfx/TextLine.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "host/gfx/FontFaces.h"
#include "host/gfx/Text.h"

namespace host::gfx {
namespace {

// Without the faces: ASCII by the tables, ideographs and emoji a square each (an emoji sequence one
// square in all), anything else a little over half a square.
double estimatedWidth(std::string_view text, const Font& font) {
  // Counted in thousandths of the point size: two ideographs at 12 points make 2000 * 12 / 1000 =
  // 24.
  long total = 0;
  for (const auto& character : charactersOf(std::string(text))) {
    if (emojiPresentation(character) == EmojiPresentation::sequence) {
      total += 1000;
      continue;
    }
    std::size_t i = 0;
    while (i < character.size()) {
      const auto lead = static_cast<unsigned char>(character[i]);
      // A byte that cannot lead a sequence counts as one, so the loop always moves on.
      const int length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xe  ? 3
                         : (lead >> 3) == 0x1e ? 4
                                               : 1;
      // Keeps the lead byte's payload bits: for e2 82 ac that is 2, and the loop builds 0x20ac.
      std::uint32_t codePoint = length == 1 ? lead : lead & (0x7f >> length);
      for (int k = 1; k < length && i + k < character.size(); ++k)
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(character[i + k]) & 0x3f);
      i += length;
      // Control characters take no width.
      if (codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0)) continue;
      if (const auto ascii = asciiAdvance(codePoint, font)) {
        total += *ascii;
        continue;
      }
      const bool wide = (codePoint >= 0x2e80 && codePoint <= 0xffdc) || codePoint >= 0x1f000;
      total += wide ? 1000 : 600;
    }
  }
  return static_cast<double>(total) * font.pointSize() / 1000.0;
}

TextLine shapedLine(std::string_view text, const Font& font) {
  const ShapedLine shaped(text, font);
  TextLine line;
  line.missingGlyphs = shaped.missingGlyphs();
  if (!shaped.hasInk()) {
    line.width = shaped.advance();
    return line;
  }
  // Ink left of the origin pushes the line right: ink from -2 to 31 with an advance of 30 gives a
  // leading of 2 and a width of 33.
  line.leading = std::max(0.0, -shaped.inkLeft());
  line.width = line.leading + std::max(shaped.advance(), shaped.inkRight());
  // Adding the ascender turns heights measured from the baseline into distances from the line's
  // top.
  line.ink = {{line.leading + shaped.inkLeft(), shaped.inkTop() + font.ascender()},
              {shaped.inkRight() - shaped.inkLeft(), shaped.inkBottom() - shaped.inkTop()}};
  return line;
}

}  // namespace

TextLine layOutLine(std::string_view text, const Font& font) {
  if (text.empty()) return {};
  if (!programFontMap()) {
    TextLine line;
    line.width = estimatedWidth(text, font);
    return line;
  }
  using Key = std::tuple<std::string, Font::Face, double, FontWeight>;
  static std::map<Key, TextLine> remembered;
  // Only short texts are remembered (titles and labels, measured again at every layout), so the
  // memory they take stays small whatever text comes along.
  constexpr std::size_t kLongestRemembered = 256;
  // Held through shaping as well as the table's lookup and insertion. Results are returned by
  // value, since a later call may clear the table.
  std::lock_guard lock(fontMapMutex());
  if (text.size() > kLongestRemembered) return shapedLine(text, font);
  Key key{std::string(text), font.face(), font.pointSize(), font.weight()};
  if (auto found = remembered.find(key); found != remembered.end()) return found->second;
  const auto line = shapedLine(text, font);
  // Emptied whole when full, so it never holds more than 20000 entries.
  if (remembered.size() >= 20000) remembered.clear();
  remembered.emplace(std::move(key), line);
  return line;
}

}  // namespace host::gfx

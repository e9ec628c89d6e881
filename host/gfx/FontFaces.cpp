#include "host/gfx/FontFaces.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "host/gfx/Text.h"

namespace host::gfx {
namespace {

// Only these files are used, so what is measured and painted does not depend on what else a machine
// has installed: a sans face and a fixed-pitch one (Liberation's advances are those of the
// platform's classic metrics), a wider sans for the symbols they lack, a face with Han, kana and
// Hangul for Japanese, Chinese and Korean names, and a colour emoji face.
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
};
constexpr const char* kSansFamilies = "Liberation Sans, DejaVu Sans, WenQuanYi Micro Hei, Noto Color Emoji";
constexpr const char* kMonospacedFamilies = "Liberation Mono, DejaVu Sans, WenQuanYi Micro Hei, Noto Color Emoji";
// A pictograph that the first face lacks comes from the colour face before any monochrome one, as
// the platform draws it, unless text presentation (U+FE0E) is asked for.
constexpr const char* kSansPictographFamilies = "Liberation Sans, Noto Color Emoji, DejaVu Sans, WenQuanYi Micro Hei";
constexpr const char* kMonospacedPictographFamilies =
    "Liberation Mono, Noto Color Emoji, DejaVu Sans, WenQuanYi Micro Hei";
// An emoji sequence comes from the colour face even where the first face has one of its characters
// (the digit of a keycap).
constexpr const char* kSansEmojiFamilies = "Noto Color Emoji, Liberation Sans, DejaVu Sans, WenQuanYi Micro Hei";
constexpr const char* kMonospacedEmojiFamilies = "Noto Color Emoji, Liberation Mono, DejaVu Sans, WenQuanYi Micro Hei";

// The emoji face holds bitmaps of one size: scaled to the size asked for, as the system's own
// configuration does. Text in emoji presentation (a character followed by U+FE0F) asks for the
// family "emoji", which is the colour face.
constexpr const char* kConfiguration = R"(<fontconfig>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
    </edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name>
        <matrix><name>pixelsizefixupfactor</name><double>0</double><double>0</double><name>pixelsizefixupfactor</name></matrix>
      </times>
    </edit>
    <edit name="size" mode="assign"><divide><name>size</name><name>pixelsizefixupfactor</name></divide></edit>
  </match>
  <alias binding="same"><family>emoji</family><prefer><family>Noto Color Emoji</family></prefer></alias>
</fontconfig>)";

// Bytes that are not UTF-8 show as U+FFFD; control characters take no room and show nothing, as a
// one-line box has no use for them.
std::string paintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    bool valid = length > 0 && i + length <= text.size();
    std::uint32_t codePoint = length == 1 ? lead : lead & (0x7f >> length);
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xc0) == 0x80;
      codePoint = (codePoint << 6) | (next & 0x3f);
    }
    // Overlong forms, surrogates and values past Unicode are not UTF-8 either.
    if (valid) {
      const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
      valid = codePoint >= least && codePoint <= 0x10ffff && (codePoint < 0xd800 || codePoint > 0xdfff);
    }
    if (!valid) {
      out += "\uFFFD";
      ++i;
      continue;
    }
    const bool control = codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0);
    if (!control) out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace

PangoFontMap* programFontMap() {
  static PangoFontMap* map = [] {
    FcConfig* config = FcConfigCreate();
    bool any = false;
    for (const char* file : kFontFiles)
      any = FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file)) || any;
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kConfiguration), FcFalse);
    PangoFontMap* fonts = any ? pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT) : nullptr;
    if (fonts) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fonts), config);
    FcConfigDestroy(config);
    return fonts;
  }();
  return map;
}

std::mutex& fontMapMutex() {
  static std::mutex mutex;
  return mutex;
}

namespace {

// Advances of the printable ASCII characters (space to tilde) in thousandths of the point size, in
// the regular and the bold sans face: the faces' own, to the thousandth.
// clang-format off
constexpr std::array<int, 95> kRegularAdvances{
    278, 278, 355, 556, 556, 889, 667,  191, 333, 333, 389, 584, 278, 333, 278, 278,  // space … /
    556, 556, 556, 556, 556, 556, 556,  556, 556, 556,                                // 0 … 9
    278, 278, 584, 584, 584, 556, 1015,                                               // : … @
    667, 667, 722, 722, 667, 611, 778,  722, 278, 500, 667, 556, 833,                 // A … M
    722, 778, 667, 778, 722, 667, 611,  722, 667, 944, 667, 667, 611,                 // N … Z
    278, 278, 278, 469, 556, 333,                                                     // [ … `
    556, 556, 500, 556, 556, 278, 556,  556, 222, 222, 500, 222, 833,                 // a … m
    556, 556, 556, 556, 333, 500, 278,  556, 500, 722, 500, 500, 500,                 // n … z
    334, 260, 334, 584};                                                              // { … ~
constexpr std::array<int, 95> kBoldAdvances{
    278, 333, 474, 556, 556, 889, 722,  238, 333, 333, 389, 584, 278, 333, 278, 278,  // space … /
    556, 556, 556, 556, 556, 556, 556,  556, 556, 556,                                // 0 … 9
    333, 333, 584, 584, 584, 611, 975,                                                // : … @
    722, 722, 722, 722, 667, 611, 778,  722, 278, 556, 722, 611, 833,                 // A … M
    722, 778, 667, 778, 722, 667, 611,  722, 667, 944, 667, 667, 611,                 // N … Z
    333, 278, 333, 584, 556, 333,                                                     // [ … `
    556, 611, 556, 611, 556, 333, 611,  611, 278, 278, 556, 278, 889,                 // a … m
    611, 611, 611, 611, 389, 556, 333,  611, 556, 778, 556, 556, 500,                 // n … z
    389, 280, 389, 584};                                                              // { … ~
// clang-format on
// Every character of the fixed-pitch face.
constexpr int kMonospacedAdvance = 600;

// Marks the pictographs of the text to be drawn from the colour face when the first face lacks them,
// and each emoji sequence (a pictograph with a skin tone or joined to others, a flag, a keycap, a
// character asking for emoji presentation) to be drawn from the colour face first, as one cluster:
// shaped as one piece, the face paints the one glyph it has for the whole sequence, or its parts
// when it has none.
void addPictographFaces(PangoAttrList* attributes, const std::string& text, const Font& font) {
  const bool monospaced = font.face() == Font::Face::monospaced;
  const auto mark = [attributes](const char* families, std::size_t start, std::size_t end) {
    PangoAttribute* family = pango_attr_family_new(families);
    family->start_index = static_cast<guint>(start);
    family->end_index = static_cast<guint>(end);
    pango_attr_list_insert(attributes, family);
  };
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return;
  std::size_t start = 0;
  for (const auto& cluster : charactersOf(text)) {
    const std::size_t end = start + cluster.size();
    const auto presentation = emojiPresentation(cluster);
    if (presentation == EmojiPresentation::sequence)
      mark(monospaced ? kMonospacedEmojiFamilies : kSansEmojiFamilies, start, end);
    else if (presentation == EmojiPresentation::pictograph)
      mark(monospaced ? kMonospacedPictographFamilies : kSansPictographFamilies, start, end);
    start = end;
  }
}

bool paintsBold(const Font& font) { return font.weight() == FontWeight::semibold || font.weight() == FontWeight::bold; }

// The context every line is shaped on: grey antialiasing, no hinting of outlines or metrics, glyph
// positions not rounded to whole points, so a line measures the same whatever it is painted at.
PangoContext* shapingContext() {
  static PangoContext* context = [] {
    PangoContext* made = pango_font_map_create_context(programFontMap());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(made, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(made, FALSE);
    return made;
  }();
  return context;
}

}  // namespace

std::optional<int> asciiAdvance(char32_t character, const Font& font) {
  if (character < 0x20 || character > 0x7e) return std::nullopt;
  return font.face() == Font::Face::monospaced ? kMonospacedAdvance
         : paintsBold(font)                    ? kBoldAdvances[character - 0x20]
                                               : kRegularAdvances[character - 0x20];
}

EmojiPresentation emojiPresentation(std::string_view cluster) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(cluster.data());
  const auto length = static_cast<std::int32_t>(cluster.size());
  UChar32 first = -1;
  bool selectsEmoji = false, selectsText = false, keycap = false, modifier = false;
  int count = 0;
  for (std::int32_t at = 0; at < length; ++count) {
    UChar32 character = 0;
    U8_NEXT(bytes, at, length, character);
    if (count == 0) first = character;
    selectsEmoji = selectsEmoji || character == 0xFE0F;
    selectsText = selectsText || character == 0xFE0E;
    keycap = keycap || character == 0x20E3;
    modifier = modifier || (count > 0 && u_hasBinaryProperty(character, UCHAR_EMOJI_MODIFIER));
  }
  if (first < 0 || selectsText) return EmojiPresentation::none;
  const bool pictograph = u_hasBinaryProperty(first, UCHAR_EXTENDED_PICTOGRAPHIC);
  if (count == 1) return pictograph ? EmojiPresentation::pictograph : EmojiPresentation::none;
  const bool emoji = u_hasBinaryProperty(first, UCHAR_EMOJI);
  if (pictograph || u_hasBinaryProperty(first, UCHAR_REGIONAL_INDICATOR) ||
      (emoji && (selectsEmoji || keycap || modifier)))
    return EmojiPresentation::sequence;
  return EmojiPresentation::none;
}

ShapedLine::ShapedLine(std::string_view text, const Font& font) {
  PangoContext* context = shapingContext();
  PangoFontDescription* description =
      pango_font_description_from_string(font.face() == Font::Face::monospaced ? kMonospacedFamilies : kSansFamilies);
  pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
  // The faces come in regular and bold: medium paints regular, semibold paints bold.
  pango_font_description_set_weight(description, paintsBold(font) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_context_set_font_description(context, description);
  pango_font_description_free(description);
  // Advances are the faces' own, pair by pair unchanged: no kerning, no ligatures.
  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_font_features_new("kern 0, liga 0, clig 0"));
  const auto paintable = paintableText(text);
  const int length = static_cast<int>(paintable.size());
  addPictographFaces(attributes, paintable, font);
  GList* items = pango_itemize(context, paintable.c_str(), 0, length, attributes, nullptr);
  pango_attr_list_unref(attributes);
  // Right-to-left runs take their places in visual order.
  GList* ordered = pango_reorder_items(items);
  g_list_free(items);
  // Advances add up in whole units, thousandths of the size for ASCII and pango's units for the
  // rest, so a width is the same sum whatever the order.
  long thousandths = 0, units = 0;
  const auto pointsOf = [&font](long inThousandths, long inUnits) {
    return static_cast<double>(inThousandths) * font.pointSize() / 1000.0 + static_cast<double>(inUnits) / PANGO_SCALE;
  };
  double x = 0;
  bool first = true;
  for (GList* entry = ordered; entry; entry = entry->next) {
    auto* item = static_cast<PangoItem*>(entry->data);
    Run run;
    run.font = item->analysis.font ? PANGO_FONT(g_object_ref(item->analysis.font)) : nullptr;
    run.glyphs = pango_glyph_string_new();
    run.x = x;
    const char* itemText = paintable.c_str() + item->offset;
    pango_shape_with_flags(itemText, item->length, paintable.c_str(), length, &item->analysis, run.glyphs,
                           PANGO_SHAPE_NONE);
    for (int i = 0; i < run.glyphs->num_glyphs; ++i) {
      auto& glyph = run.glyphs->glyphs[i];
      if (glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG) ++missingGlyphs_;
      // A glyph that stands alone for one ASCII character advances by the table.
      const int cluster = run.glyphs->log_clusters[i];
      const bool alone = (i + 1 == run.glyphs->num_glyphs || run.glyphs->log_clusters[i + 1] != cluster) &&
                         (i == 0 || run.glyphs->log_clusters[i - 1] != cluster);
      const int next = i + 1 < run.glyphs->num_glyphs ? run.glyphs->log_clusters[i + 1] : item->length;
      const auto ascii = alone && std::abs(next - cluster) == 1 && item->analysis.level % 2 == 0
                             ? asciiAdvance(static_cast<unsigned char>(itemText[cluster]), font)
                             : std::nullopt;
      if (ascii) {
        glyph.geometry.width = static_cast<int>(std::lround(pointsOf(*ascii, 0) * PANGO_SCALE));
        thousandths += *ascii;
      } else {
        units += glyph.geometry.width;
      }
    }
    if (run.font) {
      PangoRectangle ink;
      pango_glyph_string_extents(run.glyphs, run.font, &ink, nullptr);
      if (ink.width > 0 && ink.height > 0) {
        const double left = x + static_cast<double>(ink.x) / PANGO_SCALE;
        const double top = static_cast<double>(ink.y) / PANGO_SCALE;
        const double right = left + static_cast<double>(ink.width) / PANGO_SCALE;
        const double bottom = top + static_cast<double>(ink.height) / PANGO_SCALE;
        inkLeft_ = first ? left : std::min(inkLeft_, left);
        inkTop_ = first ? top : std::min(inkTop_, top);
        inkRight_ = first ? right : std::max(inkRight_, right);
        inkBottom_ = first ? bottom : std::max(inkBottom_, bottom);
        first = false;
      }
    }
    x = pointsOf(thousandths, units);
    runs_.push_back(run);
  }
  advance_ = x;
  g_list_free_full(ordered, reinterpret_cast<GDestroyNotify>(pango_item_free));
}

ShapedLine::~ShapedLine() {
  for (auto& run : runs_) {
    pango_glyph_string_free(run.glyphs);
    if (run.font) g_object_unref(run.font);
  }
}

void ShapedLine::paint(cairo_t* cr, double x, double baseline) const {
  for (const auto& run : runs_) {
    if (!run.font) continue;
    cairo_move_to(cr, x + run.x, baseline);
    pango_cairo_show_glyph_string(cr, run.font, run.glyphs);
  }
}

}  // namespace host::gfx

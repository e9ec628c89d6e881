#pragma once

#include <string_view>

namespace host::gfx {

// Weights of the system font, as the platform names them.
enum class FontWeight { regular, medium, semibold, bold };

// A font of the system's text faces. Widths are those of the faces the rasteriser paints with
// (`layOutLine`), which the project installs on every machine, so text measures the same everywhere
// and sizes computed from text can be tested exactly. Heights are fixed fractions of the size.
class Font {
 public:
  enum class Face { system, menu, monospaced };

  // The standard size of control and menu text, in points.
  static double systemFontSize() { return 13; }
  // The size of small control text and of secondary notes, in points.
  static double smallSystemFontSize() { return 11; }
  static Font systemFont(double pointSize, FontWeight weight = FontWeight::regular) {
    return Font(Face::system, pointSize, weight, false);
  }
  static Font menuFont(double pointSize) { return Font(Face::menu, pointSize, FontWeight::regular, false); }
  // The system font with every digit as wide as the others, so changing numbers do not shift.
  static Font monospacedDigitSystemFont(double pointSize, FontWeight weight) {
    return Font(Face::system, pointSize, weight, true);
  }

  // The system's fixed-pitch face: every character one advance wide, as the digits of
  // `monospacedDigitSystemFont` are.
  static Font monospacedSystemFont(double pointSize, FontWeight weight) {
    return Font(Face::monospaced, pointSize, weight, true);
  }

  Face face() const { return face_; }
  double pointSize() const { return pointSize_; }
  FontWeight weight() const { return weight_; }
  bool hasMonospacedDigits() const { return monospacedDigits_; }
  // The width of UTF-8 text drawn on one line, in points, as painted: at least as wide as its ink.
  // Bytes that are not UTF-8 paint, and count, as U+FFFD. Any thread.
  double widthOfString(std::string_view text) const;
  // Above and below the baseline, and the height of one line of text, in points.
  double ascender() const { return pointSize_ * 0.95; }
  double descender() const { return pointSize_ * 0.25; }
  double lineHeight() const { return ascender() + descender(); }

  bool operator==(const Font&) const = default;

 private:
  Font(Face face, double pointSize, FontWeight weight, bool monospacedDigits)
      : face_(face), pointSize_(pointSize), weight_(weight), monospacedDigits_(monospacedDigits) {}
  Face face_;
  double pointSize_;
  FontWeight weight_;
  bool monospacedDigits_;
};

}  // namespace host::gfx

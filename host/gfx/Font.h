#pragma once

#include <string_view>

namespace host::gfx {

// A font of the system's two text faces. Metrics come from a fixed advance table, so text measures
// the same on every machine and sizes computed from text can be tested exactly.
class Font {
 public:
  enum class Face { system, menu };

  // The standard size of control and menu text, in points.
  static double systemFontSize() { return 13; }
  static Font systemFont(double pointSize) { return Font(Face::system, pointSize); }
  static Font menuFont(double pointSize) { return Font(Face::menu, pointSize); }

  Face face() const { return face_; }
  double pointSize() const { return pointSize_; }
  // The advance of UTF-8 text drawn on one line, in points. Bytes that are not UTF-8 count as one
  // average character each.
  double widthOfString(std::string_view text) const;

  bool operator==(const Font&) const = default;

 private:
  Font(Face face, double pointSize) : face_(face), pointSize_(pointSize) {}
  Face face_;
  double pointSize_;
};

}  // namespace host::gfx

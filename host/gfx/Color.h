#pragma once

#include <optional>

namespace host::gfx {

// The system's named colours, which resolve differently in the light and the dark appearance.
enum class NamedColor {
  clear,
  systemBlue,
  systemGray,
  systemRed,
  systemOrange,
  systemYellow,
  systemGreen,
  systemPurple,
  systemPink,
  label,
  secondaryLabel,
  tertiaryLabel,
  separator,
  windowBackground,
  controlBackground,
  textBackground
};

// A colour: a named system colour (optionally at a fixed alpha) or plain RGBA components (0…1).
class Color {
 public:
  struct Components {
    double red = 0, green = 0, blue = 0, alpha = 0;
    bool operator==(const Components&) const = default;
  };

  static Color named(NamedColor name) { return Color(name); }
  static Color clear() { return Color(NamedColor::clear); }
  static Color systemBlue() { return Color(NamedColor::systemBlue); }
  static Color systemGray() { return Color(NamedColor::systemGray); }
  static Color systemRed() { return Color(NamedColor::systemRed); }
  static Color systemOrange() { return Color(NamedColor::systemOrange); }
  static Color systemYellow() { return Color(NamedColor::systemYellow); }
  static Color systemGreen() { return Color(NamedColor::systemGreen); }
  static Color systemPurple() { return Color(NamedColor::systemPurple); }
  static Color systemPink() { return Color(NamedColor::systemPink); }
  static Color labelColor() { return Color(NamedColor::label); }
  static Color secondaryLabelColor() { return Color(NamedColor::secondaryLabel); }
  static Color tertiaryLabelColor() { return Color(NamedColor::tertiaryLabel); }
  static Color separatorColor() { return Color(NamedColor::separator); }
  static Color windowBackgroundColor() { return Color(NamedColor::windowBackground); }
  // The background of a control's content (a list's, a text view's): white, or a dark grey.
  static Color controlBackgroundColor() { return Color(NamedColor::controlBackground); }
  // Behind text that can be edited or dropped on: white, or a near black in the dark appearance.
  static Color textBackgroundColor() { return Color(NamedColor::textBackground); }
  static Color rgb(double red, double green, double blue, double alpha = 1.0);
  // A grey: the same value in each component.
  static Color calibratedWhite(double white, double alpha) { return rgb(white, white, white, alpha); }

  // The same colour with this alpha in place of its own.
  Color withAlphaComponent(double alpha) const;

  std::optional<NamedColor> name() const { return name_; }
  // The alpha given with `withAlphaComponent`, or the components' own.
  std::optional<double> alphaOverride() const { return alpha_; }
  // The components in the dark or the light appearance.
  Components resolved(bool dark) const;

  bool operator==(const Color&) const = default;

 private:
  explicit Color(NamedColor name) : name_(name) {}
  Color() = default;
  std::optional<NamedColor> name_;
  Components components_;
  std::optional<double> alpha_;
};

}  // namespace host::gfx

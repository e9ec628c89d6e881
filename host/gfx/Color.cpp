/*
 * Turns a colour, given by components or by name, into the components to draw with in light or
 * dark appearance. The name and an alpha override are kept unresolved until resolved is called, so
 * one Color can serve both appearances.
 */
#include "host/gfx/Color.h"

namespace host::gfx {
namespace {
// Scales 0 to 255 down to 0 to 1, always opaque: 51 becomes 0.2.
Color::Components rgb255(int red, int green, int blue) { return {red / 255.0, green / 255.0, blue / 255.0, 1}; }
}  // namespace

Color Color::rgb(double red, double green, double blue, double alpha) {
  Color color;
  // The values are stored as given, with no clamping to 0 to 1.
  color.components_ = {red, green, blue, alpha};
  return color;
}

Color Color::withAlphaComponent(double alpha) const {
  Color copy = *this;
  // Only the override is set, so a named colour keeps its name and still follows the appearance.
  copy.alpha_ = alpha;
  return copy;
}

Color::Components Color::resolved(bool dark) const {
  Components c = components_;
  // A name takes precedence over components_, which counts only for a colour without one.
  if (name_) {
    switch (*name_) {
      case NamedColor::clear:
        c = {0, 0, 0, 0};
        break;
      case NamedColor::systemBlue:
        c = dark ? Components{10 / 255.0, 132 / 255.0, 1, 1} : Components{0, 122 / 255.0, 1, 1};
        break;
      case NamedColor::systemGray:
        c = dark ? Components{152 / 255.0, 152 / 255.0, 157 / 255.0, 1}
                 : Components{142 / 255.0, 142 / 255.0, 147 / 255.0, 1};
        break;
      case NamedColor::systemRed:
        c = dark ? Components{1, 69 / 255.0, 58 / 255.0, 1} : Components{1, 59 / 255.0, 48 / 255.0, 1};
        break;
      case NamedColor::label:
        c = dark ? Components{1, 1, 1, 0.85} : Components{0, 0, 0, 0.85};
        break;
      case NamedColor::secondaryLabel:
        c = dark ? Components{1, 1, 1, 0.55} : Components{0, 0, 0, 0.5};
        break;
      case NamedColor::separator:
        c = dark ? Components{1, 1, 1, 0.1} : Components{0, 0, 0, 0.1};
        break;
      case NamedColor::systemOrange:
        c = dark ? rgb255(255, 159, 10) : rgb255(255, 149, 0);
        break;
      case NamedColor::systemYellow:
        c = dark ? rgb255(255, 214, 10) : rgb255(255, 204, 0);
        break;
      case NamedColor::systemGreen:
        c = dark ? rgb255(50, 215, 75) : rgb255(40, 205, 65);
        break;
      case NamedColor::systemPurple:
        c = dark ? rgb255(191, 90, 242) : rgb255(175, 82, 222);
        break;
      case NamedColor::systemPink:
        c = dark ? rgb255(255, 55, 95) : rgb255(255, 45, 85);
        break;
      case NamedColor::tertiaryLabel:
        c = dark ? Components{1, 1, 1, 0.25} : Components{0, 0, 0, 0.26};
        break;
      case NamedColor::windowBackground:
        c = dark ? Components{50 / 255.0, 50 / 255.0, 50 / 255.0, 1} : Components{0.93, 0.93, 0.93, 1};
        break;
      case NamedColor::controlBackground:
        c = dark ? Components{30 / 255.0, 30 / 255.0, 30 / 255.0, 1} : Components{1, 1, 1, 1};
        break;
      case NamedColor::textBackground:
        c = dark ? Components{30 / 255.0, 30 / 255.0, 30 / 255.0, 1} : Components{1, 1, 1, 1};
        break;
    }
  }
  // Applied last, because it replaces the alpha and does not multiply it: label with an override
  // of 0.5 gets 0.5, not 0.425, and clear becomes half-opaque black.
  if (alpha_) c.alpha = *alpha_;
  return c;
}

}  // namespace host::gfx

/*
 * Turns what a view draws into lines of text that can be compared as plain strings. The view is
 * displayed into a fresh graphics context, and each operation recorded there becomes one line
 * holding its kind, rectangle and style, with colours and fonts spelled by their own helpers.
 * Details at their usual value are mostly left out, so a line grows only when something is out of
 * the ordinary. Nothing is kept between calls.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "host/gfx/GraphicsContext.h"
#include "host/ui/View.h"

namespace testing_support {

inline std::string colourName(const host::gfx::Color& colour) {
  std::ostringstream out;
  // A colour without a name is written by its components and returns here, so the "@" suffix below
  // is only for named ones.
  if (!colour.name()) {
    const auto c = colour.resolved(false);
    out << "rgb(" << c.red << "," << c.green << "," << c.blue << "," << c.alpha << ")";
    return out.str();
  }
  // There is no default case: a named colour without a case of its own would add no text.
  switch (*colour.name()) {
    case host::gfx::NamedColor::clear:
      out << "clear";
      break;
    case host::gfx::NamedColor::systemBlue:
      out << "systemBlue";
      break;
    case host::gfx::NamedColor::systemGray:
      out << "systemGray";
      break;
    case host::gfx::NamedColor::systemRed:
      out << "systemRed";
      break;
    case host::gfx::NamedColor::label:
      out << "label";
      break;
    case host::gfx::NamedColor::secondaryLabel:
      out << "secondaryLabel";
      break;
    case host::gfx::NamedColor::separator:
      out << "separator";
      break;
    case host::gfx::NamedColor::systemOrange:
      out << "systemOrange";
      break;
    case host::gfx::NamedColor::systemYellow:
      out << "systemYellow";
      break;
    case host::gfx::NamedColor::systemGreen:
      out << "systemGreen";
      break;
    case host::gfx::NamedColor::systemPurple:
      out << "systemPurple";
      break;
    case host::gfx::NamedColor::systemPink:
      out << "systemPink";
      break;
    case host::gfx::NamedColor::tertiaryLabel:
      out << "tertiaryLabel";
      break;
    case host::gfx::NamedColor::windowBackground:
      out << "windowBackground";
      break;
    case host::gfx::NamedColor::controlBackground:
      out << "controlBackground";
      break;
    case host::gfx::NamedColor::textBackground:
      out << "textBackground";
      break;
  }
  if (colour.alphaOverride()) out << "@" << *colour.alphaOverride();
  return out.str();
}

// Regular weight adds nothing: a 13 point semibold system font with monospaced digits gives
// "system13-semibold-monodigits", a plain one "system13".
inline std::string fontName(const host::gfx::Font& font) {
  std::ostringstream out;
  out << (font.face() == host::gfx::Font::Face::menu ? "menu" : "system") << font.pointSize();
  switch (font.weight()) {
    case host::gfx::FontWeight::regular:
      break;
    case host::gfx::FontWeight::medium:
      out << "-medium";
      break;
    case host::gfx::FontWeight::semibold:
      out << "-semibold";
      break;
    case host::gfx::FontWeight::bold:
      out << "-bold";
      break;
  }
  if (font.hasMonospacedDigits()) out << "-monodigits";
  return out.str();
}

// One drawing call in a line: what, where, how.
inline std::string describe(const host::gfx::DrawOperation& op) {
  using Kind = host::gfx::DrawOperation::Kind;
  std::ostringstream out;
  const auto r = op.rect;
  // Origin, then size: "10,20 30x40". Streams print six significant digits by default, so tiny
  // rounding differences in coordinates don't show.
  auto rect = [&] { out << r.minX() << "," << r.minY() << " " << r.width() << "x" << r.height(); };
  // The kind decides which optional parts are read, and those must be set: a colour for fills,
  // strokes and text, a font for text, an image, path or gradient for theirs.
  switch (op.kind) {
    case Kind::fillRect:
      out << "rect ";
      rect();
      out << " " << colourName(*op.color) << (op.operation == host::gfx::CompositingOperation::copy ? " copy" : "");
      break;
    case Kind::fillRoundedRect:
      out << "rounded ";
      rect();
      out << " r" << op.radiusX << "/" << op.radiusY << " " << colourName(*op.color) << (op.dark ? " dark" : "");
      break;
    case Kind::text:
      out << "text \"" << op.text << "\" ";
      rect();
      out << " " << fontName(*op.font) << " " << colourName(*op.color);
      // Other alignments and line break modes leave no mark, so lines can't tell them apart.
      if (op.textStyle.alignment == host::gfx::TextAlignment::center) out << " centred";
      if (op.textStyle.lineBreakMode == host::gfx::LineBreakMode::truncatingMiddle) out << " middle";
      break;
    case Kind::image:
      // An image's name is used only when it has neither recorded drawing nor a handler.
      out << "image " << (op.image->drawing.empty() && !op.image->drawingHandler ? op.image->name : "drawn") << " ";
      rect();
      break;
    case Kind::strokePath:
    case Kind::fillPath:
      out << (op.kind == Kind::strokePath ? "stroke " : "fill ");
      // The operation's rectangle stands for the path; its points are not written, so different
      // shapes can give equal lines.
      rect();
      out << " w" << op.path->lineWidth << " " << colourName(*op.color);
      break;
    case Kind::radialGradient:
      out << "radial " << op.startCenter.x << "," << op.startCenter.y << " r" << op.startRadius << " to "
          << op.endCenter.x << "," << op.endCenter.y << " r" << op.endRadius;
      for (const auto& stop : op.gradient->stops) out << " " << colourName(stop.color) << "@" << stop.location;
      break;
  }
  if (op.alpha < 1) out << " alpha" << op.alpha;
  return out.str();
}

// Lines keep the order of the context's operations, so a test can check order as well as content.
inline std::vector<std::string> drawn(host::ui::View& view) {
  host::gfx::GraphicsContext context;
  view.displayInContext(context);
  std::vector<std::string> lines;
  for (const auto& op : context.operations()) lines.push_back(describe(op));
  return lines;
}

}  // namespace testing_support

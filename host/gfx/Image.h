#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/gfx/Bitmap.h"
#include "host/gfx/Color.h"
#include "host/gfx/Font.h"
#include "host/gfx/Geometry.h"
#include "host/gfx/Path.h"

namespace host::gfx {

// How a symbol image is drawn: its point size, its weight and, when given, the colours of its
// layers (a symbol drawn with a palette is not tinted by whoever draws it).
struct SymbolConfiguration {
  double pointSize = 13;
  FontWeight weight = FontWeight::regular;
  std::vector<Color> paletteColors;
  bool operator==(const SymbolConfiguration&) const = default;
};

// One path of an image drawn in code, in the image's coordinates (origin at its bottom left),
// stroked with the path's own settings or filled, in its colour.
struct ImagePath {
  Path path;
  Color color = Color::rgb(0, 0, 0);
  bool filled = false;
  bool operator==(const ImagePath&) const = default;
};

struct ImageLayer;

// An image at a size in points: one known by name (an application's icon, a file's), a system
// symbol, one drawn in code, or one made by drawing other images into it.
struct Image {
  std::string name;
  Size size{16, 16};
  // A template image is a mask that whoever draws it colours.
  bool isTemplate = false;
  bool isSymbol = false;
  std::string accessibilityDescription;
  std::optional<SymbolConfiguration> symbolConfiguration;
  std::vector<ImagePath> drawing;
  // The images drawn into this one, in drawing order.
  std::vector<ImageLayer> layers;
  // The pixels of an image read from a file, drawn scaled into the image's rectangle (a template's
  // as a mask that whoever draws it colours).
  std::shared_ptr<const Bitmap> bitmap;

  // An icon known by name (an application's, a file's).
  static Image named(std::string name, Size size = {16, 16});
  // The system symbol of that name, a template at the default configuration. None when the system
  // has no symbol of that name.
  static std::optional<Image> systemSymbol(const std::string& name, const std::string& accessibilityDescription);
  // An image of a size drawn by its paths.
  static Image drawn(Size size, std::vector<ImagePath> paths);
  // The image of a PNG file's bytes, named `name`, one point a pixel. None when they are no PNG
  // (Bitmap::fromPNGData).
  static std::optional<Image> fromPNGData(std::string_view bytes, std::string name);
  // A new image of a size with the layers drawn into it in order, each whole image into its
  // rectangle, source-over at opacity 1. Not a template, whatever its layers are.
  static Image composed(Size size, std::vector<ImageLayer> layers);
  // A symbol at another configuration, sized for its point size; other images are returned as they are.
  Image withSymbolConfiguration(const SymbolConfiguration& configuration) const;

  bool operator==(const Image&) const = default;
};

// An image drawn into a new one, and where: a rectangle in the new image's coordinates (origin at
// its bottom left).
struct ImageLayer {
  Image image;
  Rect rect;
  bool operator==(const ImageLayer&) const = default;
};

}  // namespace host::gfx

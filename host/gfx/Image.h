#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/gfx/Bitmap.h"
#include "host/gfx/Color.h"
#include "host/gfx/Compositing.h"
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

// Draws an image's content into the current context (GraphicsContext::current) when the image is
// drawn, in the image's coordinates (origin at its bottom left, its size), given its bounds; false
// when it could not draw, and the image then shows nothing.
using ImageDrawingHandler = std::function<bool(const Rect& bounds)>;

// An image at a size in points: one known by name (an application's icon, a file's), a system
// symbol, the workspace's icon for an item, one drawn in code, or one made by drawing other images
// into it.
struct Image {
  std::string name;
  // The kind of item a workspace icon stands for ("application", "package", "volume", "folder" or
  // "document"); empty for every other image.
  std::string workspaceIconKind;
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
  // What draws the image each time it is drawn, in the appearance it is drawn in.
  std::shared_ptr<const ImageDrawingHandler> drawingHandler;

  // An icon known by name (an application's, a file's).
  static Image named(std::string name, Size size = {16, 16});
  // The workspace's icon for a kind of item (see `workspaceIconKind`), drawn as the system draws
  // that kind; not a template.
  static Image workspaceIcon(std::string kind, Size size = {32, 32});
  // The system symbol of that name, a template at the default configuration. None when the system
  // has no symbol of that name.
  static std::optional<Image> systemSymbol(const std::string& name, const std::string& accessibilityDescription);
  // An image of a size drawn by its paths.
  static Image drawn(Size size, std::vector<ImagePath> paths);
  // The image of a PNG file's bytes, named `name`, one point a pixel. None when they are no PNG
  // (Bitmap::fromPNGData).
  static std::optional<Image> fromPNGData(std::string_view bytes, std::string name);
  // An image of a size whose content the handler draws each time the image is drawn (not a template).
  static Image drawnByHandler(Size size, ImageDrawingHandler handler);
  // A new image of a size, clear at first, with the layers drawn into it in order (ImageLayer). Not
  // a template, whatever its layers are.
  static Image composed(Size size, std::vector<ImageLayer> layers);
  // A symbol at another configuration, sized for its point size; other images are returned as they are.
  Image withSymbolConfiguration(const SymbolConfiguration& configuration) const;

  // What the image is, for printing: "symbol:NAME" for a symbol, "workspace:KIND" for a workspace
  // icon, "drawn:W×H[DESC,…]" for one drawn in code or composed (the descriptions of the images
  // drawn into it, in drawing order; a handler's drawing is asked for in the light appearance), and
  // "image:NAME" for one known by name or read from a file. Sizes in shortest form ("7.5").
  std::string description() const;

  bool operator==(const Image&) const = default;
};

// One step of drawing a new image, in the new image's coordinates (origin at its bottom left): a
// whole image drawn into a rectangle at an opacity (0 to 1), or, with a fill colour, the rectangle
// filled with that colour. Either is combined by the operation with what the steps before drew,
// inside the new image only: a source-atop fill tints what is drawn there and nothing else.
struct ImageLayer {
  Image image;
  Rect rect;
  double opacity = 1;
  std::optional<Color> fillColor = std::nullopt;
  CompositingOperation operation = CompositingOperation::sourceOver;

  static ImageLayer fill(const Rect& rect, const Color& color,
                         CompositingOperation operation = CompositingOperation::sourceOver);
  bool operator==(const ImageLayer&) const = default;
};

}  // namespace host::gfx

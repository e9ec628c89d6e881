/*
 * Builds image values and prints them as text; no drawing is started here except when a
 * description runs a handler. Each factory fills the fields of one kind of image and leaves the
 * rest at their defaults, so the kind is stored nowhere else. description() and the painter both
 * find it by testing those fields in turn, so a new kind needs a place in both orders.
 */
#include "host/gfx/Image.h"

#include <charconv>
#include <cmath>

#include "host/gfx/GraphicsContext.h"
#include "host/gfx/PointText.h"
#include "host/gfx/Symbols.h"

namespace host::gfx {
namespace {
// A symbol's square side for a point size.
double symbolSide(double pointSize) { return pointSize * 1.25; }

// Each part describes itself, so a composed image inside another prints nested brackets, as in
// "drawn:20×20[symbol:a,drawn:8×8[image:b]]".
std::string drawnDescription(Size size, const std::vector<const Image*>& parts) {
  std::string text = "drawn:" + shortestNumberText(size.width) + "\u00d7" + shortestNumberText(size.height) + "[";
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? "," : "") + parts[i]->description();
  return text + "]";
}
}  // namespace

Image Image::named(std::string name, Size size) {
  Image image;
  image.name = std::move(name);
  image.size = size;
  return image;
}

Image Image::workspaceIcon(std::string kind, Size size) {
  Image image;
  // Copied before the next line moves `kind` away; swapping the two would leave the name
  // unspecified.
  image.name = kind;
  image.workspaceIconKind = std::move(kind);
  image.size = size;
  return image;
}

std::optional<Image> Image::systemSymbol(const std::string& name, const std::string& accessibilityDescription) {
  if (!symbolArtwork(name)) return std::nullopt;
  Image image;
  image.name = name;
  image.isSymbol = true;
  image.isTemplate = true;
  image.accessibilityDescription = accessibilityDescription;
  // The default 13 points give a side of 16.25. symbolConfiguration itself stays unset, which
  // painting reads as the default.
  const double side = symbolSide(SymbolConfiguration{}.pointSize);
  image.size = {side, side};
  return image;
}

Image Image::drawn(Size size, std::vector<ImagePath> paths) {
  Image image;
  image.size = size;
  image.drawing = std::move(paths);
  return image;
}

std::optional<Image> Image::fromPNGData(std::string_view bytes, std::string name) {
  auto bitmap = Bitmap::fromPNGData(bytes);
  if (!bitmap) return std::nullopt;
  Image image;
  image.name = std::move(name);
  image.size = {static_cast<double>(bitmap->width()), static_cast<double>(bitmap->height())};
  // The size is taken above, before the bitmap is moved from. Copies of the image share these
  // pixels, and == compares the pointer, so decoding the same bytes twice gives unequal images.
  image.bitmap = std::make_shared<const Bitmap>(std::move(*bitmap));
  return image;
}

Image Image::drawnByHandler(Size size, ImageDrawingHandler handler) {
  Image image;
  image.size = size;
  image.drawingHandler = std::make_shared<const ImageDrawingHandler>(std::move(handler));
  return image;
}

Image Image::composed(Size size, std::vector<ImageLayer> layers) {
  Image image;
  image.size = size;
  image.layers = std::move(layers);
  return image;
}

Image Image::withSymbolConfiguration(const SymbolConfiguration& configuration) const {
  if (!isSymbol) return *this;
  Image copy = *this;
  copy.symbolConfiguration = configuration;
  const double side = symbolSide(configuration.pointSize);
  copy.size = {side, side};
  return copy;
}

std::string Image::description() const {
  if (isSymbol) return "symbol:" + name;
  if (!workspaceIconKind.empty()) return "workspace:" + workspaceIconKind;
  if (bitmap) return "image:" + name;
  std::vector<const Image*> parts;
  // The pointer may hold an empty function, which cannot be called; such an image is described by
  // the tests below.
  if (drawingHandler && *drawingHandler) {
    const auto recorded = drawingOfImage(*this, false);
    // The parts point into `recorded`, so the text must be built before this block ends.
    for (const auto& operation : recorded)
      if (operation.kind == DrawOperation::Kind::image && operation.image) parts.push_back(&*operation.image);
    return drawnDescription(size, parts);
  }
  if (!layers.empty() || !drawing.empty()) {
    // A fill layer's image is only a default one, so it is left out. An image of paths alone lists
    // no parts: "drawn:7.5×10[]".
    for (const auto& layer : layers)
      if (!layer.fillColor) parts.push_back(&layer.image);
    return drawnDescription(size, parts);
  }
  return "image:" + name;
}

// The layer's image and opacity keep their defaults, as painting a fill reads neither; fading
// comes from the colour's alpha.
ImageLayer ImageLayer::fill(const Rect& rect, const Color& color, CompositingOperation operation) {
  ImageLayer layer;
  layer.rect = rect;
  layer.fillColor = color;
  layer.operation = operation;
  return layer;
}

}  // namespace host::gfx

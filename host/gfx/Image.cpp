#include "host/gfx/Image.h"

#include "host/gfx/Symbols.h"

namespace host::gfx {
namespace {
// A symbol's square side for a point size.
double symbolSide(double pointSize) { return pointSize * 1.25; }
}  // namespace

Image Image::named(std::string name, Size size) {
  Image image;
  image.name = std::move(name);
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
  image.bitmap = std::make_shared<const Bitmap>(std::move(*bitmap));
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

}  // namespace host::gfx

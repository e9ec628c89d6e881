#include "host/gfx/Rasteriser.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

#include "host/gfx/FontFaces.h"
#include "host/gfx/Symbols.h"
#include "host/gfx/TextLine.h"

namespace host::gfx {
namespace {

// Where a canvas's painting reports the texts that showed a missing glyph, kept on its cairo context
// so that drawing nested in images reports too.
const cairo_user_data_key_t kMissingGlyphsKey{};

void reportMissingGlyphs(cairo_t* cr, const std::string& text) {
  if (auto* texts = static_cast<std::vector<std::string>*>(cairo_get_user_data(cr, &kMissingGlyphsKey)))
    texts->push_back(text);
}

void setColour(cairo_t* cr, const Color& colour, bool dark) {
  const auto c = colour.resolved(dark);
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

void setOperator(cairo_t* cr, CompositingOperation operation) {
  switch (operation) {
    case CompositingOperation::sourceOver:
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      break;
    case CompositingOperation::copy:
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      break;
    case CompositingOperation::sourceAtop:
      cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
      break;
  }
}

void addPath(cairo_t* cr, const Path& path) {
  cairo_new_path(cr);
  for (const auto& e : path.elements()) {
    switch (e.kind) {
      case PathElement::Kind::move:
        cairo_move_to(cr, e.point.x, e.point.y);
        break;
      case PathElement::Kind::line:
        cairo_line_to(cr, e.point.x, e.point.y);
        break;
      case PathElement::Kind::curve:
        cairo_curve_to(cr, e.control1.x, e.control1.y, e.control2.x, e.control2.y, e.point.x, e.point.y);
        break;
      case PathElement::Kind::close:
        cairo_close_path(cr);
        break;
    }
  }
}

void strokeOrFill(cairo_t* cr, const Path& path, bool filled) {
  addPath(cr, path);
  if (filled) {
    cairo_fill(cr);
    return;
  }
  cairo_set_line_width(cr, path.lineWidth);
  cairo_set_line_cap(cr, path.lineCap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                         : path.lineCap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                           : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, path.lineJoin == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                          : path.lineJoin == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                             : CAIRO_LINE_JOIN_MITER);
  cairo_stroke(cr);
}

// Paths given in a box of `from` (origin bottom left) drawn upright into `rect`.
Path placed(const Path& path, Size from, const Rect& rect, double widthScale) {
  const double sx = from.width > 0 ? rect.width() / from.width : 1;
  const double sy = from.height > 0 ? rect.height() / from.height : 1;
  auto out = path.mapped([&](Point p) { return Point{rect.minX() + p.x * sx, rect.maxY() - p.y * sy}; });
  out.lineWidth = path.lineWidth * std::min(sx, sy) * widthScale;
  return out;
}

std::uint32_t hashName(const std::string& name) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

cairo_surface_t* surfaceOf(const Bitmap& bitmap);

// A picture read from a file, scaled into the rectangle; a template's pixels are a mask for the
// label colour.
void paintBitmap(cairo_t* cr, const Image& image, Rect rect, bool dark) {
  const auto& bitmap = *image.bitmap;
  if (bitmap.width() <= 0 || bitmap.height() <= 0 || rect.width() <= 0 || rect.height() <= 0) return;
  cairo_surface_t* surface = surfaceOf(bitmap);
  cairo_save(cr);
  cairo_translate(cr, rect.minX(), rect.minY());
  cairo_scale(cr, rect.width() / bitmap.width(), rect.height() / bitmap.height());
  if (image.isTemplate) {
    setColour(cr, Color::labelColor(), dark);
    cairo_mask_surface(cr, surface, 0, 0);
  } else {
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
  }
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

void paintOperations(cairo_t* cr, const std::vector<DrawOperation>& operations);

void paintRadialGradient(cairo_t* cr, const DrawOperation& op) {
  cairo_pattern_t* pattern = cairo_pattern_create_radial(op.startCenter.x, op.startCenter.y, op.startRadius,
                                                         op.endCenter.x, op.endCenter.y, op.endRadius);
  for (const auto& stop : op.gradient->stops) {
    const auto c = stop.color.resolved(op.dark);
    cairo_pattern_add_color_stop_rgba(pattern, std::clamp(stop.location, 0.0, 1.0), c.red, c.green, c.blue, c.alpha);
  }
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
  cairo_set_source(cr, pattern);
  cairo_paint(cr);
  cairo_pattern_destroy(pattern);
}

// An image drawn by its handler now, in the appearance of the drawing, scaled into the rectangle.
void paintHandlerImage(cairo_t* cr, const DrawOperation& op) {
  const auto& image = *op.image;
  GraphicsContext context;
  context.darkAppearance = op.dark;
  // The handler draws from the image's bottom left; the canvas runs downwards.
  context.flipVertically(image.size.height);
  {
    GraphicsContext::CurrentScope scope(context);
    if (!(*image.drawingHandler)(Rect{{0, 0}, image.size})) return;
  }
  if (image.size.width <= 0 || image.size.height <= 0) return;
  // A drawing that does more than paint over keeps to the image's own pixels.
  const auto& operations = context.operations();
  const bool isolated = std::any_of(operations.begin(), operations.end(), [](const DrawOperation& drawn) {
    return drawn.operation != CompositingOperation::sourceOver;
  });
  if (isolated) cairo_push_group(cr);
  cairo_save(cr);
  cairo_translate(cr, op.rect.minX(), op.rect.minY());
  cairo_scale(cr, op.rect.width() / image.size.width, op.rect.height() / image.size.height);
  paintOperations(cr, operations);
  cairo_restore(cr);
  if (isolated) {
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
  }
}

void paintImage(cairo_t* cr, const DrawOperation& op);

// The layers of a composed image drawn into the rectangle the image fills. Fills, opacities and
// operations other than source-over act within the new image only, as drawing into a fresh image
// does, so the image is painted as one group when it has any.
void paintLayers(cairo_t* cr, const DrawOperation& op) {
  const auto& image = *op.image;
  const auto& rect = op.rect;
  const double sx = image.size.width > 0 ? rect.width() / image.size.width : 1;
  const double sy = image.size.height > 0 ? rect.height() / image.size.height : 1;
  const bool isolated = std::any_of(image.layers.begin(), image.layers.end(), [](const ImageLayer& layer) {
    return layer.fillColor || layer.operation != CompositingOperation::sourceOver;
  });
  if (isolated) cairo_push_group(cr);
  for (const auto& layer : image.layers) {
    // Each layer lands where its rectangle lies in the image, scaled with the image.
    const Rect placedRect{{rect.minX() + layer.rect.minX() * sx, rect.maxY() - layer.rect.maxY() * sy},
                          {layer.rect.width() * sx, layer.rect.height() * sy}};
    cairo_save(cr);
    if (layer.fillColor) {
      setOperator(cr, layer.operation);
      setColour(cr, *layer.fillColor, op.dark);
      cairo_rectangle(cr, placedRect.minX(), placedRect.minY(), placedRect.width(), placedRect.height());
      cairo_fill(cr);
    } else {
      DrawOperation part = op;
      part.image = layer.image;
      part.rect = placedRect;
      const double opacity = std::clamp(layer.opacity, 0.0, 1.0);
      if (opacity < 1 || layer.operation != CompositingOperation::sourceOver) {
        cairo_push_group(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        paintImage(cr, part);
        cairo_pop_group_to_source(cr);
        setOperator(cr, layer.operation);
        cairo_paint_with_alpha(cr, opacity);
      } else {
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        paintImage(cr, part);
      }
    }
    cairo_restore(cr);
  }
  if (isolated) {
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
  }
}

// The workspace's icon of a kind of item, in a unit square (origin at the bottom left) drawn into
// the rectangle: a folder, a page, a drive, an application's tile or a package's box, each in fixed
// colours whatever the appearance, as the system's icons are.
void paintWorkspaceIcon(cairo_t* cr, const std::string& kind, const Rect& rect) {
  struct Shape {
    Path path;
    double red, green, blue;
    bool filled;
  };
  auto line = [](std::initializer_list<Point> points, bool closed) {
    Path path;
    bool first = true;
    for (auto p : points) {
      first ? path.moveTo(p) : path.lineTo(p);
      first = false;
    }
    if (closed) path.close();
    path.lineWidth = 0.03;
    path.lineJoin = LineJoin::round;
    return path;
  };
  auto rounded = [](double x, double y, double w, double h, double r) {
    auto path = Path::roundedRect({{x, y}, {w, h}}, r, r);
    path.lineWidth = 0.03;
    return path;
  };
  std::vector<Shape> shapes;
  if (kind == "folder") {
    shapes = {{line({{0.06, 0.2}, {0.06, 0.84}, {0.38, 0.84}, {0.46, 0.74}, {0.94, 0.74}, {0.94, 0.2}}, true), 0.36,
               0.64, 0.9, true},
              {rounded(0.06, 0.14, 0.88, 0.56, 0.04), 0.46, 0.74, 0.96, true}};
  } else if (kind == "volume") {
    shapes = {{rounded(0.06, 0.26, 0.88, 0.48, 0.1), 0.72, 0.72, 0.74, true},
              {line({{0.06, 0.44}, {0.94, 0.44}}, false), 0.45, 0.45, 0.48, false},
              {Path::ellipse({{0.76, 0.32}, {0.06, 0.06}}), 0.3, 0.8, 0.35, true}};
  } else if (kind == "application") {
    shapes = {{rounded(0.1, 0.1, 0.8, 0.8, 0.18), 0.3, 0.48, 0.86, true},
              {line({{0.3, 0.28}, {0.5, 0.74}, {0.7, 0.28}}, false), 1, 1, 1, false},
              {line({{0.37, 0.44}, {0.63, 0.44}}, false), 1, 1, 1, false}};
  } else if (kind == "package") {
    shapes = {{line({{0.12, 0.14}, {0.12, 0.7}, {0.88, 0.7}, {0.88, 0.14}}, true), 0.78, 0.62, 0.42, true},
              {line({{0.08, 0.7}, {0.2, 0.86}, {0.8, 0.86}, {0.92, 0.7}}, true), 0.86, 0.72, 0.52, true},
              {line({{0.44, 0.86}, {0.44, 0.5}, {0.56, 0.5}, {0.56, 0.86}}, false), 0.6, 0.45, 0.28, false}};
  } else {
    shapes = {{line({{0.2, 0.05}, {0.2, 0.95}, {0.6, 0.95}, {0.8, 0.75}, {0.8, 0.05}}, true), 1, 1, 1, true},
              {line({{0.2, 0.05}, {0.2, 0.95}, {0.6, 0.95}, {0.8, 0.75}, {0.8, 0.05}}, true), 0.62, 0.62, 0.64, false},
              {line({{0.6, 0.95}, {0.6, 0.75}, {0.8, 0.75}}, false), 0.62, 0.62, 0.64, false}};
  }
  for (const auto& shape : shapes) {
    cairo_set_source_rgba(cr, shape.red, shape.green, shape.blue, 1);
    strokeOrFill(cr, placed(shape.path, {1, 1}, rect, 1), shape.filled);
  }
}

void paintImage(cairo_t* cr, const DrawOperation& op) {
  const auto& image = *op.image;
  const auto& rect = op.rect;
  if (image.bitmap) {
    paintBitmap(cr, image, rect, op.dark);
    return;
  }
  if (image.drawingHandler && *image.drawingHandler) {
    paintHandlerImage(cr, op);
    return;
  }
  if (!image.layers.empty()) {
    paintLayers(cr, op);
    return;
  }
  if (!image.drawing.empty()) {
    for (const auto& part : image.drawing) {
      setColour(cr, part.color, op.dark);
      strokeOrFill(cr, placed(part.path, image.size, rect, 1), part.filled);
    }
    return;
  }
  if (const auto* artwork = image.isSymbol ? symbolArtwork(image.name) : nullptr) {
    const auto config = image.symbolConfiguration.value_or(SymbolConfiguration{});
    const Color colour = !config.paletteColors.empty() ? config.paletteColors.front()
                         : image.isTemplate            ? Color::labelColor()
                                                       : Color::rgb(0, 0, 0);
    setColour(cr, colour, op.dark);
    for (const auto& part : *artwork)
      strokeOrFill(cr, placed(part.path, {1, 1}, rect, symbolStrokeScale(config.weight)), part.filled);
    return;
  }
  if (!image.workspaceIconKind.empty()) {
    paintWorkspaceIcon(cr, image.workspaceIconKind, rect);
    return;
  }
  // An icon known only by name: a tile in a colour of its own.
  const auto h = hashName(image.name);
  const double r = ((h >> 16) & 0xff) / 255.0, g = ((h >> 8) & 0xff) / 255.0, b = (h & 0xff) / 255.0;
  const auto tile = Path::roundedRect(rect.insetBy(rect.width() * 0.06, rect.height() * 0.06), rect.width() * 0.22,
                                      rect.height() * 0.22);
  cairo_set_source_rgba(cr, 0.35 + 0.5 * r, 0.35 + 0.5 * g, 0.35 + 0.5 * b, 1);
  strokeOrFill(cr, tile, true);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
  auto outline = tile;
  outline.lineWidth = 0.75;
  strokeOrFill(cr, outline, false);
}

void paintText(cairo_t* cr, const DrawOperation& op) {
  if (!programFontMap() || op.text.empty()) return;
  const auto& font = *op.font;
  // Painted as measured: the same shaping, so the line fits the width measured for it.
  const auto line = layOutLine(op.text, font);
  if (line.missingGlyphs > 0) reportMissingGlyphs(cr, op.text);
  double x = op.rect.minX();
  if (op.textStyle.alignment == TextAlignment::center) x += (op.rect.width() - line.width) / 2;
  if (op.textStyle.alignment == TextAlignment::right) x += op.rect.width() - line.width;
  cairo_save(cr);
  // Text is cut off at its box's sides, as a one-line box does; glyphs may hang below it.
  cairo_rectangle(cr, op.rect.minX(), op.rect.minY() - font.pointSize(), std::max(0.0, op.rect.width()),
                  op.rect.height() + 2 * font.pointSize());
  cairo_clip(cr);
  setColour(cr, *op.color, op.dark);
  {
    std::lock_guard lock(fontMapMutex());
    const ShapedLine shaped(op.text, font);
    shaped.paint(cr, x + line.leading, op.rect.minY() + font.ascender());
  }
  cairo_restore(cr);
}

void paintOne(cairo_t* cr, const DrawOperation& op) {
  switch (op.kind) {
    case DrawOperation::Kind::fillRect:
      setColour(cr, *op.color, op.dark);
      cairo_rectangle(cr, op.rect.minX(), op.rect.minY(), op.rect.width(), op.rect.height());
      cairo_fill(cr);
      break;
    case DrawOperation::Kind::fillRoundedRect:
      setColour(cr, *op.color, op.dark);
      strokeOrFill(cr, Path::roundedRect(op.rect, op.radiusX, op.radiusY), true);
      break;
    case DrawOperation::Kind::text:
      paintText(cr, op);
      break;
    case DrawOperation::Kind::image:
      if (op.opacity < 1) {
        cairo_push_group(cr);
        paintImage(cr, op);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, op.opacity);
      } else {
        paintImage(cr, op);
      }
      break;
    case DrawOperation::Kind::strokePath:
    case DrawOperation::Kind::fillPath:
      setColour(cr, *op.color, op.dark);
      strokeOrFill(cr, *op.path, op.kind == DrawOperation::Kind::fillPath);
      break;
    case DrawOperation::Kind::radialGradient:
      if (op.gradient) paintRadialGradient(cr, op);
      break;
  }
}

void paintOperations(cairo_t* cr, const std::vector<DrawOperation>& operations) {
  for (const auto& op : operations) {
    cairo_save(cr);
    if (op.clip) {
      cairo_rectangle(cr, op.clip->minX(), op.clip->minY(), op.clip->width(), op.clip->height());
      cairo_clip(cr);
    }
    setOperator(cr, op.operation);
    if (op.alpha < 1) {
      // The context's alpha fades the whole drawing, as one layer.
      cairo_push_group(cr);
      paintOne(cr, op);
      cairo_pop_group_to_source(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      cairo_paint_with_alpha(cr, std::max(op.alpha, 0.0));
    } else {
      paintOne(cr, op);
    }
    cairo_restore(cr);
  }
}

// The pixels of an ARGB32 surface, no longer premultiplied.
Bitmap bitmapFromSurface(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  Bitmap out(width, height);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = row[x];
      const unsigned a = v >> 24;
      auto channel = [a](unsigned premultiplied) {
        return static_cast<std::uint8_t>(a == 0 ? 0 : std::min(255u, (premultiplied * 255 + a / 2) / a));
      };
      out.setPixel(
          x, y, {channel((v >> 16) & 0xff), channel((v >> 8) & 0xff), channel(v & 0xff), static_cast<std::uint8_t>(a)});
    }
  }
  return out;
}

}  // namespace

struct Rasteriser::Canvas {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  std::vector<std::string> missingGlyphTexts;
};

Rasteriser::Rasteriser(Size size, double scale) : canvas_(std::make_unique<Canvas>()) {
  const int width = std::max(1, static_cast<int>(std::lround(size.width * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(size.height * scale)));
  // A new image surface is cleared to transparent.
  canvas_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  canvas_->cr = cairo_create(canvas_->surface);
  cairo_set_user_data(canvas_->cr, &kMissingGlyphsKey, &canvas_->missingGlyphTexts, nullptr);
  cairo_scale(canvas_->cr, scale, scale);
}

Rasteriser::Rasteriser(Size size, double scale, const Color& background) : Rasteriser(size, scale) {
  // Opaque whatever the colour's alpha: the colour's components alone.
  const auto c = background.resolved(false);
  cairo_set_source_rgb(canvas_->cr, c.red, c.green, c.blue);
  cairo_paint(canvas_->cr);
}

Rasteriser::~Rasteriser() {
  cairo_destroy(canvas_->cr);
  cairo_surface_destroy(canvas_->surface);
}

void Rasteriser::paint(const std::vector<DrawOperation>& operations) { paintOperations(canvas_->cr, operations); }

Bitmap Rasteriser::bitmap() const { return bitmapFromSurface(canvas_->surface); }

const std::vector<std::string>& Rasteriser::missingGlyphTexts() const { return canvas_->missingGlyphTexts; }

Bitmap::Bitmap(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {}

namespace {

// The picture on a surface of the layout cairo writes PNG files from; the caller destroys it.
cairo_surface_t* surfaceOf(const Bitmap& bitmap) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width(), bitmap.height());
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < bitmap.height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < bitmap.width(); ++x) {
      const auto p = bitmap.pixel(x, y);
      auto pre = [&p](unsigned c) { return (c * p.alpha + 127) / 255; };
      row[x] = (static_cast<std::uint32_t>(p.alpha) << 24) | (pre(p.red) << 16) | (pre(p.green) << 8) | pre(p.blue);
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool Bitmap::writePNG(const std::string& path) const {
  cairo_surface_t* surface = surfaceOf(*this);
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

std::optional<std::string> Bitmap::pngData() const {
  cairo_surface_t* surface = surfaceOf(*this);
  std::string bytes;
  const bool ok = cairo_surface_write_to_png_stream(surface, appendBytes, &bytes) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) return std::nullopt;
  return bytes;
}

namespace {

struct PNGReading {
  std::string_view bytes;
  std::size_t offset = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
  auto& reading = *static_cast<PNGReading*>(closure);
  if (reading.bytes.size() - reading.offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reading.bytes.data() + reading.offset, length);
  reading.offset += length;
  return CAIRO_STATUS_SUCCESS;
}

std::optional<Bitmap> bitmapOfPNGSurface(cairo_surface_t* surface);

}  // namespace

std::optional<Bitmap> Bitmap::fromPNGData(std::string_view bytes) {
  // The header's width and height, read before anything is decoded, keep a hostile file from
  // asking for a huge picture.
  static constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16};
  if (bytes.size() < 24 || bytes.substr(0, 16) != kSignature) return std::nullopt;
  auto side = [&bytes](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  const auto width = side(16), height = side(20);
  if (width == 0 || height == 0 || width > kMaxDecodedSide || height > kMaxDecodedSide) return std::nullopt;
  PNGReading reading{bytes};
  return bitmapOfPNGSurface(cairo_image_surface_create_from_png_stream(readBytes, &reading));
}

std::optional<Bitmap> Bitmap::readPNG(const std::string& path) {
  return bitmapOfPNGSurface(cairo_image_surface_create_from_png(path.c_str()));
}

namespace {

// Takes the surface.
std::optional<Bitmap> bitmapOfPNGSurface(cairo_surface_t* surface) {
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  // Whatever format the file had, drawn onto a surface of one known layout.
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(argb);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  auto out = bitmapFromSurface(argb);
  cairo_surface_destroy(argb);
  return out;
}

}  // namespace

}  // namespace host::gfx

// Fontconfig keeps its pattern and character-set caches for the life of the process, in places
// LeakSanitizer does not trace; they are not leaks of ours. Unused without the sanitizer.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// Nor is the count of what was suppressed news: without this it would end every sanitised program's
// error output, where the runner's callers read what it says.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

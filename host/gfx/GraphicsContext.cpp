/*
 * Records drawing as a list of operations instead of painting it. Each drawing call fills in an
 * operation in the caller's coordinates and hands it to `record`, which maps it through the
 * current transform, stamps it with the clip, alpha and appearance of that moment and appends it.
 * Later state changes therefore leave earlier operations as they were. `CurrentScope` makes a
 * context the one that `current` returns, which is how `drawingOfImage` collects what an image's
 * handler draws.
 */
#include "host/gfx/GraphicsContext.h"

#include <algorithm>

namespace host::gfx {
namespace {
GraphicsContext* currentContext = nullptr;
}

GraphicsContext* GraphicsContext::current() { return currentContext; }

// Scopes nest: each remembers the context it replaced, so they must end in reverse order of their
// making.
GraphicsContext::CurrentScope::CurrentScope(GraphicsContext& context) : previous_(currentContext) {
  currentContext = &context;
}

GraphicsContext::CurrentScope::~CurrentScope() { currentContext = previous_; }

// The clip and the alpha live in `transform_` and are saved with it; `compositingOperation` and
// `darkAppearance` are not.
void GraphicsContext::saveState() { saved_.push_back(transform_); }

void GraphicsContext::restoreState() {
  if (saved_.empty()) return;
  transform_ = saved_.back();
  saved_.pop_back();
}

void GraphicsContext::setAlpha(double alpha) { transform_.alpha = std::clamp(alpha, 0.0, 1.0); }

void GraphicsContext::translate(double dx, double dy) {
  transform_.tx += dx;
  // After a flip `sy` is negative, so a positive dy lowers `ty`.
  transform_.ty += transform_.sy * dy;
}

void GraphicsContext::flipVertically(double height) {
  // `ty` must move before the sign turns. From ty 0 and sy 1, a height of 100 gives ty 100 and sy
  // -1; the same flip again gives back 0 and 1.
  transform_.ty += transform_.sy * height;
  transform_.sy = -transform_.sy;
}

void GraphicsContext::clipToRect(const Rect& rect) {
  const auto mapped = map(rect);
  // A clip can only narrow until the state is restored. Disjoint clips leave a zero rectangle,
  // which is still a clip, not the lack of one.
  transform_.clip = transform_.clip ? transform_.clip->intersection(mapped) : mapped;
}

Rect GraphicsContext::map(const Rect& rect) const {
  const double x = rect.minX() + transform_.tx;
  // Flipped, the rectangle's far edge becomes its minimum: with ty 100, y 10 and height 20 map to
  // 100 - 30 = 70.
  const double y = transform_.sy > 0 ? rect.minY() + transform_.ty : transform_.ty - rect.maxY();
  return {{x, y}, rect.size};
}

Point GraphicsContext::map(Point p) const { return {p.x + transform_.tx, transform_.ty + transform_.sy * p.y}; }

void GraphicsContext::record(DrawOperation operation) {
  if (operation.path) {
    operation.path = operation.path->mapped([this](Point p) { return map(p); });
    // A path's own bounds replace whatever rectangle the caller set.
    operation.rect = operation.path->bounds();
  } else {
    operation.rect = map(operation.rect);
  }
  operation.clip = transform_.clip;
  operation.dark = darkAppearance;
  operation.alpha = transform_.alpha;
  operations_.push_back(std::move(operation));
}

void GraphicsContext::fillRect(const Rect& rect, const Color& color, CompositingOperation operation) {
  DrawOperation op;
  op.kind = DrawOperation::Kind::fillRect;
  op.rect = rect;
  op.color = color;
  op.operation = operation;
  record(std::move(op));
}

void GraphicsContext::fillRoundedRect(const Rect& rect, double radiusX, double radiusY, const Color& color) {
  DrawOperation op;
  op.kind = DrawOperation::Kind::fillRoundedRect;
  op.rect = rect;
  op.radiusX = radiusX;
  op.radiusY = radiusY;
  op.color = color;
  op.operation = compositingOperation;
  record(std::move(op));
}

void GraphicsContext::drawText(const std::string& text, const Rect& rect, const Font& font, const Color& color,
                               const TextStyle& style) {
  DrawOperation op;
  op.kind = DrawOperation::Kind::text;
  op.rect = rect;
  op.color = color;
  op.operation = compositingOperation;
  // Fitting uses the unmapped width, which holds because mapping never changes a size.
  op.text = fittedText(text, font, rect.width(), style.lineBreakMode);
  op.truncated = op.text != text;
  op.font = font;
  op.textStyle = style;
  record(std::move(op));
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect, double opacity) {
  DrawOperation op;
  op.kind = DrawOperation::Kind::image;
  op.rect = rect;
  op.opacity = std::clamp(opacity, 0.0, 1.0);
  op.operation = compositingOperation;
  op.image = image;
  record(std::move(op));
}

void GraphicsContext::recordPath(DrawOperation::Kind kind, const Path& path, const Color& color) {
  DrawOperation op;
  op.kind = kind;
  op.path = path;
  op.color = color;
  op.operation = compositingOperation;
  record(std::move(op));
}

void GraphicsContext::strokePath(const Path& path, const Color& color) {
  recordPath(DrawOperation::Kind::strokePath, path, color);
}

void GraphicsContext::fillPath(const Path& path, const Color& color) {
  recordPath(DrawOperation::Kind::fillPath, path, color);
}

void GraphicsContext::drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius,
                                         Point endCenter, double endRadius) {
  DrawOperation op;
  op.kind = DrawOperation::Kind::radialGradient;
  op.operation = compositingOperation;
  op.gradient = gradient;
  op.startRadius = std::max(startRadius, 0.0);
  op.endRadius = std::max(endRadius, 0.0);
  op.rect = {{endCenter.x - op.endRadius, endCenter.y - op.endRadius}, {2 * op.endRadius, 2 * op.endRadius}};
  record(std::move(op));
  // `record` maps only the path or the rectangle, so the centres are mapped here, on the operation
  // it has just appended.
  auto& recorded = operations_.back();
  recorded.startCenter = map(startCenter);
  recorded.endCenter = map(endCenter);
}

std::vector<DrawOperation> drawingOfImage(const Image& image, bool darkAppearance) {
  if (!image.drawingHandler || !*image.drawingHandler) return {};
  GraphicsContext context;
  context.darkAppearance = darkAppearance;
  GraphicsContext::CurrentScope scope(context);
  // A handler that returns false discards whatever it had drawn.
  if (!(*image.drawingHandler)(Rect{{0, 0}, image.size})) return {};
  return context.operations();
}

void rectFillUsingOperation(const Rect& rect, const Color& color, CompositingOperation operation) {
  if (auto* context = GraphicsContext::current()) context->fillRect(rect, color, operation);
}

}  // namespace host::gfx

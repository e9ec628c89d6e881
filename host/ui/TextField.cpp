#include "host/ui/TextField.h"

#include "host/gfx/GraphicsContext.h"

namespace host::ui {

std::shared_ptr<TextField> TextField::labelWithString(std::string text) {
  auto label = std::make_shared<TextField>();
  label->stringValue = std::move(text);
  return label;
}

gfx::Size TextField::intrinsicContentSize() const {
  return {font.widthOfString(stringValue) + 2 * horizontalMargin, font.lineHeight()};
}

void TextField::drawRect(gfx::Rect dirtyRect) {
  Control::drawRect(dirtyRect);
  auto* context = gfx::GraphicsContext::current();
  if (!context) return;
  const auto b = bounds();
  context->drawText(stringValue, b.insetBy(horizontalMargin, 0), font, textColor, style);
}

}  // namespace host::ui

/*
 * Puts a coloured dot on menu items whose title is a colour name. The walk starts at the given
 * menu, looks each title up in the colour table and then goes down into the item's submenu. Items
 * are changed in place, and titles without a match keep their image.
 */
#include "main/finder/ColourItems.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "host/gfx/GraphicsContext.h"
#include "host/gfx/Image.h"
#include "host/gfx/Path.h"

namespace velmora {
namespace {

// Menus the program builds are shallow; a deeper chain is not followed.
constexpr int kDecorationDepthLimit = 16;

void decorate(const std::shared_ptr<host::ui::Menu>& menu, int depth) {
  // The limit also ends the walk if a submenu leads back to a menu above it.
  if (!menu || depth > kDecorationDepthLimit) return;
  for (const auto& item : menu->itemArray()) {
    // The identifier guards only the image; a submenu of such an item is still walked.
    if (item->identifier != "mail-flag-colour")
      if (auto colour = systemColourNamed(item->title)) {
        // Drawn each time it shows, so the system colour follows the appearance.
        item->image = std::make_shared<host::gfx::Image>(
            host::gfx::Image::drawnByHandler({10, 10}, [colour = *colour](const host::gfx::Rect& bounds) {
              auto* context = host::gfx::GraphicsContext::current();
              if (!context) return false;
              // Insetting the 10 by 10 image by 1 on each side leaves a dot 8 across.
              context->fillPath(host::gfx::Path::ellipse(bounds.insetBy(1, 1)), colour);
              return true;
            }));
      }
    if (item->hasSubmenu()) decorate(item->submenu(), depth + 1);
  }
}

}  // namespace

std::optional<host::gfx::Color> systemColourNamed(const std::string& name) {
  auto text = icu::UnicodeString::fromUTF8(name);
  // The root locale makes the match independent of the user's language.
  text.toLower(icu::Locale::getRoot());
  std::string lower;
  text.toUTF8String(lower);
  using host::gfx::Color;
  if (lower == "red") return Color::systemRed();
  if (lower == "orange") return Color::systemOrange();
  if (lower == "yellow") return Color::systemYellow();
  if (lower == "green") return Color::systemGreen();
  if (lower == "blue") return Color::systemBlue();
  if (lower == "purple") return Color::systemPurple();
  if (lower == "gray" || lower == "grey") return Color::systemGray();
  return std::nullopt;
}

void decorateColourItems(const std::shared_ptr<host::ui::Menu>& menu) { decorate(menu, 0); }

}  // namespace velmora

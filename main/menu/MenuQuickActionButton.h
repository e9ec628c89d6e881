#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/gfx/Color.h"
#include "host/gfx/Image.h"
#include "host/ui/LayoutConstraint.h"
#include "main/menu/MenuHoverTooltipButton.h"
#include "main/menu/MenuSymbolImageView.h"

namespace velmora {

// The symbol button of the quick actions and desktop rows: a symbol (or the drawn undo and redo
// glyphs, or an image from a provider) tinted by its state, hover and appearance, with an
// Option-click hook and hooks around a plain left click. Made with std::make_shared. Main thread
// only.
class MenuQuickActionButton : public MenuHoverTooltipButton {
 public:
  explicit MenuQuickActionButton(host::gfx::Rect frame = {});

  // Answers true when it handled the Option-click, which then does nothing else.
  std::function<bool()> onOptionClick;
  std::function<void()> beforeLeftAction;
  std::function<void()> afterLeftAction;
  // Installed by the row builders for the menu's state refresh; the button never calls it.
  std::function<void()> refreshState;
  const std::shared_ptr<MenuSymbolImageView> symbolView;
  bool finderArtwork = false;
  std::shared_ptr<host::ui::LayoutConstraint> symbolWidth;
  std::shared_ptr<host::ui::LayoutConstraint> symbolHeight;
  std::shared_ptr<host::ui::LayoutConstraint> symbolCentreY;
  std::shared_ptr<host::ui::LayoutConstraint> symbolCentreX;
  std::string symbolName;
  std::string symbolTitle;
  std::string symbolFallback;
  bool symbolHovered = false;
  bool configured = false;
  std::function<std::shared_ptr<host::gfx::Image>(const host::gfx::Color& tint)> compositeImageProvider;

  // Sets the symbol, its accessibility description and the text shown when the system has no such
  // symbol; the first call also places the symbol view, sized for that symbol. Then restyles.
  void configureSymbol(const std::string& name, const std::string& title, const std::string& fallback);
  // An image made for the tint replaces the symbol view from now on.
  void setCompositeImageProvider(
      std::function<std::shared_ptr<host::gfx::Image>(const host::gfx::Color& tint)> provider);
  // Redraws the symbol for the current state, hover and appearance; nothing before the first
  // configuration.
  void applySymbolStyle();
  // Added to 16 for the symbol's point size.
  double symbolSizeAdjustment() const;
  // The tint for the current state and hover in an appearance.
  host::gfx::Color tintColour(host::ui::AppearanceName appearance) const;

  void viewDidMoveToWindow() override;
  void viewDidChangeEffectiveAppearance() override;
  void mouseEntered(const host::ui::Event& event) override;
  void mouseExited(const host::ui::Event& event) override;
  void mouseMoved(const host::ui::Event& event) override;
  void mouseDown(const host::ui::Event& event) override;
};

}  // namespace velmora

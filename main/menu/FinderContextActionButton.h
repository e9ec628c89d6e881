#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/gfx/Color.h"
#include "host/ui/LayoutConstraint.h"
#include "main/menu/MenuHoverTooltipButton.h"
#include "main/menu/MenuSymbolImageView.h"

namespace velmora {

// A symbol button of the Finder context row; its tool tip names its command ("Move to Trash" and the
// rest) and is the symbol's description too. Its symbol is tinted by state, hover and appearance.
// Whoever shows the row may follow the pointer entering (true) and leaving (false) it. Made with
// std::make_shared, best through `makeFinderContextActionButton`. Main thread only.
class FinderContextActionButton : public MenuHoverTooltipButton {
 public:
  FinderContextActionButton(std::string symbol, std::string tip, host::gfx::Rect frame = {});

  const std::string symbolName;
  const std::string symbolToolTip;
  const std::shared_ptr<MenuSymbolImageView> symbolView;
  bool symbolHovered = false;
  // The symbol's horizontal centre relative to the button; its constant is the symbol's offset.
  std::shared_ptr<host::ui::LayoutConstraint> symbolCentreX;
  std::function<void(bool inside)> onPointerHoverChanged;

  // Draws the symbol anew in the tint of the button's state, hover and appearance (the window's,
  // else its own).
  void restyle();
  host::gfx::Color tintColour(host::ui::AppearanceName appearance) const;

  void viewDidMoveToWindow() override;
  void viewDidChangeEffectiveAppearance() override;
  void mouseEntered(const host::ui::Event& event) override;
  void mouseExited(const host::ui::Event& event) override;
};

// The one way the row makes its buttons: a toolbar-style button without border, 28 × 26 points by
// constraints, whose symbol view is centred (the erase and eject symbols a little off centre) and
// drawn once; pressing it sends "invoke:" to the target.
std::shared_ptr<FinderContextActionButton> makeFinderContextActionButton(
    const std::string& symbolName, const std::string& toolTip, const std::weak_ptr<host::ui::ActionTarget>& target);

}  // namespace velmora

#pragma once

#include <memory>
#include <string>

#include "host/gfx/Color.h"
#include "host/ui/Control.h"
#include "host/ui/ImageView.h"

namespace velmora {

// The icon of a customisation icon button: clicks go through it to the button below. Main thread
// only.
class SettingsSymbolImageView : public host::ui::ImageView {
 public:
  using ImageView::ImageView;
  std::shared_ptr<host::ui::View> hitTest(host::gfx::Point pointInSuperview) override;
};

// The settings window's button for one menu button that can be hidden: its symbol, coloured by
// whether that button is shown in the menu, by hover and by appearance. Whoever makes it sets the
// symbol and the state, places `icon` in it and calls `configure`. Made with std::make_shared.
// Main thread only.
class CustomisationIconButton : public host::ui::Button {
 public:
  explicit CustomisationIconButton(host::gfx::Rect frame = {});

  std::string symbolName;
  std::string symbolTitle;  // the symbol's accessibility description
  bool isShownInMenu = true;
  bool hovering = false;
  std::shared_ptr<host::ui::TrackingArea> trackingAreaRef;
  const std::shared_ptr<SettingsSymbolImageView> icon;

  // Gives the icon the symbol for the state, hover and appearance (of the window when there is one):
  // grey for a hidden menu button, otherwise a blue that turns navy (white when dark) under the
  // pointer; no image when the system has no such symbol.
  void configure();
  // The colour `configure` gives the symbol in an appearance.
  host::gfx::Color symbolColour(host::ui::AppearanceName appearance) const;
  // The symbol's point size: 15, 19 or 17 points, by symbol.
  double symbolPointSize() const;

  void updateTrackingAreas() override;
  void mouseEntered(const host::ui::Event& event) override;
  void mouseExited(const host::ui::Event& event) override;
  void viewDidMoveToWindow() override;
  void viewDidChangeEffectiveAppearance() override;
};

}  // namespace velmora

#pragma once

#include <memory>

#include "host/ui/Control.h"
#include "host/ui/View.h"

namespace velmora {

// A push button of the menu's rows that shows its tool tip in the shared hover tool-tip panel after
// the pointer has rested on it, and hides it when the pointer leaves, on any press and when the
// button leaves its window. Main thread only.
class MenuHoverTooltipButton : public host::ui::Button {
 public:
  using Button::Button;

  std::shared_ptr<host::ui::TrackingArea> hoverTrackingArea;

  void updateTrackingAreas() override;
  void mouseEntered(const host::ui::Event& event) override;
  void mouseExited(const host::ui::Event& event) override;
  void mouseDown(const host::ui::Event& event) override;
  void rightMouseDown(const host::ui::Event& event) override;
  void otherMouseDown(const host::ui::Event& event) override;
  void viewDidMoveToWindow() override;
};

}  // namespace velmora

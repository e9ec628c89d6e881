#pragma once

#include <memory>
#include <string>

#include "host/core/RunLoop.h"
#include "host/ui/View.h"
#include "host/ui/Window.h"

namespace velmora {

// Shows one hover tool tip at a time for the menu's buttons, in a panel of its own below (or above)
// the button, after a short delay. One shared instance per process. Main thread only.
class MenuHoverTooltipController : public std::enable_shared_from_this<MenuHoverTooltipController> {
 public:
  static std::shared_ptr<MenuHoverTooltipController> shared();

  static constexpr double showDelay = 0.45;

  std::shared_ptr<host::ui::Panel> tooltipPanel;
  std::shared_ptr<host::core::WorkItem> pendingShow;

  // Hides what is shown or pending; then, for a non-empty text, shows it beside the view after the
  // delay, unless the controller or the view has gone by then.
  void schedule(const std::string& text, const std::shared_ptr<host::ui::View>& view);
  void hide();
  // Shows the text beside the view now, when the view is in a window.
  void showPanel(const std::string& text, const std::shared_ptr<host::ui::View>& view);
};

}  // namespace velmora

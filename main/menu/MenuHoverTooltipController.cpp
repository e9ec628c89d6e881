/*
 * Keeps at most one tool tip panel and one delayed request for it. A call to schedule clears both,
 * then queues a work item on the main queue, and that item calls showPanel once the delay has
 * passed. showPanel measures the text, builds a borderless-looking panel around it and places it
 * by the view's rectangle on screen. Both ways in go through hide, so a new tip replaces the old
 * one.
 */
#include "main/menu/MenuHoverTooltipController.h"

#include <algorithm>
#include <cmath>

#include "host/core/DispatchQueue.h"
#include "host/core/ProcessGlobals.h"
#include "host/gfx/Font.h"
#include "host/ui/Screen.h"
#include "host/ui/TextField.h"
#include "main/menu/PersistentMenu.h"

namespace velmora {

using host::gfx::Rect;

std::shared_ptr<MenuHoverTooltipController> MenuHoverTooltipController::shared() {
  return host::core::ProcessGlobals::shared<MenuHoverTooltipController>(
      [] { return std::make_shared<MenuHoverTooltipController>(); });
}

void MenuHoverTooltipController::schedule(const std::string& text, const std::shared_ptr<host::ui::View>& view) {
  // Hiding comes before the empty check, so scheduling an empty text is also a way to take the
  // current tip away.
  hide();
  if (text.empty()) return;
  std::weak_ptr<MenuHoverTooltipController> weakSelf = shared_from_this();
  std::weak_ptr<host::ui::View> weakView = view;
  // The item holds the controller and the view weakly, so a waiting tip keeps neither alive; the
  // text is copied because the caller's string may be gone by then.
  pendingShow = host::core::WorkItem::make([weakSelf, weakView, text] {
    auto self = weakSelf.lock();
    auto shownFor = weakView.lock();
    if (self && shownFor) self->showPanel(text, shownFor);
  });
  host::core::DispatchQueue::main().asyncAfter(showDelay, pendingShow);
}

void MenuHoverTooltipController::hide() {
  if (pendingShow) pendingShow->cancel();
  pendingShow.reset();
  // The panel is moved out first, so the field is already empty while the panel closes.
  if (auto panel = std::move(tooltipPanel)) {
    tooltipPanel.reset();
    panel->orderOut();
    panel->close();
  }
}

void MenuHoverTooltipController::showPanel(const std::string& text, const std::shared_ptr<host::ui::View>& view) {
  auto window = view ? view->window() : nullptr;
  // A view outside a window returns before hide, leaving the current tip as it was.
  if (!window) return;
  hide();

  auto label = host::ui::TextField::labelWithString(text);
  label->font = host::gfx::Font::systemFont(12, host::gfx::FontWeight::regular);
  label->textColor = host::gfx::Color::labelColor();
  label->style = {host::gfx::TextAlignment::center, host::gfx::LineBreakMode::clipping};
  const auto intrinsic = label->intrinsicContentSize();
  const double w = std::ceil(intrinsic.width), h = std::ceil(intrinsic.height);
  // The padding is 8 on each side and 5 above and below, which the label's origin of (8, 5) relies
  // on. A text of 40.3 by 14.2 rounds up to 41 by 15 and gives a panel of 57 by 25.
  const double panelWidth = w + 16, panelHeight = h + 10;

  auto content = std::make_shared<host::ui::VisualEffectView>(Rect{{0, 0}, {panelWidth, panelHeight}});
  content->material = host::ui::VisualEffectMaterial::menu;
  content->blendingMode = host::ui::VisualEffectBlendingMode::behindWindow;
  content->state = host::ui::VisualEffectState::active;
  content->wantsLayer = true;
  content->layer.cornerRadius = 5;
  content->layer.masksToBounds = true;
  label->setFrame({{8, 5}, {w, h}});
  content->addSubview(label);

  auto panel = std::make_shared<host::ui::Panel>(Rect{{0, 0}, {panelWidth, panelHeight}},
                                                 host::ui::WindowStyleMask::nonactivatingPanel,
                                                 host::ui::BackingStoreType::buffered, false);
  applyFloatingMenuPanelStyle(*panel);
  panel->ignoresMouseEvents = true;
  panel->setContentView(content);

  const Rect r = window->convertRectToScreen(view->convertRectToView(view->bounds(), nullptr));
  double x = r.midX() - panelWidth / 2;
  double y = r.minY() - panelHeight - 6;
  auto screen = window->screen();
  if (!screen) screen = host::ui::Screen::main();
  if (screen) {
    const auto visible = screen->visibleFrame;
    // Screen y grows upwards, so the tip starts 6 below the view. With the view's bottom at 100
    // and a height of 25, y is 69; if the visible area starts at 70, 69 is under 73 and the tip
    // goes above instead.
    if (y < visible.minY() + 3) y = r.maxY() + 6;
    x = std::max(x, visible.minX() + 4);
    // The right edge is applied last, so it wins when the panel is too wide for both margins.
    x = std::min(x, visible.maxX() - panelWidth - 4);
  }
  panel->setFrame({{x, y}, {panelWidth, panelHeight}}, true);
  panel->orderFrontRegardless();
  tooltipPanel = panel;
}

}  // namespace velmora

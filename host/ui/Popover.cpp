#include "host/ui/Popover.h"

#include <algorithm>

#include "host/core/ProcessGlobals.h"
#include "host/ui/Window.h"

namespace host::ui {
namespace {

// How far the content lies from the positioning rectangle, where the platform draws its arrow.
constexpr double kArrowGap = 12;

// A popover's own window: borderless, it may become key, and it hands on the click that makes it
// key, so a popover's controls answer their first click. It paints the popover's background behind
// the content, as the platform's popover does whatever its content draws.
class PopoverWindow : public Window {
 public:
  explicit PopoverWindow(gfx::Rect frame)
      : Window(frame, WindowStyleMask::borderless, BackingStoreType::buffered, false) {
    releasedWhenClosed = false;
  }
  bool canBecomeKeyWindow() const override { return true; }

 protected:
  bool handsOnActivatingClick() const override { return true; }
};

struct ShownPopovers {
  std::vector<std::shared_ptr<Popover>> list;  // the one shown first first
};

ShownPopovers& shown() { return core::ProcessGlobals::state<ShownPopovers>(); }

std::optional<Screen> screenHolding(gfx::Point point) {
  for (const auto& screen : Screen::screens())
    if (screen.frame.contains(point)) return screen;
  return Screen::main();
}

}  // namespace

std::optional<PopoverPlacement> placePopover(gfx::Rect rectOnScreen, gfx::Size size, RectEdge preferredEdge,
                                             const Screen& screen) {
  if (preferredEdge != RectEdge::maxX && preferredEdge != RectEdge::minX) return std::nullopt;
  const auto visible = screen.visibleFrame;
  double y = rectOnScreen.midY() - size.height / 2;
  y = std::min(std::max(y, visible.minY()), visible.maxY() - size.height);
  auto xFor = [&](RectEdge edge) {
    return edge == RectEdge::maxX ? rectOnScreen.maxX() + kArrowGap : rectOnScreen.minX() - kArrowGap - size.width;
  };
  RectEdge edge = preferredEdge;
  double x = xFor(edge);
  const bool crosses = edge == RectEdge::maxX ? x + size.width > screen.frame.maxX() : x < screen.frame.minX();
  if (crosses) {
    edge = edge == RectEdge::maxX ? RectEdge::minX : RectEdge::maxX;
    x = xFor(edge);
  }
  return PopoverPlacement{{{x, y}, size}, edge};
}

Popover::~Popover() = default;

gfx::Size Popover::contentSize() {
  if (!contentViewController) return {};
  const auto preferred = contentViewController->preferredContentSize;
  if (preferred.width > 0 || preferred.height > 0) return preferred;
  return contentViewController->view()->frame().size;
}

void Popover::showRelativeToRect(gfx::Rect positioningRect, const std::shared_ptr<View>& positioningView,
                                 RectEdge preferredEdge) {
  if (!contentViewController || !positioningView) return;
  auto owner = positioningView->window();
  if (!owner) return;
  const auto rectOnScreen = owner->convertRectToScreen(positioningView->convertRectToView(positioningRect, nullptr));
  const auto screen = screenHolding({rectOnScreen.midX(), rectOnScreen.midY()});
  if (!screen) return;
  auto view = contentViewController->view();
  const auto placement = placePopover(rectOnScreen, contentSize(), preferredEdge, *screen);
  if (!placement) return;
  if (!window_)
    window_ = std::make_shared<PopoverWindow>(placement->frame);
  else
    window_->setFrame(placement->frame, true);
  if (window_->contentView() != view) window_->setContentView(view);
  window_->level = owner->level;
  window_->orderFrontRegardless();
  window_->makeKeyWindow();
  view->layoutSubtreeIfNeeded();
  edge_ = placement->edge;
  if (shown_) return;
  shown_ = true;
  shown().list.push_back(std::static_pointer_cast<Popover>(shared_from_this()));
  contentViewController->viewDidAppear();
}

void Popover::close() {
  if (!shown_) return;
  // The list may hold the last reference; the popover must outlive this call.
  auto self = std::static_pointer_cast<Popover>(shared_from_this());
  shown_ = false;
  if (window_) window_->orderOut();
  std::erase(shown().list, self);
  if (contentViewController) contentViewController->viewDidDisappear();
}

std::vector<std::shared_ptr<Popover>> Popover::shownPopovers() { return shown().list; }

void closeTransientPopoversForMouseDown(const std::shared_ptr<Window>& pressedWindow) {
  for (const auto& popover : Popover::shownPopovers())
    if (popover->behavior == PopoverBehavior::transient && popover->isShown() && popover->window() != pressedWindow)
      popover->close();
}

}  // namespace host::ui

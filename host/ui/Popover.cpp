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

}  // namespace

std::optional<PopoverPlacement> placePopover(gfx::Rect rectOnScreen, gfx::Size size, RectEdge preferredEdge,
                                             const Screen& screen, bool keepSide) {
  const auto visible = screen.visibleFrame;
  // Slides a frame's origin along one axis into the visible frame, where the frame fits in it.
  auto slid = [](double origin, double length, double low, double high) {
    if (length > high - low) return origin;
    return std::min(std::max(origin, low), high - length);
  };
  RectEdge edge = preferredEdge;
  if (edge == RectEdge::maxX || edge == RectEdge::minX) {
    double y = rectOnScreen.midY() - size.height / 2;
    y = std::min(std::max(y, visible.minY()), visible.maxY() - size.height);
    auto xFor = [&](RectEdge side) {
      return side == RectEdge::maxX ? rectOnScreen.maxX() + kArrowGap : rectOnScreen.minX() - kArrowGap - size.width;
    };
    auto crossesOn = [&](RectEdge side) {
      const double at = xFor(side);
      return side == RectEdge::maxX ? at + size.width > screen.frame.maxX() : at < screen.frame.minX();
    };
    const RectEdge other = edge == RectEdge::maxX ? RectEdge::minX : RectEdge::maxX;
    // Placed again, it keeps its side unless only the other side fits.
    if (crossesOn(edge) && (!keepSide || !crossesOn(other))) edge = other;
    const double x = slid(xFor(edge), size.width, visible.minX(), visible.maxX());
    return PopoverPlacement{{{x, y}, size}, edge};
  }
  double x = rectOnScreen.midX() - size.width / 2;
  x = std::max(std::min(x, visible.maxX() - size.width), visible.minX());
  auto yFor = [&](RectEdge side) {
    return side == RectEdge::minY ? rectOnScreen.minY() - kArrowGap - size.height : rectOnScreen.maxY() + kArrowGap;
  };
  auto crossesOn = [&](RectEdge side) {
    const double at = yFor(side);
    return side == RectEdge::minY ? at < visible.minY() : at + size.height > visible.maxY();
  };
  const double below = rectOnScreen.minY() - visible.minY();
  const double above = visible.maxY() - rectOnScreen.maxY();
  const RectEdge other = edge == RectEdge::minY ? RectEdge::maxY : RectEdge::minY;
  const bool otherHasMore = edge == RectEdge::minY ? above > below : below > above;
  if (crossesOn(edge) && (keepSide ? !crossesOn(other) : otherHasMore)) edge = other;
  const double y = slid(yFor(edge), size.height, visible.minY(), visible.maxY());
  return PopoverPlacement{{{x, y}, size}, edge};
}

Popover::~Popover() = default;

gfx::Size Popover::contentSize() {
  if (!contentViewController) return {};
  const auto preferred = contentViewController->preferredContentSize();
  if (preferred.width > 0 || preferred.height > 0) return preferred;
  return contentViewController->view()->frame().size;
}

bool Popover::place(RectEdge edge, bool keepSide) {
  // A positioning view still in a window gives the rectangle where it is now.
  if (auto view = positioningView_.lock())
    if (auto owner = view->window())
      rectOnScreen_ = owner->convertRectToScreen(view->convertRectToView(positioningRect_, nullptr));
  const auto screen = Screen::holding({rectOnScreen_.midX(), rectOnScreen_.midY()});
  if (!screen) return false;
  const auto placement = placePopover(rectOnScreen_, contentSize(), edge, *screen, keepSide);
  if (!placement) return false;
  if (!window_)
    window_ = std::make_shared<PopoverWindow>(placement->frame);
  else
    window_->setFrame(placement->frame, true);
  edge_ = placement->edge;
  return true;
}

void Popover::showRelativeToRect(gfx::Rect positioningRect, const std::shared_ptr<View>& positioningView,
                                 RectEdge preferredEdge) {
  if (!contentViewController || !positioningView) return;
  auto owner = positioningView->window();
  if (!owner) return;
  positioningRect_ = positioningRect;
  positioningView_ = positioningView;
  auto view = contentViewController->view();
  if (!place(preferredEdge, false)) return;
  if (window_->contentView() != view) window_->setContentView(view);
  window_->level = owner->level;
  window_->orderFrontRegardless();
  window_->makeKeyWindow();
  view->layoutSubtreeIfNeeded();
  contentViewController->presenter_ = std::static_pointer_cast<Popover>(shared_from_this());
  if (shown_) return;
  shown_ = true;
  shown().list.push_back(std::static_pointer_cast<Popover>(shared_from_this()));
  contentViewController->viewDidAppear();
}

void Popover::contentSizeDidChange() {
  if (!shown_ || !window_ || !place(edge_, true)) return;
  if (contentViewController && window_->contentView()) window_->contentView()->layoutSubtreeIfNeeded();
}

void Popover::close() {
  if (!shown_) return;
  // The list may hold the last reference; the popover must outlive this call.
  auto self = std::static_pointer_cast<Popover>(shared_from_this());
  shown_ = false;
  if (window_) window_->orderOut();
  std::erase(shown().list, self);
  if (contentViewController) {
    if (contentViewController->presenter_.lock() == self) contentViewController->presenter_.reset();
    contentViewController->viewDidDisappear();
  }
  if (auto listener = delegate.lock()) listener->popoverDidClose(*this);
}

std::vector<std::shared_ptr<Popover>> Popover::shownPopovers() { return shown().list; }

void closeTransientPopoversForMouseDown(const std::shared_ptr<Window>& pressedWindow) {
  for (const auto& popover : Popover::shownPopovers())
    if (popover->behavior == PopoverBehavior::transient && popover->isShown() && popover->window() != pressedWindow)
      popover->close();
}

}  // namespace host::ui

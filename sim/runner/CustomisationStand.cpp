/*
 * Puts the customisation content in a window of the runner's own. The window is built once and
 * kept in the process's state, while each call gives its scroll view a new stack, hands that stack
 * to the shared model and has the model fill it. The model holds on to the stack it was given
 * last, so showing the stand redirects its content here.
 */
#include "sim/runner/CustomisationStand.h"

#include "host/core/ProcessGlobals.h"
#include "host/ui/Screen.h"
#include "host/ui/ScrollView.h"
#include "main/actions/MenuCustomisation.h"
#include "main/actions/TopAlignedCustomisationStackView.h"

namespace sim {
namespace {

constexpr host::gfx::Size kContentSize{480, 640};
constexpr double kMargin = 20;

struct CustomisationStandState {
  std::shared_ptr<host::ui::Window> window;
};

std::shared_ptr<host::ui::Window> makeWindow() {
  host::gfx::Rect content{{0, 0}, kContentSize};
  // With no main screen the content stays at the origin.
  if (auto screen = host::ui::Screen::main()) {
    const auto visible = screen->visibleFrame;
    // The title bar is counted so that the window as a whole is centred, not just its content.
    const double frameHeight = kContentSize.height + host::ui::Window::titleBarHeight;
    content.origin = {visible.midX() - kContentSize.width / 2, visible.midY() - frameHeight / 2};
  }
  auto window = std::make_shared<host::ui::Window>(
      content, host::ui::WindowStyleMask::titled | host::ui::WindowStyleMask::closable,
      host::ui::BackingStoreType::buffered, false);
  window->title = kCustomisationStandTitle;
  auto view = std::make_shared<host::ui::View>(host::gfx::Rect{{0, 0}, kContentSize});
  // The margins on both sides leave 440 by 600 points.
  auto scroll = std::make_shared<host::ui::ScrollView>(
      host::gfx::Rect{{kMargin, kMargin}, {kContentSize.width - 2 * kMargin, kContentSize.height - 2 * kMargin}});
  scroll->hasVerticalScroller = true;
  scroll->drawsBackground = false;
  view->addSubview(scroll);
  window->setContentView(view);
  return window;
}

}  // namespace

std::shared_ptr<host::ui::Window> showCustomisationStand() {
  auto& state = host::core::ProcessGlobals::state<CustomisationStandState>();
  if (!state.window) state.window = makeWindow();
  auto window = state.window;
  // This relies on makeWindow adding the scroll view as the first subview of the content; the cast
  // is unchecked, so the two must change together.
  auto scroll = std::static_pointer_cast<host::ui::ScrollView>(window->contentView()->subviews().front());

  auto stack = std::make_shared<velmora::TopAlignedCustomisationStackView>();
  stack->orientation = host::ui::LayoutOrientation::vertical;
  stack->alignment = host::ui::StackViewAlignment::leading;
  stack->spacing = 7;
  // The width comes from the constraint below, and constraints made from the stack's own frame
  // would compete with it.
  stack->translatesAutoresizingMaskIntoConstraints = false;
  scroll->setDocumentView(stack);
  // As wide as the scroll view, as the settings window's card keeps it: rows too wide are squeezed.
  host::ui::LayoutConstraint::make(stack, host::ui::LayoutAttribute::width, scroll, host::ui::LayoutAttribute::width, 0)
      ->setActive(true);

  auto model = velmora::MenuCustomisation::shared();
  // The stack must be in place before the rebuild, which fills whatever content the model then
  // has.
  model->content = stack;
  model->rebuildContent();

  window->orderFront();
  window->makeKeyWindow();
  return window;
}

}  // namespace sim

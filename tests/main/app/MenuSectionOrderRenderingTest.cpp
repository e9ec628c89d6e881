// Pictures of the layout editor while a card is dragged (its floating picture and the gap) and while
// it is switched off, light and dark, against their goldens.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/ui/Application.h"
#include "host/ui/ScreenRendering.h"
#include "host/ui/Window.h"
#include "main/app/MenuSectionOrderView.h"
#include "support/DesktopFixture.h"
#include "support/Goldens.h"

namespace menu_section_order_rendering_test {

using host::gfx::Rect;
using velmora::MenuSection;
using velmora::MenuSectionOrderView;

namespace {

// Both the drag and the switched-off pictures use this scale, so changing it changes the pixel
// size of all four goldens.
constexpr double kScale = 2;

class MenuSectionOrderRenderingTest : public testing_support::DesktopTest {
 protected:
  // The editor in a borderless window; the file and folder card is pressed and held, then dragged
  // 40 points down (the gap still where it started), and the picture is taken before the release.
  host::gfx::Bitmap renderDrag(bool dark) {
    // The appearance belongs to the shared application, so it is set on each run and not left to
    // whatever an earlier test chose.
    host::ui::Application::shared().setAppearance(dark ? host::ui::AppearanceName::darkAqua
                                                       : host::ui::AppearanceName::aqua);
    auto editor = MenuSectionOrderView::make(velmora::defaultMenuSectionOrder(), true, false);
    // Measured before the window exists, so that the window can be made exactly as tall as the
    // editor.
    const double height = editor->fittingSize().height;
    auto window = std::make_shared<host::ui::Window>(Rect{{200, 100}, {MenuSectionOrderView::width, height}},
                                                     host::ui::WindowStyleMask::borderless,
                                                     host::ui::BackingStoreType::buffered, false);
    window->setContentView(editor);
    window->orderFrontRegardless();
    // The cards need their final places before the centre of one is read as the press point below.
    editor->layoutSubtreeIfNeeded();

    std::shared_ptr<host::ui::View> card;
    for (const auto& view : editor->stack->arrangedSubviews())
      if (view->identifier == "fileFolderActions") card = view;
    const auto start = centreOf(*card);
    moveTo(start);
    std::optional<host::gfx::Bitmap> picture;
    auto& loop = host::core::RunLoop::main();
    // The loop runs these one at a time while the press is being tracked. The first waits 0.3 s,
    // longer than the 0.26 s a press may last before it turns into a drag, so the drag begins
    // before the pointer moves. The picture has to come before the release, which ends the drag
    // and takes the floating card and the gap away.
    std::vector<std::function<void()>> steps{
        [&] { loop.advance(0.3); },
        [&] {
          moveTo({start.x, start.y + 20});
        },
        [&] {
          moveTo({start.x, start.y + 40});
        },
        [&] { picture = host::ui::renderScreen(window->frame().insetBy(-12, -12), kScale); },
        [&] { sim::postMouseRelease(*desktop, sim::MouseButton::left); }};
    // The driver's copy of the steps cannot change its own captures, so the position lives behind
    // a shared pointer. The steps themselves refer to locals of this method, which is why the
    // driver is removed before returning.
    auto next = std::make_shared<std::size_t>(0);
    loop.setDriver([steps, next] {
      if (*next >= steps.size()) return false;
      steps[(*next)++]();
      return true;
    });
    // The steps above, release included, run inside this call, so the driver must be set before
    // it.
    sim::postMousePress(*desktop, sim::MouseButton::left, 0);
    loop.setDriver(nullptr);
    EXPECT_FALSE(editor->draggingSection);
    // If the picture step never ran, a bitmap of one pixel goes to the comparison and fails it
    // there, instead of an empty optional being read.
    return picture.value_or(host::gfx::Bitmap(1, 1));
  }
};

TEST_F(MenuSectionOrderRenderingTest, SwitchedOffLightAndDark) {
  for (const bool dark : {false, true}) {
    host::ui::Application::shared().setAppearance(dark ? host::ui::AppearanceName::darkAqua
                                                       : host::ui::AppearanceName::aqua);
    auto editor = MenuSectionOrderView::make(velmora::defaultMenuSectionOrder(), true, false);
    editor->isEditingEnabled = false;
    // The cards were built by make with editing still on, so they are rebuilt to take up the flag.
    editor->rebuildRows();
    auto window = std::make_shared<host::ui::Window>(
        Rect{{200, 100}, {MenuSectionOrderView::width, editor->fittingSize().height}},
        host::ui::WindowStyleMask::borderless, host::ui::BackingStoreType::buffered, false);
    window->setContentView(editor);
    window->orderFrontRegardless();
    // The negative inset widens the picture by 12 points on each side, so what is drawn just
    // around the window is compared too.
    testing_support::expectMatchesGolden(host::ui::renderScreen(window->frame().insetBy(-12, -12), kScale),
                                         dark ? "layout-editor-off-dark.png" : "layout-editor-off-light.png");
    // The next pass opens its window at the same place, and the picture is taken from the screen,
    // so the light window must be gone first.
    window->close();
  }
}

TEST_F(MenuSectionOrderRenderingTest, DragLight) {
  testing_support::expectMatchesGolden(renderDrag(false), "layout-editor-drag-light.png");
}
TEST_F(MenuSectionOrderRenderingTest, DragDark) {
  testing_support::expectMatchesGolden(renderDrag(true), "layout-editor-drag-dark.png");
}

}  // namespace

}  // namespace menu_section_order_rendering_test

// The layout editor in a window on the simulated desktop: its cards, clicks and drags with real
// pointer events, and the keys and callbacks that follow.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/defaults/Defaults.h"
#include "host/ui/Control.h"
#include "host/ui/Window.h"
#include "main/actions/MenuCustomisation.h"
#include "main/app/MenuSectionOrderView.h"
#include "main/menu/CustomisationIconButton.h"
#include "support/DesktopFixture.h"

using host::gfx::Point;
using host::gfx::Rect;
using host::ui::View;
using velmora::MenuSection;
using velmora::MenuSectionOrderView;

namespace {

class MenuSectionOrderViewTest : public testing_support::DesktopTest {
 protected:
  // The editor with the default order in a titled window that is key, laid out.
  void show(std::vector<MenuSection> order = velmora::defaultMenuSectionOrder()) {
    editor = MenuSectionOrderView::make(std::move(order), false, false);
    editor->onOrderChanged = [this](const std::vector<MenuSection>& o) { orders.push_back(o); };
    editor->onGroupChanged = [this](MenuSection s, bool on) { groups.emplace_back(s, on); };
    window = std::make_shared<host::ui::Window>(Rect{{200, 100}, {560, 760}}, host::ui::WindowStyleMask::titled,
                                                host::ui::BackingStoreType::buffered, false);
    auto content = std::make_shared<View>();
    window->setContentView(content);
    content->addSubview(editor);
    editor->translatesAutoresizingMaskIntoConstraints = true;
    editor->setFrame({{20, 20}, {MenuSectionOrderView::width, editor->fittingSize().height}});
    window->orderFrontRegardless();
    window->makeKeyWindow();
    content->layoutSubtreeIfNeeded();
  }

  std::shared_ptr<View> card(MenuSection section) const {
    for (const auto& view : editor->stack->arrangedSubviews())
      if (view->identifier == velmora::toString(section)) return view;
    return nullptr;
  }
  std::vector<std::string> cardIdentifiers() const {
    std::vector<std::string> ids;
    for (const auto& view : editor->stack->arrangedSubviews()) ids.push_back(view->identifier);
    return ids;
  }

  std::shared_ptr<MenuSectionOrderView> editor;
  std::shared_ptr<host::ui::Window> window;
  std::vector<std::vector<MenuSection>> orders;
  std::vector<std::pair<MenuSection, bool>> groups;
};

TEST_F(MenuSectionOrderViewTest, BuildsOneCardPerSectionInOrder) {
  show();
  EXPECT_EQ(cardIdentifiers(), (std::vector<std::string>{"quickActions", "fileFolderActions", "applicationMenus",
                                                         "quickTagsFlags", "customisedFolders", "desktopControls"}));
  EXPECT_DOUBLE_EQ(editor->frame().width(), 505);
  EXPECT_DOUBLE_EQ(editor->stack->frame().width(), 487);
  for (const auto& view : editor->stack->arrangedSubviews()) {
    EXPECT_DOUBLE_EQ(view->frame().width(), 487) << view->identifier;
    EXPECT_GT(view->frame().height(), 20) << view->identifier;
  }
}

}  // namespace

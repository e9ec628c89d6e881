// The settings window's icon buttons: their symbol's colour by state, hover and appearance, its
// size, and the tracking that follows the pointer.
#include <gtest/gtest.h>

#include "host/ui/Application.h"
#include "host/ui/Window.h"
#include "main/menu/CustomisationIconButton.h"
#include "support/DesktopFixture.h"

namespace customisation_icon_button_test {

using host::gfx::Color;
using host::gfx::Rect;
using host::ui::AppearanceName;
using velmora::CustomisationIconButton;

namespace {

class IconButtonTest : public testing_support::DesktopTest {
 protected:
  // A button of 36 × 36 points at the top left of a borderless window at the event point (100, 100),
  // with its icon centred in it as the layout editor places it.
  std::shared_ptr<CustomisationIconButton> showButton(const std::string& symbol, bool shown) {
    window = std::make_shared<host::ui::Window>(host::ui::frameworkRectFromEventRect({{100, 100}, {200, 100}}),
                                                host::ui::WindowStyleMask::borderless,
                                                host::ui::BackingStoreType::buffered, false);
    window->setContentView(std::make_shared<host::ui::View>());
    window->orderFront();
    auto button = std::make_shared<CustomisationIconButton>(Rect{{0, 64}, {36, 36}});
    button->isBordered = false;
    button->symbolName = symbol;
    button->symbolTitle = "Copy";
    button->isShownInMenu = shown;
    button->icon->setFrame({{6, 6}, {24, 24}});
    button->addSubview(button->icon);
    window->contentView()->addSubview(button);
    button->configure();
    return button;
  }

  std::shared_ptr<host::ui::Window> window;
};

const Color kBlue = Color::rgb(0, 92 / 255.0, 201 / 255.0);
const Color kNavy = Color::rgb(8 / 255.0, 37 / 255.0, 77 / 255.0);

TEST(CustomisationIconButton, ColourFollowsStateHoverAndAppearance) {
  struct Case {
    bool shown, hovering;
    AppearanceName appearance;
    Color colour;
  };
  const Case cases[] = {
      {true, false, AppearanceName::aqua, kBlue},
      {true, false, AppearanceName::darkAqua, Color::systemBlue()},
      {true, true, AppearanceName::aqua, kNavy},
      {true, true, AppearanceName::darkAqua, Color::rgb(1, 1, 1)},
      {false, false, AppearanceName::aqua, Color::systemGray()},
      {false, true, AppearanceName::aqua, Color::systemGray()},
      {false, true, AppearanceName::darkAqua, Color::systemGray()},
  };
  CustomisationIconButton button;
  for (const auto& c : cases) {
    button.isShownInMenu = c.shown;
    button.hovering = c.hovering;
    EXPECT_EQ(button.symbolColour(c.appearance), c.colour) << c.shown << c.hovering;
  }
}

TEST(CustomisationIconButton, SymbolsTakeTheirSizeAndThePaletteOfTheirColour) {
  const std::pair<const char*, double> sizes[] = {
      {"doc.on.doc", 15}, {"clipboard", 15}, {"folder.badge.plus", 19}, {"camera", 19}, {"scissors", 17}};
  for (const auto& [symbol, size] : sizes) {
    auto button = std::make_shared<CustomisationIconButton>();
    button->symbolName = symbol;
    button->symbolTitle = "Title";
    button->configure();
    ASSERT_TRUE(button->icon->image) << symbol;
    const auto& image = *button->icon->image;
    EXPECT_EQ(image.symbolConfiguration,
              (host::gfx::SymbolConfiguration{size, host::gfx::FontWeight::medium, {kBlue, kBlue, kBlue}}))
        << symbol;
    EXPECT_FALSE(image.isTemplate);
    EXPECT_EQ(image.accessibilityDescription, "Title");
  }

  // The undo and redo arrows are drawn in the colour; a symbol the system lacks shows nothing.
  auto redo = std::make_shared<CustomisationIconButton>();
  redo->symbolName = "arrow.uturn.forward";
  redo->isShownInMenu = false;
  redo->configure();
  ASSERT_TRUE(redo->icon->image);
  EXPECT_FALSE(redo->icon->image->isTemplate);
  ASSERT_FALSE(redo->icon->image->drawing.empty());
  EXPECT_EQ(redo->icon->image->drawing[0].color, Color::systemGray());
  redo->symbolName = "no.such.symbol";
  redo->configure();
  EXPECT_FALSE(redo->icon->image);
}

TEST_F(IconButtonTest, HoverAndAppearanceRecolourItAndClicksGoThroughTheIcon) {
  auto button = showButton("doc.on.doc", true);
  ASSERT_EQ(button->trackingAreas().size(), 1u);
  EXPECT_EQ(button->trackingAreas()[0], button->trackingAreaRef);
  EXPECT_EQ(button->trackingAreaRef->options(), 0x281u);
  EXPECT_EQ(button->trackingAreaRef->owner(), button);
  button->updateTrackingAreas();
  EXPECT_EQ(button->trackingAreas().size(), 1u);  // replaced, not added

  auto colour = [&] { return button->icon->image->symbolConfiguration->paletteColors.at(0); };
  moveTo(centreOf(*button));
  EXPECT_TRUE(button->hovering);
  EXPECT_EQ(colour(), kNavy);
  moveTo({250, 150});
  EXPECT_FALSE(button->hovering);
  EXPECT_EQ(colour(), kBlue);

  // In a window the window's appearance counts, not the button's own; a change reaches it.
  button->setAppearance(AppearanceName::darkAqua);
  EXPECT_EQ(colour(), kBlue);
  button->setAppearance(std::nullopt);
  host::ui::Application::shared().setAppearance(AppearanceName::darkAqua);
  EXPECT_EQ(colour(), Color::systemBlue());
  button->removeFromSuperview();
  button->setAppearance(AppearanceName::aqua);
  EXPECT_EQ(colour(), kBlue);  // out of the window, its own

  // A point over the icon hits the button.
  auto other = showButton("camera", false);
  EXPECT_EQ(other->hitTest({18, 82}), other);
}

}  // namespace

}  // namespace customisation_icon_button_test

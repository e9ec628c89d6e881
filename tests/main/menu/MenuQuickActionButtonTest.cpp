/*
 * Checks a quick action button's symbol, meaning its size, place and tint and the images that can
 * replace it, and the order of callbacks around a click. The plain tests use a button without a
 * window, run layout or applySymbolStyle where a changed value has to take effect, and read the
 * symbol view's frame and image. The press tests put a button in a key window on the simulated
 * desktop and gather hook and action calls in one log. Styling depends on an earlier
 * configureSymbol, which installs the symbol view and its constraints.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/ui/Window.h"
#include "main/menu/MenuQuickActionButton.h"
#include "main/menu/MenuSymbolArtwork.h"
#include "support/DesktopFixture.h"
#include "support/Drawing.h"

namespace menu_quick_action_button_test {

using host::gfx::Color;
using host::gfx::Rect;
using host::ui::AppearanceName;
using velmora::MenuQuickActionButton;

namespace {

std::shared_ptr<MenuQuickActionButton> configured(const std::string& symbol, bool enabled = true) {
  auto button = std::make_shared<MenuQuickActionButton>(Rect{{0, 0}, {28, 28}});
  // The enabled state is set first, so the tint chosen during configuration already fits it.
  button->setEnabled(enabled);
  button->configureSymbol(symbol, "Tip", "?");
  return button;
}

TEST(MenuQuickActionButton, SymbolViewIsSizedAndCentredForItsSymbolOnce) {
  struct Case {
    const char* symbol;
    Rect symbolFrame;  // in the 28 × 28 button, origin bottom left
  };
  // A centred side of 18 leaves (28 − 18) / 2 = 5 points around it, 22 leaves 3 and 20 leaves 4.
  const Case cases[] = {
      {"doc.on.doc", {{5, 5}, {18, 18}}},
      {"clipboard", {{5, 5}, {18, 18}}},
      {"folder.badge.plus", {{3, 3}, {22, 22}}},
      {"camera", {{3, 3}, {22, 22}}},
      {"scissors", {{4, 4}, {20, 20}}},
      // Half a point below the centre.
      {"arrow.uturn.backward", {{4, 3.5}, {20, 20}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    auto button = configured(c.symbol);
    // Constraints place the symbol, so layout has to run before its frame is read.
    button->layoutSubtreeIfNeeded();
    EXPECT_EQ(button->symbolView->frame(), c.symbolFrame);
    EXPECT_EQ(button->symbolView->superview(), button);
    EXPECT_EQ(button->imagePosition, host::ui::ImagePosition::noImage);
  }
  // A later configuration changes the texts and keeps the first sizes.
  auto button = configured("doc.on.doc");
  // A camera configured first would get 22 points. Here the 18 of doc.on.doc stay, and the single
  // subview shows that no second symbol view was added.
  button->configureSymbol("camera", "Screenshot Window", "\u25c9");
  button->layoutSubtreeIfNeeded();
  EXPECT_EQ(button->symbolView->frame(), (Rect{{5, 5}, {18, 18}}));
  EXPECT_EQ(button->symbolTitle, "Screenshot Window");
  EXPECT_EQ(button->symbolView->image->accessibilityDescription, "Screenshot Window");
  EXPECT_EQ(button->subviews().size(), 1u);
}

TEST(MenuQuickActionButton, ConstantsChangedFromOutsideMoveTheSymbol) {
  auto button = configured("eye");
  button->symbolWidth->constant = 21.64;
  button->symbolCentreY->constant = 1.5;
  button->layoutSubtreeIfNeeded();
  // A positive constant lowers the centre: 14 − 1.5 = 12.5, less half the untouched height of 20,
  // gives a bottom of 2.5. The left edge is 14 − 10.82 = 3.18.
  EXPECT_EQ(button->symbolView->frame(), (Rect{{14 - 21.64 / 2, 12.5 - 10}, {21.64, 20}}));
}

TEST(MenuQuickActionButton, TintFollowsStateHoverAndAppearance) {
  struct Case {
    bool enabled;
    bool hovered;
    AppearanceName appearance;
    Color tint;
  };
  // Hover changes the colour of an enabled button, while a disabled one keeps a grey that depends
  // on the appearance alone.
  const Case cases[] = {
      {true, false, AppearanceName::aqua, Color::rgb(0, 92 / 255.0, 201 / 255.0)},
      {true, true, AppearanceName::aqua, Color::rgb(8 / 255.0, 37 / 255.0, 77 / 255.0)},
      {true, false, AppearanceName::darkAqua, Color::systemBlue()},
      {true, true, AppearanceName::darkAqua, Color::rgb(1, 1, 1)},
      {false, false, AppearanceName::aqua, Color::calibratedWhite(0.46, 1)},
      {false, true, AppearanceName::aqua, Color::calibratedWhite(0.46, 1)},
      {false, false, AppearanceName::darkAqua, Color::calibratedWhite(0.58, 1)},
      {false, true, AppearanceName::darkAqua, Color::calibratedWhite(0.58, 1)},
  };
  for (const auto& c : cases) {
    auto button = configured("scissors", c.enabled);
    button->setAppearance(c.appearance);
    button->symbolHovered = c.hovered;
    // Styling reads the enabled state, the hover flag and the appearance, so it runs after all
    // three are set.
    button->applySymbolStyle();
    SCOPED_TRACE(testing_support::colourName(c.tint));
    const auto& image = *button->symbolView->image;
    ASSERT_TRUE(image.symbolConfiguration);
    EXPECT_EQ(image.symbolConfiguration->paletteColors, (std::vector<Color>{c.tint, c.tint, c.tint}));
    EXPECT_EQ(image.symbolConfiguration->weight, host::gfx::FontWeight::medium);
    EXPECT_FALSE(image.isTemplate);
    EXPECT_TRUE(button->wantsLayer);
  }
}

TEST(MenuQuickActionButton, PointSizeIsSixteenPlusTheAdjustmentOfItsSymbol) {
  struct Case {
    const char* symbol;
    double normal;
    double finder;
  };
  // For example, clipboard is drawn at 16 − 2 = 14 points normally, and with finderArtwork set its
  // adjustment becomes −1.
  const Case cases[] = {{"doc.on.doc", -2, -2}, {"clipboard", -2, -1},   {"folder.badge.plus", 2, 2.5},
                        {"camera", 2, 2},       {"square.dashed", 0, 1}, {"eye", 0, 1.64},
                        {"trash", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    auto button = configured(c.symbol);
    EXPECT_EQ(button->symbolSizeAdjustment(), c.normal);
    EXPECT_EQ(button->symbolView->image->symbolConfiguration->pointSize, 16 + c.normal);
    button->finderArtwork = true;
    EXPECT_EQ(button->symbolSizeAdjustment(), c.finder);
  }
}

TEST(MenuQuickActionButton, UndoAndRedoAreDrawnGlyphsAndUnknownSymbolsShowTheirFallback) {
  for (const char* symbol : {"arrow.uturn.backward", "arrow.uturn.forward"}) {
    auto button = configured(symbol);
    const auto& image = *button->symbolView->image;
    EXPECT_FALSE(image.isSymbol);
    EXPECT_EQ(image, velmora::makeUndoRedoGlyphImage(std::string(symbol) == "arrow.uturn.forward",
                                                     Color::rgb(0, 92 / 255.0, 201 / 255.0)));
    EXPECT_FALSE(button->symbolView->isHidden());
  }
  auto unknown = configured("no.such.symbol");
  // The last argument of configureSymbol becomes the title when the symbol is not found, and the
  // symbol view is hidden without an image.
  EXPECT_EQ(unknown->title, "?");
  EXPECT_TRUE(unknown->symbolView->isHidden());
  EXPECT_FALSE(unknown->symbolView->image);
}

TEST(MenuQuickActionButton, CompositeImageReplacesTheSymbolAndFollowsTheTint) {
  auto button = configured("photo");
  std::vector<Color> asked;
  // The provider is asked as soon as it is set and receives the current tint. Its picture becomes
  // the button's own image, while the symbol view gives up its image and is hidden.
  button->setCompositeImageProvider([&](const Color& tint) {
    asked.push_back(tint);
    return std::make_shared<host::gfx::Image>(host::gfx::Image::named("composite"));
  });
  EXPECT_TRUE(button->symbolView->isHidden());
  EXPECT_FALSE(button->symbolView->image);
  ASSERT_TRUE(button->image);
  EXPECT_EQ(button->image->name, "composite");
  EXPECT_EQ(button->imagePosition, host::ui::ImagePosition::imageOnly);
  button->setEnabled(false);
  button->applySymbolStyle();
  EXPECT_EQ(asked.back(), Color::calibratedWhite(0.46, 1));
  button->setCompositeImageProvider([](const Color&) { return std::shared_ptr<host::gfx::Image>(); });
  EXPECT_FALSE(button->image);
}

TEST(MenuQuickActionButton, NothingIsStyledBeforeTheFirstConfiguration) {
  auto button = std::make_shared<MenuQuickActionButton>(Rect{{0, 0}, {28, 28}});
  // Before configuration there are no constraints and the symbol view is not in the button, so
  // this call has to leave things as they are and request no layer.
  button->applySymbolStyle();
  EXPECT_FALSE(button->wantsLayer);
  EXPECT_FALSE(button->symbolView->superview());
  EXPECT_FALSE(button->symbolWidth);
}

TEST(MenuSymbolImageView, LiftDrawsTheImageOnceThatMuchHigherAndClicksPassThrough) {
  auto button = configured("scissors");
  button->layoutSubtreeIfNeeded();
  auto& view = *button->symbolView;
  EXPECT_EQ(testing_support::drawn(view), std::vector<std::string>{"image scissors 0,0 20x20"});
  // The lift moves the drawn rectangle up from y 0 to 0.5 and leaves its size alone.
  view.artworkLift = 0.5;
  EXPECT_EQ(testing_support::drawn(view), std::vector<std::string>{"image scissors 0,0.5 20x20"});
  // The point lies inside the symbol's frame, which runs from 4 to 24, yet the hit is the button,
  // so a press on the symbol still reaches it.
  EXPECT_EQ(button->hitTest({14, 14}), button);
}

TEST(SymbolTint, ColoursAndUndoRedoGlyph) {
  const auto blue = Color::systemBlue();
  // In the dark appearance the given colour comes back unchanged and the three components are
  // ignored; in the light one the components make the colour.
  EXPECT_EQ(velmora::symbolTintColour(AppearanceName::darkAqua, blue, 0.1, 0.2, 0.3), blue);
  EXPECT_EQ(velmora::symbolTintColour(AppearanceName::aqua, blue, 0.1, 0.2, 0.3), Color::rgb(0.1, 0.2, 0.3, 1));
  EXPECT_EQ(velmora::disabledSymbolTintColour(AppearanceName::darkAqua), Color::calibratedWhite(0.58, 1));
  EXPECT_EQ(velmora::disabledSymbolTintColour(AppearanceName::aqua), Color::calibratedWhite(0.46, 1));

  const auto redo = velmora::makeUndoRedoGlyphImage(true, blue);
  const auto undo = velmora::makeUndoRedoGlyphImage(false, blue);
  for (const auto* glyph : {&redo, &undo}) {
    EXPECT_EQ(glyph->size, (host::gfx::Size{32, 32}));
    EXPECT_FALSE(glyph->isTemplate);
    ASSERT_EQ(glyph->drawing.size(), 1u);
    const auto& path = glyph->drawing[0].path;
    EXPECT_EQ(path.lineWidth, 2.8);
    EXPECT_EQ(path.lineCap, host::gfx::LineCap::round);
    EXPECT_EQ(path.lineJoin, host::gfx::LineJoin::round);
    EXPECT_FALSE(glyph->drawing[0].filled);
    EXPECT_EQ(glyph->drawing[0].color, blue);
  }
  // The redo arrow is a loop with its head at the top right; undo's head points left.
  EXPECT_EQ(redo.drawing[0].path.elements().front().point, (host::gfx::Point{25.9, 14.2}));
  EXPECT_EQ(redo.drawing[0].path.elements().back().point, (host::gfx::Point{20.05, 21.4}));
  EXPECT_EQ(redo.drawing[0].path.elements().size(), 8u);
  // Undo is a path of its own and not redo mirrored: in a width of 32, redo's first point at x
  // 25.9 would mirror to 6.1, while undo starts at 11.
  EXPECT_EQ(undo.drawing[0].path.elements().front().point, (host::gfx::Point{11, 26}));
  EXPECT_EQ(undo.drawing[0].path.elements().back().point, (host::gfx::Point{14, 4.5}));
  EXPECT_EQ(undo.drawing[0].path.elements().size(), 7u);
}

// Presses through the desktop, in a window that is already key.
class QuickButtonPressTest : public testing_support::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    window = std::make_shared<host::ui::Window>(host::ui::frameworkRectFromEventRect({{100, 100}, {200, 100}}),
                                                host::ui::WindowStyleMask::titled, host::ui::BackingStoreType::buffered,
                                                false);
    window->setContentView(std::make_shared<host::ui::View>());
    window->orderFrontRegardless();
    window->makeKeyWindow();
    button = std::make_shared<MenuQuickActionButton>(Rect{{10, 10}, {28, 28}});
    window->contentView()->addSubview(button);
    button->configureSymbol("doc.on.doc", "Copy", "\u29c9");
    button->action = "invoke:";
    button->target = target;
    button->beforeLeftAction = [this] { log.push_back("before"); };
    button->afterLeftAction = [this] { log.push_back("after"); };
  }

  // Receives the button's action and notes it in the fixture's log, which it borrows by reference.
  class Target : public host::ui::ActionTarget {
   public:
    explicit Target(std::vector<std::string>& into) : log(into) {}
    bool respondsToAction(std::string_view action) const override { return action == "invoke:"; }
    void performAction(std::string_view, const std::shared_ptr<host::ui::Object>&) override { log.push_back("action"); }
    std::vector<std::string>& log;
  };

  // A click whose release comes while the button tracks the press, as the desktop's next input.
  void trackedClick(std::uint64_t modifierFlags = 0) {
    auto& loop = host::core::RunLoop::main();
    bool released = false;
    // The press is handled inside postMousePress, and a button tracking it runs the loop until the
    // release, so the driver has to be installed beforehand. It posts the release once and then
    // returns false, having nothing more to supply.
    loop.setDriver([&] {
      if (released) return false;
      released = true;
      sim::postMouseRelease(*desktop, sim::MouseButton::left);
      return true;
    });
    sim::postMousePress(*desktop, sim::MouseButton::left, modifierFlags);
    // The driver captures the local released by reference, so it must not outlast this function.
    loop.setDriver(nullptr);
    // A press that is not tracked never runs the driver, so the release is posted here to keep
    // press and release paired.
    if (!released) sim::postMouseRelease(*desktop, sim::MouseButton::left);
  }

  // Declared before target, which refers to it: members are destroyed in reverse order, so the log
  // outlives the target.
  std::vector<std::string> log;
  std::shared_ptr<Target> target = std::make_shared<Target>(log);
  std::shared_ptr<host::ui::Window> window;
  std::shared_ptr<MenuQuickActionButton> button;
};

TEST_F(QuickButtonPressTest, OptionClickHandledByTheHookDoesNothingElse) {
  button->onOptionClick = [this] {
    log.push_back("option");
    return true;
  };
  // The posted press carries no position, so the pointer has to be over the button first.
  moveTo(centreOf(*button));
  trackedClick(host::ui::EventModifierFlags::option);
  EXPECT_EQ(log, std::vector<std::string>{"option"});
}

TEST_F(QuickButtonPressTest, OptionClickTheHookDeclinesIsAPlainClick) {
  button->onOptionClick = [this] {
    log.push_back("option");
    return false;
  };
  moveTo(centreOf(*button));
  trackedClick(host::ui::EventModifierFlags::option);
  // Without the modifier the hook is not asked, so the log holds one option entry but two runs of
  // before, action and after.
  trackedClick();
  EXPECT_EQ(log, (std::vector<std::string>{"option", "before", "action", "after", "before", "action", "after"}));
}

TEST_F(QuickButtonPressTest, HoverTintsUntilThePointerLeavesButNotWhenDisabled) {
  const auto normal = Color::rgb(0, 92 / 255.0, 201 / 255.0);
  const auto hovered = Color::rgb(8 / 255.0, 37 / 255.0, 77 / 255.0);
  // Looks the image up anew at each call, since restyling may replace it. The first palette entry
  // is enough, as the three hold the same tint.
  auto tint = [this] { return button->symbolView->image->symbolConfiguration->paletteColors.at(0); };
  moveTo(centreOf(*button));
  EXPECT_TRUE(button->symbolHovered);
  EXPECT_EQ(tint(), hovered);
  moveTo({400, 400});
  EXPECT_EQ(tint(), normal);
  button->setEnabled(false);
  button->applySymbolStyle();
  moveTo(centreOf(*button));
  EXPECT_EQ(tint(), Color::calibratedWhite(0.46, 1));
  // The window's appearance wins over the button's own.
  window->appearance = AppearanceName::darkAqua;
  // No applySymbolStyle follows, so the appearance change itself has to bring the new tint. The
  // grey of 0.58 shows that the window's dark setting was used, as the button's own aqua would
  // give 0.46.
  button->setAppearance(AppearanceName::aqua);
  EXPECT_EQ(tint(), Color::calibratedWhite(0.58, 1));
}

}  // namespace

}  // namespace menu_quick_action_button_test

// The desktop row of the menu: Previous Desktop, Move Window to Previous Desktop, the desktop
// number, Move Window to Next Desktop and Next Desktop, their enabled states and their images.
#include "main/menu/DesktopNavigationRow.h"

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "host/ui/LayoutConstraint.h"
#include "host/ui/Menu.h"
#include "host/ui/StackView.h"
#include "main/accessibility/AXReaders.h"
#include "main/actions/MenuCustomisation.h"
#include "main/menu/ClosureMenuActionTarget.h"
#include "main/menu/DesktopIdentifierView.h"
#include "main/menu/MenuQuickActionButton.h"
#include "main/menu/QuickActionsRow.h"
#include "main/spaces/DesktopBridge.h"
#include "main/spaces/DesktopSwitcher.h"
#include "main/spaces/SymbolicHotKeys.h"
#include "main/support/Views.h"

namespace velmora {
namespace {

using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;
using host::ui::LayoutOrientation;

// Taken off both the canvas width and the second image's x, so the two images overlap and the
// canvas still ends where the second one does.
constexpr double kOverlap = 3;
// Used for the stack's spacing and in `desktopRowWidth`, so that the calculated width follows the
// real gaps.
constexpr double kRowSpacing = 1;

// The name does three jobs: tool tip, accessibility description and the key that says whether the
// button is shown. `symbol` and `fallback` go to `configureSymbol`; the last three fields describe
// the two-symbol image.
struct DesktopButtonLook {
  const char* name;
  const char* symbol;
  const char* fallback;
  const char* baseSymbol;
  const char* arrowSymbol;
  bool arrowFirst;
};

// The order matters: `addDesktopNavigationRow` pairs these with its targets and enabled states by
// index, and puts the first two in the left group and the last two in the right. The arrow lies on
// the side it points to.
constexpr DesktopButtonLook kLooks[] = {
    {kPreviousDesktop, "rectangle.and.arrow.left", "\u25AD\u2190", "photo", "arrow.left", true},
    {kMoveWindowToPreviousDesktop, "arrow.left.to.line", "|\u2190", "macwindow", "arrow.left", true},
    {kMoveWindowToNextDesktop, "arrow.right.to.line", "\u2192|", "macwindow", "arrow.right", false},
    {kNextDesktop, "rectangle.and.arrow.right", "\u25AD\u2192", "photo", "arrow.right", false},
};

// The row sees each pair as a single view, which is why `desktopRowWidth` counts five views or
// three rather than single buttons.
std::shared_ptr<host::ui::StackView> makeGroup(const std::shared_ptr<host::ui::View>& a,
                                               const std::shared_ptr<host::ui::View>& b) {
  auto group = std::make_shared<host::ui::StackView>();
  group->translatesAutoresizingMaskIntoConstraints = false;
  group->orientation = LayoutOrientation::horizontal;
  group->alignment = host::ui::StackViewAlignment::centerY;
  group->spacing = 2;
  group->addArrangedSubview(a);
  group->addArrangedSubview(b);
  return group;
}

// One of the four buttons, configured as the other quick buttons are, with its two-symbol image.
std::shared_ptr<MenuQuickActionButton> makeDesktopButton(DesktopRow& row, QuickActions& quickActions,
                                                         const DesktopButtonLook& look, bool enabled,
                                                         const std::shared_ptr<ClosureMenuActionTarget>& target) {
  auto button = std::make_shared<MenuQuickActionButton>();
  // A button the user has switched off is hidden but still made and added to its group, so the
  // indices hold and `desktopRowWidth` takes no account of it.
  button->setHidden(!MenuCustomisation::shared()->isQuickActionShown(look.name));
  button->title.clear();
  button->toolTip = look.name;
  button->target = target;
  button->action = "invoke:";
  button->bezelStyle = host::ui::BezelStyle::texturedRounded;
  button->isBordered = false;
  button->imagePosition = host::ui::ImagePosition::imageOnly;
  button->setEnabled(enabled);
  button->imageDimsWhenDisabled = false;
  button->configureSymbol(look.symbol, look.name, look.fallback);
  attachQuickButtonPressHooks(button, quickActions.weak_from_this());
  // Hugging at the required priority keeps the button from stretching, so spare width goes to the
  // row's spacers.
  button->setContentHuggingPriority(1000, LayoutOrientation::horizontal);
  // Copied into strings that the provider captures by value, because it runs after this call has
  // returned.
  const std::string base = look.baseSymbol, arrow = look.arrowSymbol, name = look.name;
  const bool arrowFirst = look.arrowFirst;
  // The button keeps the provider, so the row is captured weakly; once the row is gone the
  // provider gives no image.
  std::weak_ptr<DesktopRow> weakRow = row.weak_from_this();
  button->setCompositeImageProvider([weakRow, base, arrow, arrowFirst, name](const host::gfx::Color& tint) {
    if (!weakRow.lock()) return std::shared_ptr<host::gfx::Image>();
    return compositeSymbolImage(base, arrow, arrowFirst, name, tint);
  });
  return button;
}

}  // namespace

// The switch is made with the hot key, so without it the button is off whatever the query says.
// With it, a query answer of 1 or -1 enables the button and 0 disables it.
bool previousDesktopEnabled(bool moveLeftHotKey, std::int32_t spaceLeft) {
  return moveLeftHotKey && desktopQueryTrue(spaceLeft);
}

// On the last desktop `spaceRight` is 0: with both hot keys the button is still on, with only the
// move hot key it is off. Mission Control's hot key alone never enables it.
bool nextDesktopEnabled(bool moveRightHotKey, bool missionControlHotKey, std::int32_t spaceRight) {
  return moveRightHotKey && (desktopQueryTrue(spaceRight) || missionControlHotKey);
}

// The moves go by desktops and the switches by spaces. With only a full-screen space to the left,
// `spaceLeft` is 1 and `desktopLeft` 0, so Previous Desktop can be on while its window move is
// off. The moves do not need the arrow hot keys.
DesktopRowStates desktopRowStates(const DesktopRowFacts& facts) {
  return {previousDesktopEnabled(facts.moveLeftHotKey, facts.spaceLeft),
          desktopQueryTrue(facts.desktopLeft) && facts.windowCanMove,
          facts.windowCanMove && (desktopQueryTrue(facts.desktopRight) || facts.missionControlHotKey),
          nextDesktopEnabled(facts.moveRightHotKey, facts.missionControlHotKey, facts.spaceRight)};
}

// Splits the index into the same three cases as the label `DesktopIdentifierView` draws; change
// them together.
std::string desktopNumberToolTip(std::int32_t desktopIndex) {
  if (desktopIndex >= 1) return "Current Desktop: " + std::to_string(desktopIndex);
  if (desktopIndex == 0) return "Current Space is full screen";
  return "Current Desktop could not be identified";
}

// With the number, 1 * (5 - 1) + 144 + 16 = 164; without it, 1 * (3 - 1) + 116 + 16 = 134. The
// views counted are the two groups and one spacer, plus the number and a second spacer when it is
// shown.
double desktopRowWidth(bool desktopNumberShown) {
  const double views = desktopNumberShown ? 5 : 3;
  const double buttons = desktopNumberShown ? 144 : 116;
  return std::ceil(kRowSpacing * (views - 1) + buttons + 16);
}

// For a first image of 20 by 16 and a second of 14 by 12, the canvas is 31 by 16, the first lies
// at (0, 0) and the second at (17, 2).
CompositeLayout compositeLayout(host::gfx::Size first, host::gfx::Size second) {
  CompositeLayout layout;
  layout.canvas = {first.width + second.width - kOverlap, std::max(first.height, second.height)};
  layout.first = {{0, (layout.canvas.height - first.height) / 2}, first};
  layout.second = {{first.width - kOverlap, (layout.canvas.height - second.height) / 2}, second};
  return layout;
}

std::shared_ptr<host::gfx::Image> compositeSymbolImage(const std::string& baseSymbol, const std::string& arrowSymbol,
                                                       bool arrowFirst, const std::string& accessibilityDescription,
                                                       const host::gfx::Color& colour) {
  // The same colour in each palette place, so a symbol with several layers still comes out in one
  // colour.
  const std::vector<host::gfx::Color> palette{colour, colour, colour};
  const host::gfx::SymbolConfiguration baseConfiguration{17, host::gfx::FontWeight::medium, palette};
  const host::gfx::SymbolConfiguration arrowConfiguration{13, host::gfx::FontWeight::medium, palette};
  const auto base = host::gfx::Image::systemSymbol(baseSymbol, accessibilityDescription);
  const auto arrow = host::gfx::Image::systemSymbol(arrowSymbol, accessibilityDescription);
  if (!base || !arrow) return nullptr;
  const auto configuredBase = base->withSymbolConfiguration(baseConfiguration);
  const auto configuredArrow = arrow->withSymbolConfiguration(arrowConfiguration);
  const auto& first = arrowFirst ? configuredArrow : configuredBase;
  const auto& second = arrowFirst ? configuredBase : configuredArrow;
  // Measured from the configured images, since the point sizes of 17 and 13 change how large the
  // symbols are.
  const auto layout = compositeLayout(first.size, second.size);
  auto image = host::gfx::Image::composed(layout.canvas, {{first, layout.first}, {second, layout.second}});
  // As a template the image would be recoloured by the host and lose the tint drawn into it.
  image.isTemplate = false;
  image.accessibilityDescription = accessibilityDescription;
  return std::make_shared<host::gfx::Image>(std::move(image));
}

// Both are kept as references, so they must outlive the row.
DesktopRow::DesktopRow(MenuRowContext& context, QuickActions& quickActions)
    : context_(context), quickActions_(quickActions) {}

void DesktopRow::dismissMenu() { context_.menu.dismissMenu(); }

std::pair<std::optional<bool>, std::optional<host::gfx::Point>> DesktopRow::takeQuickButtonReopening() {
  return quickActions_.takeQuickButtonReopening();
}

void DesktopRow::reopenMenu(DesktopAnchorSide side, const std::optional<host::ax::Element>& window,
                            host::gfx::Point anchor) {
  context_.menu.presentMenuAtPoint(MenuPlacement::underDesktopButton(side), window, false, anchor.x, anchor.y);
}

// Reads the system's state once, derives the four enabled states, then builds the targets,
// buttons, number and stack before adding a single item. The hot keys are those found now; the
// window to move is looked up again at the press.
void DesktopRow::addDesktopNavigationRow(const std::shared_ptr<host::ui::Menu>& menu) {
  const auto moveLeftHotKey = symbolicHotKey(kMoveLeftASpaceHotKey);
  const auto moveRightHotKey = symbolicHotKey(kMoveRightASpaceHotKey);
  DesktopRowFacts facts;
  facts.moveLeftHotKey = moveLeftHotKey.has_value();
  facts.moveRightHotKey = moveRightHotKey.has_value();
  facts.spaceLeft = VLMCurrentSpaceHasAdjacentSpace(-1);
  facts.spaceRight = VLMCurrentSpaceHasAdjacentSpace(1);
  facts.desktopLeft = VLMCurrentSpaceHasAdjacentDesktop(-1);
  facts.desktopRight = VLMCurrentSpaceHasAdjacentDesktop(1);
  facts.missionControlHotKey = symbolicHotKey(kMissionControlHotKey).has_value();
  // Without a window `canMoveWindow` is not called and both window moves are disabled.
  const auto& window = context_.menu.openedFor().window;
  facts.windowCanMove = window && canMoveWindow(*window);
  const auto states = desktopRowStates(facts);

  // The targets and their closures outlive this call, so each one locks the row when pressed and
  // does nothing if it has gone.
  std::weak_ptr<DesktopRow> weakSelf = weak_from_this();
  // In the order of `kLooks`, as are the enabled states below.
  const std::shared_ptr<ClosureMenuActionTarget> targets[] = {
      ClosureMenuActionTarget::make([weakSelf, moveLeftHotKey] {
        auto self = weakSelf.lock();
        // The hot key is an optional captured at build time and must be tested before it is
        // dereferenced.
        if (self && moveLeftHotKey) self->context_.desktops->switchToPreviousDesktop(*moveLeftHotKey);
      }),
      ClosureMenuActionTarget::make([weakSelf] {
        auto self = weakSelf.lock();
        if (!self || !self->context_.menu.openedFor().window) return;
        // The window is handed over with the step to run on it. That inner function captures
        // nothing, so it does not depend on the row when it runs.
        self->context_.desktops->scheduleWindowMove(
            *self->context_.menu.openedFor().window,
            [](DesktopSwitcher& switcher, const host::ax::Element& w) { switcher.moveWindowToPreviousDesktop(w); });
      }),
      ClosureMenuActionTarget::make([weakSelf] {
        auto self = weakSelf.lock();
        if (!self || !self->context_.menu.openedFor().window) return;
        self->context_.desktops->scheduleWindowMove(
            *self->context_.menu.openedFor().window,
            [](DesktopSwitcher& switcher, const host::ax::Element& w) { switcher.moveWindowToNextDesktop(w); });
      }),
      ClosureMenuActionTarget::make([weakSelf, moveRightHotKey] {
        auto self = weakSelf.lock();
        if (self && moveRightHotKey) self->context_.desktops->switchToNextDesktop(*moveRightHotKey);
      }),
  };
  // The array ends with this call; the open menu's target store keeps the targets for as long as
  // the buttons may invoke them.
  for (const auto& target : targets) context_.menu.targets().keep(target);

  const bool enabled[] = {states.previousDesktop, states.moveWindowLeft, states.moveWindowRight, states.nextDesktop};
  std::shared_ptr<MenuQuickActionButton> buttons[4];
  for (int i = 0; i < 4; ++i) buttons[i] = makeDesktopButton(*this, quickActions_, kLooks[i], enabled[i], targets[i]);

  // The switches follow the active desktop while the menu is open; the moves keep their build state.
  std::weak_ptr<MenuQuickActionButton> weakPrevious = buttons[0], weakNext = buttons[3];
  // Only these flags are captured, so a refresh asks again about the neighbouring space but not
  // about the hot keys.
  const bool left = facts.moveLeftHotKey, right = facts.moveRightHotKey, missionControl = facts.missionControlHotKey;
  // The button owns this callback, so a strong capture would make it keep itself alive.
  buttons[0]->refreshState = [weakPrevious, left] {
    if (auto button = weakPrevious.lock()) {
      button->setEnabled(previousDesktopEnabled(left, VLMCurrentSpaceHasAdjacentSpace(-1)));
      // Comes after `setEnabled` so that the symbol is styled for the new state.
      button->applySymbolStyle();
    }
  };
  buttons[3]->refreshState = [weakNext, right, missionControl] {
    if (auto button = weakNext.lock()) {
      button->setEnabled(nextDesktopEnabled(right, missionControl, VLMCurrentSpaceHasAdjacentSpace(1)));
      button->applySymbolStyle();
    }
  };

  auto number = std::make_shared<DesktopIdentifierView>(host::gfx::Rect{});
  std::weak_ptr<DesktopIdentifierView> weakNumber = number;
  // One answer feeds both the drawn label and the tool tip, so they agree. The index is a plain
  // field, so the redraw has to be asked for.
  number->refreshState = [weakNumber] {
    if (auto view = weakNumber.lock()) {
      view->desktopIndex = VLMCurrentDesktopIndex();
      view->toolTip = desktopNumberToolTip(view->desktopIndex);
      view->setNeedsDisplay(true);
    }
  };
  // Run once now, or the row would first show the dash of the default index -1.
  number->refreshState();
  number->translatesAutoresizingMaskIntoConstraints = false;
  // Neither stretched nor squeezed, the number keeps its intrinsic width of 28 and the spacers
  // take up the difference.
  number->setContentHuggingPriority(1000, LayoutOrientation::horizontal);
  number->setContentCompressionResistancePriority(1000, LayoutOrientation::horizontal);

  // When the number is switched off its view is never added, and it is released when this call
  // returns.
  const bool numberShown = MenuCustomisation::shared()->isQuickActionShown(kDesktopNumber);
  auto row = std::make_shared<host::ui::StackView>();
  row->translatesAutoresizingMaskIntoConstraints = false;
  row->orientation = LayoutOrientation::horizontal;
  row->alignment = host::ui::StackViewAlignment::centerY;
  row->spacing = kRowSpacing;
  row->edgeInsets = {4, 6, 4, 6};
  row->addArrangedSubview(makeGroup(buttons[0], buttons[1]));
  auto leading = flexibleSpacer();
  row->addArrangedSubview(leading);
  if (numberShown) {
    auto trailing = flexibleSpacer();
    row->addArrangedSubview(number);
    row->addArrangedSubview(trailing);
    // Equal spacers centre the number between the groups. The constraint is activated only after
    // both are in the row, because it needs a common ancestor.
    LayoutConstraint::make(trailing, LayoutAttribute::width, leading, LayoutAttribute::width, 0)->setActive(true);
  }
  row->addArrangedSubview(makeGroup(buttons[2], buttons[3]));
  const double width = desktopRowWidth(numberShown);
  // The height is measured last, when all the groups are in place; the width is the calculated
  // one, not the fitted one.
  row->setFrame({{0, 0}, {width, row->fittingSize().height}});

  auto item = host::ui::MenuItem::make();
  item->identifier = "VelmoraDesktopNavigationRow";
  item->representedObject = width;
  item->view = row;
  menu->addItem(item);
}

}  // namespace velmora

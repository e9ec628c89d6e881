// The settings window's controls, its three pages and the scrolling content that holds them.
#include <algorithm>
#include <cmath>

#include "host/gfx/Font.h"
#include "host/ui/Box.h"
#include "host/ui/LayoutConstraint.h"
#include "host/ui/ScrollView.h"
#include "main/app/MouseSetupImage.h"
#include "main/app/SettingsWindowController.h"
#include "main/app/SettingsWindowRules.h"

namespace velmora {
namespace {

using host::gfx::Font;
using host::gfx::FontWeight;
using host::ui::Button;
using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;
using host::ui::LayoutOrientation;
using host::ui::LayoutRelation;
using host::ui::PopUpButton;
using host::ui::StackView;
using host::ui::StackViewAlignment;
using host::ui::TextField;
using host::ui::View;

// Used for the captions beside controls, at the standard system size.
Font mediumFont() { return Font::systemFont(Font::systemFontSize(), FontWeight::medium); }
Font smallFont() { return Font::systemFont(Font::smallSystemFontSize()); }

std::shared_ptr<TextField> mediumLabel(std::string text) {
  auto label = TextField::labelWithString(std::move(text));
  label->font = mediumFont();
  return label;
}

std::shared_ptr<TextField> headingLabel(std::string text) {
  auto label = TextField::labelWithString(std::move(text));
  label->font = Font::systemFont(15, FontWeight::bold);
  return label;
}

// A wrapping label, unlike the other two kinds, because notes can be longer than a line. A caller
// that needs a fixed wrapping width sets `preferredMaxLayoutWidth` afterwards.
std::shared_ptr<TextField> noteLabel(std::string text) {
  auto label = TextField::wrappingLabelWithString(std::move(text));
  label->font = smallFont();
  label->textColor = host::gfx::Color::secondaryLabelColor();
  return label;
}

// Lays the views side by side in the order given, centred on one line, so a caption lines up with
// its popup whatever their heights.
std::shared_ptr<StackView> row(double spacing, std::initializer_list<std::shared_ptr<View>> views) {
  auto line = StackView::make(LayoutOrientation::horizontal, StackViewAlignment::centerY, spacing);
  for (const auto& view : views) line->addArrangedSubview(view);
  return line;
}

// Callers first add the view to the stack and then tie the widths, so both views are already in
// one hierarchy when the constraint becomes active.
void sameWidth(const std::shared_ptr<View>& view, const std::shared_ptr<View>& other) {
  LayoutConstraint::make(view, LayoutAttribute::width, other, LayoutAttribute::width, 0)->setActive(true);
}

// The order of `titles` matters beyond display: the controller's handlers turn the selected index
// back into a value, so a reordered list changes what a choice means. The target is passed weakly,
// since the controller owns these controls.
std::shared_ptr<PopUpButton> popup(const std::vector<std::string>& titles,
                                   const std::weak_ptr<host::ui::ActionTarget>& target, std::string action) {
  auto button = std::make_shared<PopUpButton>(host::gfx::Rect{}, false);
  button->addItemsWithTitles(titles);
  button->target = target;
  button->action = std::move(action);
  return button;
}

std::shared_ptr<Button> roundedButton(std::string title, const std::weak_ptr<host::ui::ActionTarget>& target,
                                      std::string action) {
  auto button = Button::buttonWithTitle(std::move(title), target, std::move(action));
  button->bezelStyle = host::ui::BezelStyle::rounded;
  return button;
}

// The page buttons share one action, and `settingsPageChanged` tells them apart by the sender. A
// push-on push-off button flips its own state when pressed, so pressing the current page's button
// would turn it off; the handler sets all three states again afterwards.
std::shared_ptr<Button> pageButton(std::string title, std::optional<host::gfx::Image> image,
                                   const std::weak_ptr<host::ui::ActionTarget>& target) {
  auto button = Button::buttonWithTitle(std::move(title), target, "settingsPageChanged:");
  button->buttonType = host::ui::ButtonType::pushOnPushOff;
  button->bezelStyle = host::ui::BezelStyle::rounded;
  button->imagePosition = host::ui::ImagePosition::imageLeading;
  button->imageScaling = host::ui::ImageScaling::proportionallyDown;
  button->font = Font::systemFont(13, FontWeight::medium);
  // Without an image the button simply shows its title.
  if (image) button->image = std::make_shared<host::gfx::Image>(std::move(*image));
  button->translatesAutoresizingMaskIntoConstraints = false;
  LayoutConstraint::make(button, LayoutAttribute::height, 48)->setActive(true);
  return button;
}

// Only the image's size changes here; the drawing handler scales its shapes to the bounds it is
// given. 24 by 32 is close to the drawing's own proportions (0.75 against about 0.76), so the
// mouse is hardly distorted.
host::gfx::Image pageMouseImage(bool left, bool middle, bool right) {
  auto image = mouseSetupImage(left, middle, right);
  image.size = {24, 32};
  return image;
}

// The content of the scroll view: as wide as what the scroll view shows, and as high as that or as
// the layout stack with its margins, whichever is higher.
class SettingsDocumentView : public View {
 public:
  // Both links are weak because this view sits inside the scroll view; a strong link back up could
  // keep the two alive through each other.
  std::weak_ptr<host::ui::ScrollView> scrollView;
  std::weak_ptr<View> layoutStack;

  // The 40 is the 20-point margin above the stack plus the same below it. In a scroll view 610
  // high, a stack of 500 gives 610, so the document still fills the view, while a stack of 700
  // gives 740 and scrolls. If the scroll view is gone, width and minimum height are zero.
  host::gfx::Size fittingSize() const override {
    const auto scroll = scrollView.lock();
    const auto content = layoutStack.lock();
    const double width = scroll ? scroll->frame().width() : 0;
    const double height = scroll ? scroll->frame().height() : 0;
    return {width, std::max(height, content ? content->fittingSize().height + 40 : 0)};
  }
};

}  // namespace

// Creates the controls with their titles, targets and actions but without stored values, which
// `applyInitialStates` fills in. It must run after a `shared_ptr` owns the controller, because
// `weak_from_this` gives an empty target before that. Each action string has to match a constant
// in the controller's action list, colon included, or the press does nothing.
void SettingsWindowController::makeControls() {
  const std::weak_ptr<host::ui::ActionTarget> target = weak_from_this();
  showStatusIconCheckbox =
      Button::checkboxWithTitle("Show Velmora icon in the menu bar", target, "showStatusIconChanged:");
  showStatusIconCheckbox->toolTip = "If hidden, launch Velmora again to restore the menu-bar icon and reopen Settings.";
  focusTargetCheckbox =
      Button::checkboxWithTitle("Focus the application under the pointer", target, "focusTargetChanged:");
  launchAtLoginCheckbox = Button::checkboxWithTitle("Launch Velmora at login", target, "launchAtLoginChanged:");
  launchAtLoginCheckbox->toolTip = "Starts Velmora automatically when you sign in.";
  // The titles run parallel to the `seconds` list of the same items, and `menuHoldDelayChanged`
  // uses the popup's index to look up the seconds.
  menuHoldDelayPopup = popup(menuHoldDelayItems().titles, target, "menuHoldDelayChanged:");
  // Kept as a field rather than made inside the page, because its colour follows the enabled state
  // of the popup beside it.
  menuHoldDelayLabel = mediumLabel("Hold time to switch menu:");
  menuEnabledCheckbox = Button::checkboxWithTitle("Enable Velmora", target, "menuEnabledChanged:");
  appBehaviourButton = roundedButton("Context Menu Priority…", target, "showAppBehaviour:");
  appBehaviourButton->toolTip = "Open per-app context menu priority settings.";
  // Has to exist before `installCallbacks` runs, which sets a callback on it.
  appBehaviourWindowController = std::make_shared<AppBehaviourWindowController>();
  launcherEnabledCheckbox = Button::checkboxWithTitle("Enable Ostrel", target, "launcherEnabledChanged:");
  // Index 0 stands for `optionClick` and index 1 for `leftHold`, both when the stored mode is
  // shown and when a choice is read.
  launcherTriggerPopup = popup({"Option + left click", "Left-button hold"}, target, "launcherTriggerChanged:");
  // Index 0 stands for `rightClick` and index 1 for `optionRightClick`.
  menuTriggerPopup = popup({"Right click", "Option + right click"}, target, "menuTriggerChanged:");
  launcherHoldDelayPopup = popup(launcherHoldDelayItems().titles, target, "launcherHoldDelayChanged:");
  launcherHoldDelayLabel = mediumLabel("Launcher hold time:");
  // These titles must agree with `kWidthTitles` in both order and spelling: the stored mode is
  // selected by position, but a new choice is recognised by its text.
  launcherWidthPopup = popup({"Fit to contents", "Compact", "Standard", "Wide", "Extra wide", "Very wide"}, target,
                             "launcherWidthChanged:");
  launcherWidthLabel = mediumLabel("Launcher width:");
  launcherBrowsingCheckbox =
      Button::checkboxWithTitle("Enable browsing in Launcher", target, "launcherBrowsingChanged:");
  launcherFoldersOnlyCheckbox = Button::checkboxWithTitle("Show folders only", target, "launcherFoldersOnlyChanged:");
  launcherSubmenuDelayPopup = popup(submenuDelayItems().titles, target, "launcherSubmenuDelayChanged:");
  launcherSubmenuDelayLabel = mediumLabel("Child menu delay:");
  showLauncherInDockCheckbox = Button::checkboxWithTitle("Show launcher in Dock", target, "showLauncherInDockChanged:");
  clockForLauncherIconCheckbox =
      Button::checkboxWithTitle("Clock for launcher icon", target, "clockForLauncherIconChanged:");
  manageLauncherButton = Button::buttonWithTitle("Choose launcher items…", target, "manageLauncher:");
  // Index 0 stands for `twoButton` and index 1 for `threeButton`.
  mouseLayoutPopup = popup({"2-button mouse / Magic Mouse", "3-button mouse"}, target, "mouseLayoutChanged:");
  categoryColoursCheckbox = Button::checkboxWithTitle("Use category colours", target, "categoryColoursChanged:");
  fileAccessButton = roundedButton("Launcher File Access…", target, "openLauncherFileAccess:");
  accessibilitySettingsButton = roundedButton("Open Accessibility Settings…", target, "openSettingsAccessibility:");

  generalPageButton = pageButton("General", host::gfx::Image::systemSymbol("gearshape", "General settings"), target);
  // The launcher page's picture marks the left button and the menu page's picture the middle and
  // right ones.
  launcherPageButton = pageButton("Launcher", pageMouseImage(true, false, false), target);
  velmoraPageButton = pageButton("Velmora Menu", pageMouseImage(false, true, true), target);
  // Agrees with `buildPages`, which leaves only the General page visible; no page press has
  // happened yet that would set the states.
  generalPageButton->state = host::ui::ControlStateValue::on;
}

// Arranges controls that already exist, so the section editor and everything from `makeControls`
// must be there first.
void SettingsWindowController::buildPages() {
  using host::ui::LayoutOrientation;
  const auto vertical = LayoutOrientation::vertical;

  generalPage = StackView::make(vertical, StackViewAlignment::leading, 11);
  auto mouseRow = row(10, {mediumLabel("Mouse setup:"), mouseLayoutPopup});
  // A plain view holding two stacks, so that one can be pinned to the left edge and the other to
  // the right edge, independently of how wide their contents are.
  auto columns = std::make_shared<View>();
  columns->translatesAutoresizingMaskIntoConstraints = false;
  auto left = StackView::make(vertical, StackViewAlignment::leading, 5);
  // The list type is spelled out because the elements are pointers to different classes, from
  // which a braced list cannot deduce a common type.
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{mediumLabel("Ostrel"), launcherEnabledCheckbox,
                                                                       launcherTriggerPopup})
    left->addArrangedSubview(view);
  auto right = StackView::make(vertical, StackViewAlignment::trailing, 5);
  for (const auto& view :
       std::initializer_list<std::shared_ptr<View>>{mediumLabel("Velmora"), menuEnabledCheckbox, menuTriggerPopup})
    right->addArrangedSubview(view);
  columns->addSubview(left);
  columns->addSubview(right);
  // The left column is tied at top and bottom and so sets the height of the pair, while the right
  // one may end higher. Each keeps 12 points from the centre line, which leaves at least 24 points
  // between them.
  LayoutConstraint::activate({
      LayoutConstraint::make(left, LayoutAttribute::leading, columns, LayoutAttribute::leading, 0),
      LayoutConstraint::make(left, LayoutAttribute::top, columns, LayoutAttribute::top, 0),
      LayoutConstraint::make(left, LayoutAttribute::bottom, columns, LayoutAttribute::bottom, 0),
      LayoutConstraint::make(left, LayoutAttribute::trailing, LayoutRelation::lessThanOrEqual, columns,
                             LayoutAttribute::centerX, -12),
      LayoutConstraint::make(right, LayoutAttribute::leading, LayoutRelation::greaterThanOrEqual, columns,
                             LayoutAttribute::centerX, 12),
      LayoutConstraint::make(right, LayoutAttribute::top, columns, LayoutAttribute::top, 0),
      LayoutConstraint::make(right, LayoutAttribute::trailing, columns, LayoutAttribute::trailing, 0),
      LayoutConstraint::make(right, LayoutAttribute::bottom, LayoutRelation::lessThanOrEqual, columns,
                             LayoutAttribute::bottom, 0),
  });
  auto separator = std::make_shared<host::ui::Box>();
  separator->boxType = host::ui::BoxType::separator;
  separator->translatesAutoresizingMaskIntoConstraints = false;
  auto accessRow = row(12, {accessibilitySettingsButton, fileAccessButton});
  // Gives both buttons the same width although their titles differ in length.
  accessRow->distribution = host::ui::StackViewDistribution::fillEqually;
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
           mouseRow, columns, separator, accessRow, launchAtLoginCheckbox, showLauncherInDockCheckbox,
           clockForLauncherIconCheckbox, showStatusIconCheckbox})
    generalPage->addArrangedSubview(view);
  // The page aligns its views to the leading edge and does not stretch them, so these three are
  // tied to its width. Otherwise the columns would have no full width to spread across and the
  // separator no length to draw.
  for (const auto& view : {columns, std::shared_ptr<View>(separator), std::shared_ptr<View>(accessRow)})
    sameWidth(view, generalPage);

  launcherPage = StackView::make(vertical, StackViewAlignment::leading, 11);
  // An empty spacer that sets the child menu delay under the browsing checkbox it depends on. With
  // the row's spacing of 8, the label starts 30 points in.
  auto indent = std::make_shared<View>();
  indent->translatesAutoresizingMaskIntoConstraints = false;
  LayoutConstraint::make(indent, LayoutAttribute::width, 22)->setActive(true);
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
           headingLabel("Launcher"), manageLauncherButton, categoryColoursCheckbox,
           row(10, {launcherHoldDelayLabel, launcherHoldDelayPopup}), row(10, {launcherWidthLabel, launcherWidthPopup}),
           launcherBrowsingCheckbox, launcherFoldersOnlyCheckbox,
           row(8, {indent, launcherSubmenuDelayLabel, launcherSubmenuDelayPopup})})
    launcherPage->addArrangedSubview(view);

  velmoraPage = StackView::make(vertical, StackViewAlignment::leading, 11);
  auto hint = noteLabel("Hold and drag a section to rearrange it. Click a button to show or hide it in the menu.");
  // Makes the hint wrap a little inside the 505-point width of the section editor below it.
  hint->preferredMaxLayoutWidth = 480;
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
           headingLabel("Menu"), appBehaviourButton, row(10, {menuHoldDelayLabel, menuHoldDelayPopup}),
           focusTargetCheckbox, noteLabel("Focuses the app under the pointer without raising its windows."), hint,
           menuSectionOrderView})
    velmoraPage->addArrangedSubview(view);

  // The hidden pages stay in the layout; `settingsPageChanged` later swaps which one shows and
  // measures the window again.
  launcherPage->setHidden(true);
  velmoraPage->setHidden(true);
}

// Nests the views: window content, scroll view, document view, then the stack with the page
// buttons above the three pages. The window and the pages must already exist.
void SettingsWindowController::buildWindowContent() {
  auto buttons = row(12, {generalPageButton, launcherPageButton, velmoraPageButton});
  buttons->distribution = host::ui::StackViewDistribution::fillEqually;
  auto layout = StackView::make(LayoutOrientation::vertical, StackViewAlignment::leading, 11);
  // Tying each child to the stack's width lets the three page buttons share the full row and gives
  // the pages a common width whichever one is visible.
  for (const auto& view :
       std::initializer_list<std::shared_ptr<View>>{buttons, generalPage, launcherPage, velmoraPage}) {
    layout->addArrangedSubview(view);
    sameWidth(view, layout);
  }
  // Sets the page buttons further from the page than the 11 points used elsewhere in the stack.
  layout->setCustomSpacing(24, buttons);
  // The controller holds this stack weakly and measures it in `resizeToFitPage`; the view
  // hierarchy keeps it alive.
  settingsLayoutStack = layout;

  auto content = std::make_shared<View>();
  window_->setContentView(content);
  auto scroll = std::make_shared<host::ui::ScrollView>();
  scroll->translatesAutoresizingMaskIntoConstraints = false;
  scroll->hasVerticalScroller = true;
  scroll->autohidesScrollers = true;
  scroll->drawsBackground = false;
  scroll->borderType = host::ui::BorderType::noBorder;
  content->addSubview(scroll);
  LayoutConstraint::activate({
      LayoutConstraint::make(scroll, LayoutAttribute::leading, content, LayoutAttribute::leading, 0),
      LayoutConstraint::make(scroll, LayoutAttribute::trailing, content, LayoutAttribute::trailing, 0),
      LayoutConstraint::make(scroll, LayoutAttribute::top, content, LayoutAttribute::top, 0),
      LayoutConstraint::make(scroll, LayoutAttribute::bottom, content, LayoutAttribute::bottom, 0),
  });
  auto document = std::make_shared<SettingsDocumentView>();
  document->translatesAutoresizingMaskIntoConstraints = false;
  // Both links are set before the document view goes into the scroll view, since `fittingSize`
  // reports zero for a part it cannot reach.
  document->scrollView = scroll;
  document->layoutStack = layout;
  document->addSubview(layout);
  // There is no bottom constraint: the document may be taller than the stack, and the spare room
  // then stays empty below it instead of stretching the controls. The side margins turn a document
  // 560 wide into a stack 520 wide.
  LayoutConstraint::activate({
      LayoutConstraint::make(layout, LayoutAttribute::leading, document, LayoutAttribute::leading, 20),
      LayoutConstraint::make(layout, LayoutAttribute::trailing, document, LayoutAttribute::trailing, -20),
      LayoutConstraint::make(layout, LayoutAttribute::top, document, LayoutAttribute::top, 20),
  });
  scroll->setDocumentView(document);
}

}  // namespace velmora

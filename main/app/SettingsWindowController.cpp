/*
 * Builds the settings window and turns presses on its controls into stored defaults or calls to
 * the owner's callbacks. `make` constructs the controller and runs `build`, which creates the
 * controls, fills them with the initial values, lays out the pages and sizes the window. After
 * that, control flows through `performAction`: a handler reads its control, stores or reports the
 * value, and where other controls depend on it refreshes which are enabled. Those refreshes read
 * the feature checkboxes, `LauncherStore` and the remembered mouse layout and launcher trigger, so
 * these must be up to date first.
 */
#include "main/app/SettingsWindowController.h"

#include <algorithm>
#include <array>

#include "host/ui/Application.h"
#include "host/ui/Screen.h"
#include "main/actions/MenuCustomisation.h"
#include "main/app/AppDelegate.h"
#include "main/app/AppSettings.h"
#include "main/app/SettingsWindowRules.h"
#include "main/launcher/LauncherStore.h"
#include "main/launcher/LauncherValues.h"
#include "main/support/Views.h"

namespace velmora {
namespace {

using host::ui::ControlStateValue;

// These strings link the controls to `performAction`. `makeControls` spells them out again as
// literals, so a change here must be made there too, or the control's press is no longer
// recognised.
constexpr const char* kPageChanged = "settingsPageChanged:";
constexpr const char* kMouseLayoutChanged = "mouseLayoutChanged:";
constexpr const char* kLauncherEnabledChanged = "launcherEnabledChanged:";
constexpr const char* kLauncherTriggerChanged = "launcherTriggerChanged:";
constexpr const char* kMenuEnabledChanged = "menuEnabledChanged:";
constexpr const char* kMenuTriggerChanged = "menuTriggerChanged:";
constexpr const char* kOpenAccessibility = "openSettingsAccessibility:";
constexpr const char* kOpenFileAccess = "openLauncherFileAccess:";
constexpr const char* kLaunchAtLoginChanged = "launchAtLoginChanged:";
constexpr const char* kShowInDockChanged = "showLauncherInDockChanged:";
constexpr const char* kClockChanged = "clockForLauncherIconChanged:";
constexpr const char* kShowStatusIconChanged = "showStatusIconChanged:";
constexpr const char* kManageLauncher = "manageLauncher:";
constexpr const char* kCategoryColoursChanged = "categoryColoursChanged:";
constexpr const char* kLauncherHoldDelayChanged = "launcherHoldDelayChanged:";
constexpr const char* kLauncherWidthChanged = "launcherWidthChanged:";
constexpr const char* kBrowsingChanged = "launcherBrowsingChanged:";
constexpr const char* kFoldersOnlyChanged = "launcherFoldersOnlyChanged:";
constexpr const char* kSubmenuDelayChanged = "launcherSubmenuDelayChanged:";
constexpr const char* kShowAppBehaviour = "showAppBehaviour:";
constexpr const char* kMenuHoldDelayChanged = "menuHoldDelayChanged:";
constexpr const char* kFocusTargetChanged = "focusTargetChanged:";

// `respondsToAction` searches this list, while `performAction` has its own chain, so a new action
// needs an entry in both. The stated size must match as well: one entry too few leaves a null
// pointer at the end, which the search would compare as text.
constexpr std::array<const char*, 22> kActions = {kPageChanged,
                                                  kMouseLayoutChanged,
                                                  kLauncherEnabledChanged,
                                                  kLauncherTriggerChanged,
                                                  kMenuEnabledChanged,
                                                  kMenuTriggerChanged,
                                                  kOpenAccessibility,
                                                  kOpenFileAccess,
                                                  kLaunchAtLoginChanged,
                                                  kShowInDockChanged,
                                                  kClockChanged,
                                                  kShowStatusIconChanged,
                                                  kManageLauncher,
                                                  kCategoryColoursChanged,
                                                  kLauncherHoldDelayChanged,
                                                  kLauncherWidthChanged,
                                                  kBrowsingChanged,
                                                  kFoldersOnlyChanged,
                                                  kSubmenuDelayChanged,
                                                  kShowAppBehaviour,
                                                  kMenuHoldDelayChanged,
                                                  kFocusTargetChanged};

// The position of a pair is the popup's index and its text is the popup's title, so both must stay
// in step with the width popup. `fit` is what shows when no mode is stored.
const std::array<std::pair<LauncherWidthMode, const char*>, 6> kWidthTitles = {
    {{LauncherWidthMode::fit, "Fit to contents"},
     {LauncherWidthMode::compact, "Compact"},
     {LauncherWidthMode::standard, "Standard"},
     {LauncherWidthMode::wide, "Wide"},
     {LauncherWidthMode::extraWide, "Extra wide"},
     {LauncherWidthMode::veryWide, "Very wide"}}};

// A state other than on, mixed included, counts as off.
bool isOn(const host::ui::Button& button) { return button.state == ControlStateValue::on; }

// A label has no enabled state set here, so its colour alone shows that the control beside it is
// unavailable.
void colourLabel(host::ui::TextField& label, bool enabled) {
  label.textColor = enabled ? host::gfx::Color::labelColor() : host::gfx::Color::secondaryLabelColor();
}

}  // namespace

// Building is a second step because the controls and callbacks need `weak_from_this`, which yields
// nothing until the `shared_ptr` made here owns the object. A controller that was only constructed
// has no window and no controls.
std::shared_ptr<SettingsWindowController> SettingsWindowController::make(
    const SettingsWindowInitialValues& initial, std::shared_ptr<host::defaults::Defaults> featureDefaults) {
  auto controller = std::make_shared<SettingsWindowController>(std::move(featureDefaults));
  controller->build(initial);
  return controller;
}

SettingsWindowController::SettingsWindowController(std::shared_ptr<host::defaults::Defaults> defaults)
    : featureDefaults(std::move(defaults)) {}

// The order matters: the initial states need the editor and the controls, the pages need both as
// well, and the content needs the window and the pages. Sizing comes last because it measures the
// finished stack.
void SettingsWindowController::build(const SettingsWindowInitialValues& initial) {
  // The two quick-action subgroups start as the whole section was; stored choices stay.
  const auto& customisationDefaults = MenuCustomisation::shared()->defaults;
  // Done before the editor is made, since its cards show these subgroup switches as they are
  // built. With nothing stored and the section off, both keys become false; a key that already
  // holds a value is not touched, so later launches keep the user's choice.
  for (const char* key : {kMenuQuickEditingEnabled, kMenuQuickUtilitiesEnabled})
    if (!customisationDefaults->hasObject(key)) customisationDefaults->set(key, initial.settings.showQuickActions);

  menuSectionOrderView = MenuSectionOrderView::make(initial.settings.menuSectionOrder, initial.settings.showAppleMenu,
                                                    initial.settings.hideHelp);
  makeControls();
  window_ = std::make_shared<host::ui::Window>(host::gfx::Rect{0, 0, 560, 610},
                                               host::ui::WindowStyleMask::titled | host::ui::WindowStyleMask::closable,
                                               host::ui::BackingStoreType::buffered, false);
  window_->title = "Velmora Settings";
  // Closing only hides the window; `showWindow` can bring the same one back with its controls
  // intact.
  window_->releasedWhenClosed = false;
  window_->center();
  applyInitialStates(initial);
  buildPages();
  buildWindowContent();

  // Set before the refresh below, which enables the menu trigger popup only for the two-button
  // layout.
  currentMouseLayout = initial.settings.mouseButtonLayout;
  mouseLayoutPopup->selectItemAtIndex(initial.settings.mouseButtonLayout == MouseButtonLayout::twoButton ? 0 : 1);
  updateVelmoraControlsEnabled();
  menuTriggerPopup->selectItemAtIndex(initial.settings.menuTriggerMode == MenuTriggerMode::rightClick ? 0 : 1);
  updateVelmoraControlsEnabled();
  // The launcher refresh inside `applyInitialStates` ran before this mode was known. The refresh
  // that follows is the one that sets the launcher hold time popup correctly for the stored
  // trigger.
  currentLauncherTriggerMode = initial.launcherTriggerMode;
  launcherTriggerPopup->selectItemAtIndex(initial.launcherTriggerMode == OstrelTriggerMode::optionClick ? 0 : 1);
  updateLauncherControlsEnabled();
  selectNearestItem(*launcherHoldDelayPopup, launcherHoldDelayItems().seconds, initial.settings.launcherHoldDelay);
  // The clock checkbox is enabled only while this one is on, so its state has to be in place
  // before the next refresh.
  showLauncherInDockCheckbox->state = stateFor(initial.showLauncherInDock);
  updateLauncherControlsEnabled();
  clockForLauncherIconCheckbox->state = stateFor(initial.clockForLauncherIcon);
  refreshFeatureSwitches();
  // Not animated, since the window has not been shown yet. The size changes here, which is why the
  // window is centred again afterwards.
  resizeToFitPage(false);
  window_->center();
}

// Fills the controls from three sources: the values handed in by the owner, the launcher store,
// and the feature flags read from `featureDefaults`. Controls that depend on each other are
// refreshed again in `build`, once the remembered modes are set.
void SettingsWindowController::applyInitialStates(const SettingsWindowInitialValues& initial) {
  const auto store = LauncherStore::shared();
  categoryColoursCheckbox->state = stateFor(store->useCategoryColours());
  installCallbacks();
  // Only these three sections need their switch passed in, because the editor starts them as on.
  // It reads the application menus and customised folders from its own keys, and its quick actions
  // card does not show the section switch.
  menuSectionOrderView->setGroupState(MenuSection::fileFolderActions, initial.settings.showFileFolderActions);
  menuSectionOrderView->setGroupState(MenuSection::desktopControls, initial.settings.showDesktopControls);
  menuSectionOrderView->setGroupState(MenuSection::quickTagsFlags, initial.settings.showQuickTagsFlags);
  showStatusIconCheckbox->state = stateFor(initial.statusIconShown);
  focusTargetCheckbox->state = stateFor(initial.settings.focusTargetApplication);
  launchAtLoginCheckbox->state = stateFor(initial.launchAtLogin);
  const auto flags = velmoraFeatureFlags(*featureDefaults);
  menuEnabledCheckbox->state = stateFor(flags.menu);
  launcherEnabledCheckbox->state = stateFor(flags.launcher);
  selectNearestItem(*menuHoldDelayPopup, menuHoldDelayItems().seconds, initial.settings.menuHoldDelay);
  mouseLayoutPopup->selectItemAtIndex(initial.settings.mouseButtonLayout == MouseButtonLayout::twoButton ? 0 : 1);
  menuTriggerPopup->selectItemAtIndex(initial.settings.menuTriggerMode == MenuTriggerMode::rightClick ? 0 : 1);
  launcherTriggerPopup->selectItemAtIndex(initial.launcherTriggerMode == OstrelTriggerMode::optionClick ? 0 : 1);
  // A first setting by feature flag alone; `updateVelmoraControlsEnabled` later also takes the
  // mouse layout into account for the menu trigger.
  menuTriggerPopup->setEnabled(flags.menu);
  launcherTriggerPopup->setEnabled(flags.launcher);
  selectNearestItem(*launcherHoldDelayPopup, launcherHoldDelayItems().seconds, initial.settings.launcherHoldDelay);
  // Stays empty when nothing is stored or the stored value is not text, and the search below then
  // falls back to `fit`.
  std::optional<LauncherWidthMode> width;
  if (const auto stored = store->defaults->object(LauncherStore::widthModeKey))
    if (const auto* text = stored->asText()) width = launcherWidthModeFromString(*text);
  const auto titled = std::find_if(kWidthTitles.begin(), kWidthTitles.end(), [&](const auto& entry) {
    return entry.first == width.value_or(LauncherWidthMode::fit);
  });
  // The distance from the start of the table is the popup's index: `standard` is the third pair,
  // so item 2 is selected.
  launcherWidthPopup->selectItemAtIndex(static_cast<int>(titled - kWidthTitles.begin()));
  launcherBrowsingCheckbox->state = stateFor(store->browsingEnabled());
  selectNearestItem(*launcherSubmenuDelayPopup, submenuDelayItems().seconds, store->submenuDelay());
  updateLauncherControlsEnabled();
  updateFoldersOnlyControl();
  showLauncherInDockCheckbox->state = stateFor(initial.showLauncherInDock);
  clockForLauncherIconCheckbox->state = stateFor(initial.clockForLauncherIcon);
}

// Connects the editor and the per-app window to the owner's callbacks. The lambdas hold the
// controller weakly because it owns the objects that store them; a strong pointer would form a
// cycle and none of them would be freed. The owner's callback is looked up at the time of the
// call, so it may be installed or replaced after this runs.
void SettingsWindowController::installCallbacks() {
  std::weak_ptr<SettingsWindowController> weakSelf = weak_from_this();
  auto& editor = *menuSectionOrderView;
  editor.onOrderChanged = [weakSelf](const std::vector<MenuSection>& order) {
    auto self = weakSelf.lock();
    if (self && self->onMenuSectionOrderChanged) self->onMenuSectionOrderChanged(order);
  };
  editor.onGroupChanged = [weakSelf](MenuSection section, bool on) {
    auto self = weakSelf.lock();
    if (!self) return;
    // The editor stores the application menus' and the customised folders' switches itself.
    std::function<void(bool)>* forward = nullptr;
    switch (section) {
      case MenuSection::fileFolderActions:
        forward = &self->onShowFileFolderActionsChanged;
        break;
      case MenuSection::quickActions:
        forward = &self->onQuickActionsChanged;
        break;
      case MenuSection::quickTagsFlags:
        forward = &self->onQuickTagsFlagsChanged;
        break;
      case MenuSection::desktopControls:
        forward = &self->onShowDesktopControlsChanged;
        break;
      case MenuSection::applicationMenus:
      case MenuSection::customisedFolders:
        break;
    }
    // One test covers two cases: a section with nothing to forward to, and a callback the owner
    // has not installed.
    if (forward && *forward) (*forward)(on);
  };
  editor.onShowAppleMenuChanged = [weakSelf](bool shown) {
    auto self = weakSelf.lock();
    if (self && self->onShowAppleMenuChanged) self->onShowAppleMenuChanged(shown);
  };
  editor.onHideHelpChanged = [weakSelf](bool hidden) {
    auto self = weakSelf.lock();
    if (self && self->onHideHelpChanged) self->onHideHelpChanged(hidden);
  };
  // The style goes straight to the standard defaults and is not reported to the owner; the lock
  // only checks that the controller still exists.
  editor.onQuickTagsFlagsStyleChanged = [weakSelf](bool rowLayout) {
    if (weakSelf.lock()) host::defaults::Defaults::standard()->set(kQuickTagsFlagsRowLayout, rowLayout);
  };
  // Shows a change made in the per-app window without writing the enabled key here. The checkbox
  // is set first because the refresh reads it, and the owner hears of the change last.
  appBehaviourWindowController->onEffectiveVelmoraEnabledChanged = [weakSelf](bool enabled) {
    auto self = weakSelf.lock();
    if (!self) return;
    self->menuEnabledCheckbox->state = stateFor(enabled);
    self->updateVelmoraControlsEnabled();
    if (self->onVelmoraFeaturesChanged) self->onVelmoraFeaturesChanged();
  };
}

void SettingsWindowController::showWindow() {
  window_->makeKeyAndOrderFront();
  // Ordering the window front is not enough when another application is active, so this one is
  // activated too.
  host::ui::Application::shared().activate(true);
}

// A stored delay need not equal one of the offered ones, so the popup shows the item
// `nearestItemIndex` picks. Only the selection changes, not the stored value, and a negative index
// leaves the selection as it was.
void SettingsWindowController::selectNearestItem(host::ui::PopUpButton& popup, const std::vector<double>& values,
                                                 double seconds) {
  const int index = nearestItemIndex(values, seconds);
  if (index >= 0) popup.selectItemAtIndex(index);
}

// Takes the on/off state from the checkbox, not from the defaults, so callers must set the
// checkbox first. It refreshes the menu's settings and the section editor, but not the launcher's
// controls.
void SettingsWindowController::updateVelmoraControlsEnabled() {
  const bool menu = isOn(*menuEnabledCheckbox);
  // The trigger can be chosen only with the two-button layout; with three buttons the popup stays
  // disabled even while the menu is on.
  menuTriggerPopup->setEnabled(menu && currentMouseLayout == MouseButtonLayout::twoButton);
  menuHoldDelayPopup->setEnabled(menu);
  colourLabel(*menuHoldDelayLabel, menu);
  focusTargetCheckbox->setEnabled(menu);
  // Rebuilding discards every card, so it happens only when the value really changes. The cards
  // take their enabled look when they are built, which is why setting the flag alone would not be
  // enough.
  if (menuSectionOrderView->isEditingEnabled != menu) {
    menuSectionOrderView->isEditingEnabled = menu;
    menuSectionOrderView->rebuildRows();
  }
}

// Every launcher setting needs the launcher to be on, and some need a second condition. Like the
// menu's refresh it trusts the checkboxes and the remembered trigger mode, so these have to be
// updated before the call.
void SettingsWindowController::updateLauncherControlsEnabled() {
  const bool launcher = isOn(*launcherEnabledCheckbox);
  const auto store = LauncherStore::shared();
  for (const auto& control : std::initializer_list<std::shared_ptr<host::ui::Control>>{
           launcherTriggerPopup, launcherWidthPopup, launcherBrowsingCheckbox, showLauncherInDockCheckbox,
           manageLauncherButton, categoryColoursCheckbox})
    control->setEnabled(launcher);
  // A hold time means something only when the launcher opens on a left-button hold; with Option
  // and click the popup is disabled.
  launcherHoldDelayPopup->setEnabled(launcher && currentLauncherTriggerMode == OstrelTriggerMode::leftHold);
  launcherSubmenuDelayPopup->setEnabled(launcher && store->browsingEnabled());
  clockForLauncherIconCheckbox->setEnabled(launcher && isOn(*showLauncherInDockCheckbox));
  // The labels copy the final state of their popups, so this has to come after the popups are set.
  // The hold time label, for example, dims when the launcher is on but opens by Option and click.
  colourLabel(*launcherHoldDelayLabel, launcherHoldDelayPopup->isEnabled());
  colourLabel(*launcherWidthLabel, launcherWidthPopup->isEnabled());
  colourLabel(*launcherSubmenuDelayLabel, launcherSubmenuDelayPopup->isEnabled());
  categoryColoursCheckbox->state = stateFor(store->useCategoryColours());
  // File access stays reachable while the launcher is off, unlike the settings above.
  fileAccessButton->setEnabled(true);
  updateFoldersOnlyControl();
}

// Takes the checkmark from the store rather than from the checkbox, so a press that was not stored
// is undone on screen. The option can be changed only while the launcher and its browsing are both
// on.
void SettingsWindowController::updateFoldersOnlyControl() {
  const auto store = LauncherStore::shared();
  launcherFoldersOnlyCheckbox->state = stateFor(store->showFoldersOnly());
  launcherFoldersOnlyCheckbox->setEnabled(isOn(*launcherEnabledCheckbox) && store->browsingEnabled());
}

// Reads both feature flags again and shows them, which makes the defaults decide over whatever the
// checkboxes showed. The two refreshes come last because they read these checkboxes.
void SettingsWindowController::refreshFeatureSwitches() {
  const auto flags = velmoraFeatureFlags(*featureDefaults);
  menuEnabledCheckbox->state = stateFor(flags.menu);
  launcherEnabledCheckbox->state = stateFor(flags.launcher);
  // These four stay usable while the features are off; without the two checkboxes a feature could
  // not be switched on again here.
  for (const auto& control : std::initializer_list<std::shared_ptr<host::ui::Control>>{
           menuEnabledCheckbox, launcherEnabledCheckbox, appBehaviourButton, mouseLayoutPopup})
    control->setEnabled(true);
  updateVelmoraControlsEnabled();
  updateLauncherControlsEnabled();
}

// Fits the window to the page now showing, so callers change the visible page first. Before
// `buildWindowContent` has run there is no stack and the call does nothing.
void SettingsWindowController::resizeToFitPage(bool animate) {
  const auto stack = settingsLayoutStack.lock();
  if (!window_ || !stack) return;
  stack->setNeedsLayout(true);
  // From the content down, so that the stack has its width before it is measured.
  if (const auto content = window_->contentView())
    content->layoutSubtreeIfNeeded();
  else
    stack->layoutSubtreeIfNeeded();
  // A window that is on no screen yet is measured against the main one. Without that either, the
  // frame is worked out with no visible area given.
  auto screen = window_->screen();
  if (!screen) screen = host::ui::Screen::main();
  const auto visible = screen ? std::optional(screen->visibleFrame) : std::nullopt;
  const auto frame =
      settingsWindowFrameToFit(window_->frame(), stack->fittingSize(), visible, host::ui::Window::titleBarHeight);
  window_->setFrame(frame, true, animate);
}

// Tells whether a screen point lies over the section editor as the user sees it. The answer is
// false while the window is not visible or another page is showing, even if the editor's old
// position would contain the point.
bool SettingsWindowController::layoutEditorContainsScreenPoint(host::gfx::Point screenPoint) const {
  if (!window_ || !window_->isVisible() || velmoraPage->isHidden() || menuSectionOrderView->window() != window_)
    return false;
  // Converting to no particular view gives window coordinates, the same space the screen point is
  // converted to, so the two can be compared.
  const auto editor = menuSectionOrderView->convertRectToView(menuSectionOrderView->bounds(), nullptr);
  return editor.contains(window_->convertPointFromScreen(screenPoint));
}

// Makes the three buttons act like a radio group by comparing each with the sender. The states are
// set for all three, so the pressed button ends up on even if the press itself had just turned it
// off. The pages are switched before the window is resized, because the new size is measured from
// the visible one.
void SettingsWindowController::settingsPageChanged(const std::shared_ptr<host::ui::Object>& sender) {
  for (const auto& [button, page] : {std::pair{generalPageButton, generalPage},
                                     {launcherPageButton, launcherPage},
                                     {velmoraPageButton, velmoraPage}}) {
    const bool shown = button == sender;
    page->setHidden(!shown);
    button->state = stateFor(shown);
  }
  resizeToFitPage(true);
}

bool SettingsWindowController::respondsToAction(std::string_view action) const {
  return std::find(kActions.begin(), kActions.end(), action) != kActions.end();
}

// Short cases read their checkbox and call the owner here, while the rest go to a handler. An
// unknown action falls through without effect, and a callback that is not installed is skipped.
void SettingsWindowController::performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) {
  if (action == kPageChanged)
    settingsPageChanged(sender);
  else if (action == kMouseLayoutChanged)
    mouseLayoutChanged();
  else if (action == kLauncherEnabledChanged)
    launcherEnabledChanged();
  else if (action == kLauncherTriggerChanged)
    launcherTriggerChanged();
  else if (action == kMenuEnabledChanged)
    menuEnabledChanged();
  else if (action == kMenuTriggerChanged)
    menuTriggerChanged();
  else if (action == kOpenAccessibility)
    openAccessibilityPane();
  else if (action == kOpenFileAccess) {
    if (onOpenLauncherFileAccess) onOpenLauncherFileAccess();
  } else if (action == kLaunchAtLoginChanged) {
    if (onLaunchAtLoginChanged) onLaunchAtLoginChanged(isOn(*launchAtLoginCheckbox));
  } else if (action == kShowInDockChanged)
    showLauncherInDockChanged();
  else if (action == kClockChanged) {
    if (onClockForLauncherIconChanged) onClockForLauncherIconChanged(isOn(*clockForLauncherIconCheckbox));
  } else if (action == kShowStatusIconChanged) {
    if (onShowStatusIconChanged) onShowStatusIconChanged(isOn(*showStatusIconCheckbox));
  } else if (action == kManageLauncher) {
    if (onManageLauncher) onManageLauncher();
  } else if (action == kCategoryColoursChanged)
    categoryColoursChanged();
  else if (action == kLauncherHoldDelayChanged)
    launcherHoldDelayChanged();
  else if (action == kLauncherWidthChanged)
    launcherWidthChanged();
  else if (action == kBrowsingChanged)
    launcherBrowsingChanged();
  else if (action == kFoldersOnlyChanged)
    launcherFoldersOnlyChanged();
  else if (action == kSubmenuDelayChanged)
    launcherSubmenuDelayChanged();
  else if (action == kShowAppBehaviour)
    appBehaviourWindowController->show();
  else if (action == kMenuHoldDelayChanged)
    menuHoldDelayChanged();
  else if (action == kFocusTargetChanged) {
    if (onFocusTargetChanged) onFocusTargetChanged(isOn(*focusTargetCheckbox));
  }
}

void SettingsWindowController::mouseLayoutChanged() {
  const int index = mouseLayoutPopup->indexOfSelectedItem();
  // Ignores a popup with nothing selected, so neither the remembered layout nor the owner sees a
  // false choice.
  if (index != 0 && index != 1) return;
  const auto layout = index == 0 ? MouseButtonLayout::twoButton : MouseButtonLayout::threeButton;
  // Remembered before the refresh, which reads it: choosing the three-button item disables the
  // menu trigger popup at once.
  currentMouseLayout = layout;
  mouseLayoutPopup->selectItemAtIndex(index);
  updateVelmoraControlsEnabled();
  if (onMouseButtonLayoutChanged) onMouseButtonLayoutChanged(layout);
}

// The flag must be written before the refresh, which reads it back from the defaults and would
// otherwise return the checkbox to its old state. The owner is told last, when the stored flag and
// the controls already agree.
void SettingsWindowController::launcherEnabledChanged() {
  featureDefaults->set(kOstrelEnabled, isOn(*launcherEnabledCheckbox));
  refreshFeatureSwitches();
  if (onVelmoraFeaturesChanged) onVelmoraFeaturesChanged();
}

void SettingsWindowController::launcherTriggerChanged() {
  const int index = launcherTriggerPopup->indexOfSelectedItem();
  if (index != 0 && index != 1) return;
  const auto mode = index == 0 ? OstrelTriggerMode::optionClick : OstrelTriggerMode::leftHold;
  // Has to be set before the refresh, which enables the hold time popup for `leftHold` and
  // disables it for `optionClick`.
  currentLauncherTriggerMode = mode;
  launcherTriggerPopup->selectItemAtIndex(index);
  updateLauncherControlsEnabled();
  if (onLauncherTriggerModeChanged) onLauncherTriggerModeChanged(mode);
}

// Works in the same order as the launcher's switch: store, refresh, report. The refresh also locks
// or unlocks the section editor, which rebuilds its cards.
void SettingsWindowController::menuEnabledChanged() {
  featureDefaults->set(kVelmoraEnabled, isOn(*menuEnabledCheckbox));
  refreshFeatureSwitches();
  if (onVelmoraFeaturesChanged) onVelmoraFeaturesChanged();
}

// Needs no refresh, because no other control depends on the menu's trigger.
void SettingsWindowController::menuTriggerChanged() {
  const int index = menuTriggerPopup->indexOfSelectedItem();
  if (index != 0 && index != 1) return;
  if (onMenuTriggerModeChanged)
    onMenuTriggerModeChanged(index == 0 ? MenuTriggerMode::rightClick : MenuTriggerMode::optionRightClick);
}

// The refresh comes first so that the clock checkbox is enabled or disabled along with this one.
// The value itself is not stored here but handed to the owner.
void SettingsWindowController::showLauncherInDockChanged() {
  updateLauncherControlsEnabled();
  if (onShowLauncherInDockChanged) onShowLauncherInDockChanged(isOn(*showLauncherInDockCheckbox));
}

// Stored directly with the launcher's defaults; the owner gets no callback.
void SettingsWindowController::categoryColoursChanged() {
  LauncherStore::shared()->defaults->set(LauncherStore::categoryColoursKey, isOn(*categoryColoursCheckbox));
}

void SettingsWindowController::launcherHoldDelayChanged() {
  const auto& values = launcherHoldDelayItems().seconds;
  const int index = launcherHoldDelayPopup->indexOfSelectedItem();
  // The index must fall inside the list of seconds, so an empty selection, or a popup with more
  // items than values, reports nothing.
  if (index < 0 || index >= static_cast<int>(values.size())) return;
  if (onLauncherHoldDelayChanged) onLauncherHoldDelayChanged(values[static_cast<std::size_t>(index)]);
}

// Finds the mode by the selected title, not by index, and stops at the first match. A title
// missing from `kWidthTitles` leaves the stored mode unchanged.
void SettingsWindowController::launcherWidthChanged() {
  const auto title = launcherWidthPopup->titleOfSelectedItem();
  for (const auto& [mode, text] : kWidthTitles)
    if (title == text) return LauncherStore::shared()->setWidthMode(mode);
}

// Stored before the refreshes, because they ask the store rather than the checkbox whether
// browsing is on. They then enable or disable the child menu delay and the folders-only option.
void SettingsWindowController::launcherBrowsingChanged() {
  LauncherStore::shared()->defaults->set(LauncherStore::browsingEnabledKey, isOn(*launcherBrowsingCheckbox));
  updateLauncherControlsEnabled();
  updateFoldersOnlyControl();
}

// The value is stored only while the option is available. Otherwise the write is skipped and the
// update below sets the checkbox back to the stored value.
void SettingsWindowController::launcherFoldersOnlyChanged() {
  const auto store = LauncherStore::shared();
  if (isOn(*launcherEnabledCheckbox) && store->browsingEnabled())
    store->defaults->set(LauncherStore::showFoldersOnlyKey, isOn(*launcherFoldersOnlyCheckbox));
  updateFoldersOnlyControl();
}

// Stores the chosen seconds, not the index, so the stored value keeps its meaning if the offered
// items change. Unlike the two hold times, it goes to the store directly and not through the
// owner.
void SettingsWindowController::launcherSubmenuDelayChanged() {
  const auto& values = submenuDelayItems().seconds;
  const int index = launcherSubmenuDelayPopup->indexOfSelectedItem();
  if (index < 0 || index >= static_cast<int>(values.size())) return;
  LauncherStore::shared()->defaults->set(LauncherStore::submenuDelayKey, values[static_cast<std::size_t>(index)]);
}

// Reports the delay in seconds to the owner, which has to store it; nothing is written here.
void SettingsWindowController::menuHoldDelayChanged() {
  const auto& values = menuHoldDelayItems().seconds;
  const int index = menuHoldDelayPopup->indexOfSelectedItem();
  if (index < 0 || index >= static_cast<int>(values.size())) return;
  if (onMenuHoldDelayChanged) onMenuHoldDelayChanged(values[static_cast<std::size_t>(index)]);
}

}  // namespace velmora

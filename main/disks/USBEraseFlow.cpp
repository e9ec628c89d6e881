/*
 * Builds the erase, rename, eject and trash popovers and runs the erase from the button press to
 * its result. Controllers hold no disk logic: they check input and call the closures their
 * presenter set. In the erase flow the coordinator prepares the target on a background queue,
 * returns to the main queue to show setup and then confirmation, erases in the background again
 * and reports on the main queue. A token made at each entry tells late results whether their flow
 * is still the current one. An invisible anchor window holds the popovers in place, and a right
 * click on their buttons asks for the launcher to stay open.
 */
#include "main/disks/USBEraseFlow.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "host/coding/ByteCount.h"
#include "host/core/DispatchQueue.h"
#include "host/core/ProcessGlobals.h"
#include "host/gfx/Color.h"
#include "host/gfx/Font.h"
#include "host/gfx/Image.h"
#include "host/ui/GridView.h"
#include "host/ui/LayoutConstraint.h"
#include "host/ui/Screen.h"
#include "host/ui/StackView.h"
#include "main/disks/DiskPopoverHelpers.h"
#include "main/disks/DiskPopoverRules.h"
#include "main/support/Views.h"

namespace velmora {

using host::gfx::Color;
using host::gfx::Font;
using host::gfx::FontWeight;
using host::ui::Button;
using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;
using host::ui::StackView;
using host::ui::TextField;
using host::ui::View;

namespace {

constexpr const char* kReturn = "\r";
constexpr const char* kEscape = "\x1b";

std::shared_ptr<TextField> titleLabel(const std::string& text) {
  auto label = TextField::labelWithString(text);
  label->font = Font::systemFont(13, FontWeight::semibold);
  return label;
}

std::shared_ptr<TextField> wrappingLabel(const std::string& text) { return TextField::wrappingLabelWithString(text); }

// A label that wraps at the column's width.
void spanColumn(const std::shared_ptr<View>& view, const std::shared_ptr<StackView>& column) {
  // Callers add the view to the column before this runs, so both ends of the constraint already
  // share one view tree.
  LayoutConstraint::activate({LayoutConstraint::make(view, LayoutAttribute::width, column, LayoutAttribute::width, 0)});
}

// A view that takes whatever room its stack has to spare.
std::shared_ptr<View> stretchingSpace() {
  auto space = std::make_shared<View>();
  // A hugging priority this low makes the view give way before the buttons do when the row is
  // wider than its content.
  space->setContentHuggingPriority(1, host::ui::LayoutOrientation::horizontal);
  return space;
}

// The buttons side by side, 8 points apart, centred on the column: the row spans the column, and two
// spaces of equal width take the rest on either side.
std::shared_ptr<StackView> buttonRow(const std::vector<std::shared_ptr<View>>& buttons,
                                     const std::shared_ptr<StackView>& column) {
  auto row = std::make_shared<StackView>();
  row->orientation = host::ui::LayoutOrientation::horizontal;
  row->spacing = 8;
  auto before = stretchingSpace(), after = stretchingSpace();
  row->addArrangedSubview(before);
  for (const auto& button : buttons) row->addArrangedSubview(button);
  row->addArrangedSubview(after);
  column->addArrangedSubview(row);
  // Two buttons of 70 and 76 points in a 250 point column leave 250 - 146 - 3 x 8 = 80 points, so
  // each space gets 40. Without the equal widths, one space could take the whole rest and push the
  // buttons aside.
  LayoutConstraint::activate(
      {LayoutConstraint::make(row, LayoutAttribute::width, column, LayoutAttribute::width, 0),
       LayoutConstraint::make(after, LayoutAttribute::width, before, LayoutAttribute::width, 0)});
  return row;
}

// The key equivalent is empty unless the caller gives one. The erase and eject buttons give none,
// whereas the rename and trash buttons take Return.
std::shared_ptr<USBRightClickableButton> rightClickable(std::string title,
                                                        const std::weak_ptr<host::ui::ActionTarget>& target,
                                                        std::string action, std::string keyEquivalent = {}) {
  auto button = USBRightClickableButton::withTitle(std::move(title), target, std::move(action));
  button->keyEquivalent = std::move(keyEquivalent);
  return button;
}

void giveSymbol(Button& button, const std::string& symbol, const std::string& description) {
  // When the platform has no such symbol, the button keeps its title and its former frame. The
  // frame is measured last because the image and its position change the intrinsic size.
  if (auto image = host::gfx::Image::systemSymbol(symbol, description)) {
    button.image = std::make_shared<host::gfx::Image>(std::move(*image));
    button.imagePosition = host::ui::ImagePosition::imageLeft;
    button.setFrame({{0, 0}, button.intrinsicContentSize()});
  }
}

std::shared_ptr<TextField> editableField(const std::string& text) {
  auto field = std::make_shared<TextField>();
  field->stringValue = text;
  return field;
}

std::shared_ptr<TextField> emptyLabel() { return TextField::labelWithString(""); }

// Clears the window's first responder, which ends the field's editing.
void endEditing(const std::shared_ptr<View>& view) {
  // A null view, or one outside any window, has no editing to end and is passed over.
  if (auto window = view ? view->window() : nullptr) window->makeFirstResponder(nullptr);
}

std::string sizeText(std::uint64_t size) {
  // The formatter takes a signed 64-bit count, so larger sizes are held at its maximum. Without
  // this, 9223372036854775808 would turn negative in the cast; here it becomes
  // 9223372036854775807.
  const auto clamped = std::min<std::uint64_t>(size, std::numeric_limits<std::int64_t>::max());
  return host::coding::stringFromByteCount(static_cast<std::int64_t>(clamped));
}

// The index counts in the order of kAllUSBEraseFormats, the same order in which the setup popover
// adds its titles, so that index and title agree. An undetected format selects the third entry,
// index 2.
int formatIndex(std::optional<USBEraseFormat> format) {
  if (!format) return 2;
  return static_cast<int>(std::find(kAllUSBEraseFormats.begin(), kAllUSBEraseFormats.end(), *format) -
                          kAllUSBEraseFormats.begin());
}

bool isWholeDisk(const USBEraseTarget& target) { return target.scope == USBEraseScope::wholeDisk; }

}  // namespace

// ----- The erase setup popover

USBEraseSetupViewController::USBEraseSetupViewController(USBEraseTarget erased)
    : target(std::move(erased)),
      nameField(editableField("")),
      formatPopup(std::make_shared<host::ui::PopUpButton>()),
      errorLabel(emptyLabel()) {}

// Fills the views made in the constructor and wires the buttons. The present name is offered as
// the new one, and the choice of formats depends on whether the whole disk or one volume is to be
// erased.
void USBEraseSetupViewController::loadView() {
  auto column = std::make_shared<StackView>();
  column->addArrangedSubview(
      QuotedNameTitle::make(isWholeDisk(target) ? "Erase Disk " : "Erase Volume ", target.originalName, ""));

  nameField->stringValue = target.originalName;
  if (isWholeDisk(target)) {
    std::vector<std::string> titles;
    for (const auto format : kAllUSBEraseFormats) titles.push_back(rawValue(format));
    formatPopup->addItemsWithTitles(titles);
    formatPopup->selectItemAtIndex(formatIndex(target.currentFormat));
  } else {
    // Other volumes live in the same APFS container, so a single volume can't change format. The
    // popup still holds one entry, which lets erasePressed read a selected title in both cases.
    formatPopup->addItemWithTitle(rawValue(USBEraseFormat::apfs));
    formatPopup->toolTip = "The APFS format is preserved for this shared container.";
    formatPopup->selectItemAtIndex(0);
  }
  auto grid = host::ui::GridView::gridViewWithViews(
      {{TextField::labelWithString("Name:"), nameField}, {TextField::labelWithString("Format:"), formatPopup}});
  grid->rowSpacing = 8;
  grid->columnSpacing = 10;
  grid->columnAtIndex(0)->xPlacement = host::ui::GridCellPlacement::leading;
  LayoutConstraint::activate({LayoutConstraint::make(nameField, LayoutAttribute::width, 165),
                              LayoutConstraint::make(formatPopup, LayoutAttribute::width, 165)});
  column->addArrangedSubview(grid);

  errorLabel->textColor = Color::systemRed();
  errorLabel->wraps = true;
  errorLabel->maximumNumberOfLines = 2;
  column->addArrangedSubview(errorLabel);
  spanColumn(errorLabel, column);

  // shared_from_this needs a shared_ptr that already owns the controller, so the buttons get their
  // target here and not in the constructor.
  const auto self = std::dynamic_pointer_cast<host::ui::ActionTarget>(shared_from_this());
  buttonRow({rightClickable("Cancel", self, "cancelPressed"), rightClickable("Erase\u2026", self, "erasePressed:")},
            column);
  setColumn(column, {285, 175}, 12);
}

void USBEraseSetupViewController::viewDidAppear() { nameField->selectText(); }

void USBEraseSetupViewController::cancelPressed() {
  if (onCancel) onCancel();
}

// Reads the field and the popup, and lets checkEraseChoice turn the two texts into a name and a
// format. A refused choice stays in this popover with its reason; an accepted one goes on to
// onErase.
void USBEraseSetupViewController::erasePressed(const std::shared_ptr<host::ui::Object>& sender) {
  // Editing ends before the field is read, so the check sees the finished text and not one still
  // being typed.
  endEditing(nameField);
  const auto checked = checkEraseChoice(nameField->stringValue, formatPopup->titleOfSelectedItem());
  if (!checked) {
    errorLabel->stringValue = checked.error().message;
    fitToContent();
    return;
  }
  // An error from an earlier try is removed and the popover fitted again before the confirmation
  // comes up.
  errorLabel->stringValue.clear();
  fitToContent();
  // The pressed button goes along as the view to hang the confirmation on when there is no anchor
  // window.
  if (onErase) onErase(checked->first, checked->second, sender);
}

// These names must match the action strings given to the buttons in loadView and those compared in
// performAction, down to the colon. "erasePressed:" carries a sender here, while the
// confirmation's "erasePressed" does not.
bool USBEraseSetupViewController::respondsToAction(std::string_view action) const {
  return action == "cancelPressed" || action == "erasePressed:";
}

void USBEraseSetupViewController::performAction(std::string_view action,
                                                const std::shared_ptr<host::ui::Object>& sender) {
  if (action == "cancelPressed") cancelPressed();
  if (action == "erasePressed:") erasePressed(sender);
}

// ----- The erase confirmation popover

USBEraseConfirmationViewController::USBEraseConfirmationViewController(USBEraseTarget erased, std::string name,
                                                                       USBEraseFormat chosen)
    : target(std::move(erased)),
      newName(std::move(name)),
      format(chosen),
      statusLabel(emptyLabel()),
      cancelButton(Button::buttonWithTitle("Cancel", {}, "")),
      eraseButton(Button::buttonWithTitle("Erase Disk", {}, "")) {}

// Shows what will be lost and the choices made, then wires the two buttons, which the constructor
// made without target or action because shared_from_this isn't available there.
void USBEraseConfirmationViewController::loadView() {
  auto column = std::make_shared<StackView>();
  column->addArrangedSubview(QuotedNameTitle::make("Erase ", target.originalName, "?"));
  // The text follows the scope: a whole disk is described by its size, a single volume by what is
  // left alone.
  auto message = wrappingLabel(
      isWholeDisk(target) ? "All data on this " + sizeText(target.size) + " USB disk will be permanently erased."
                          : "Only this APFS volume will be erased. Other volumes on the disk, including Time "
                            "Machine, are not selected.");
  column->addArrangedSubview(message);
  auto details = wrappingLabel("New name: " + newName + "\nFormat: " + rawValue(format));
  details->textColor = Color::secondaryLabelColor();
  column->addArrangedSubview(details);
  // The status shows whole, however many lines a failure takes: the popover grows to hold it.
  statusLabel->wraps = true;
  column->addArrangedSubview(statusLabel);
  // The width is tied to the column so that these texts wrap there and do not widen the popover.
  for (const auto& label : {message, details, statusLabel}) spanColumn(label, column);

  const auto self = std::dynamic_pointer_cast<host::ui::ActionTarget>(shared_from_this());
  cancelButton->target = self;
  cancelButton->action = "cancelPressed";
  eraseButton->title = isWholeDisk(target) ? "Erase Disk" : "Erase Volume";
  eraseButton->target = self;
  eraseButton->action = "erasePressed";
  // Measured after the title is set, since "Erase Volume" and "Erase Disk" need different widths.
  for (const auto& button : {cancelButton, eraseButton}) button->setFrame({{0, 0}, button->intrinsicContentSize()});
  buttonRow({cancelButton, eraseButton}, column);
  setColumn(column, {280, 195}, 10, statusLabel);
}

void USBEraseConfirmationViewController::cancelPressed() {
  if (onCancel) onCancel();
}

void USBEraseConfirmationViewController::erasePressed() {
  if (onErase) onErase();
}

// Both buttons are disabled while the erase runs, so a second erase can't be started from here and
// Cancel can't suggest that the work stops. Right clicks are held off too, because
// handleAdjustEvent ignores disabled buttons.
void USBEraseConfirmationViewController::showErasing() {
  statusLabel->stringValue = isWholeDisk(target) ? "Erasing USB disk\u2026" : "Erasing selected APFS volume\u2026";
  statusLabel->textColor = Color::secondaryLabelColor();
  cancelButton->setEnabled(false);
  eraseButton->setEnabled(false);
  fitToContent();
}

// Enabling both buttons again lets the user retry with the same target, name and format, or go
// back to the setup popover.
void USBEraseConfirmationViewController::showFailure(const std::string& text) {
  statusLabel->stringValue = text;
  statusLabel->textColor = Color::systemRed();
  cancelButton->setEnabled(true);
  eraseButton->setEnabled(true);
  fitToContent();
}

// The buttons stay disabled as showErasing left them: the erase is done, and finishErase closes
// the popover after a short delay.
void USBEraseConfirmationViewController::showSuccess() {
  statusLabel->stringValue = isWholeDisk(target) ? "USB disk erased successfully." : "APFS volume erased successfully.";
  statusLabel->textColor = Color::labelColor();
  fitToContent();
}

bool USBEraseConfirmationViewController::respondsToAction(std::string_view action) const {
  return action == "cancelPressed" || action == "erasePressed";
}

void USBEraseConfirmationViewController::performAction(std::string_view action,
                                                       const std::shared_ptr<host::ui::Object>&) {
  if (action == "cancelPressed") cancelPressed();
  if (action == "erasePressed") erasePressed();
}

// ----- The refusal popover

USBEraseMessageViewController::USBEraseMessageViewController(std::string text) : message(std::move(text)) {}

// Shows the refusal text whole, with a single way out.
void USBEraseMessageViewController::loadView() {
  auto column = std::make_shared<StackView>();
  column->addArrangedSubview(titleLabel("Erase Disk Unavailable"));
  auto text = wrappingLabel(message);
  column->addArrangedSubview(text);

  // The only other view in the row is the Close button, so this space pushes it to the trailing
  // edge.
  auto spacer = stretchingSpace();
  auto close = Button::buttonWithTitle("Close", std::dynamic_pointer_cast<host::ui::ActionTarget>(shared_from_this()),
                                       "closePressed");
  auto row = std::make_shared<StackView>();
  row->orientation = host::ui::LayoutOrientation::horizontal;
  row->addArrangedSubview(spacer);
  row->addArrangedSubview(close);
  column->addArrangedSubview(row);
  spanColumn(text, column);
  spanColumn(row, column);
  setColumn(column, {300, 120}, 10, text);
}

void USBEraseMessageViewController::closePressed() {
  if (onClose) onClose();
}

bool USBEraseMessageViewController::respondsToAction(std::string_view action) const { return action == "closePressed"; }

void USBEraseMessageViewController::performAction(std::string_view action, const std::shared_ptr<host::ui::Object>&) {
  if (action == "closePressed") closePressed();
}

// ----- The Move to Trash confirmation

FinderTrashConfirmationViewController::FinderTrashConfirmationViewController(std::string text)
    : message(std::move(text)) {}

// The question itself serves as the title, so it is set in semibold and may wrap over several
// lines.
void FinderTrashConfirmationViewController::loadView() {
  auto column = std::make_shared<StackView>();
  auto text = wrappingLabel(message);
  text->font = Font::systemFont(13, FontWeight::semibold);
  column->addArrangedSubview(text);
  spanColumn(text, column);

  const auto self = std::dynamic_pointer_cast<host::ui::ActionTarget>(shared_from_this());
  // Return confirms and Escape cancels. The key is passed at creation, and the symbol is added
  // afterwards because giveSymbol measures the finished button.
  auto trash = rightClickable("Move to Trash", self, "trashPressed", kReturn);
  trash->contentTintColor = Color::systemRed();
  giveSymbol(*trash, "trash", "Move to Trash");
  buttonRow({rightClickable("Cancel", self, "cancelPressed", kEscape), trash}, column);
  setColumn(column, {240, 106}, 14, text);
}

void FinderTrashConfirmationViewController::cancelPressed() {
  if (onCancel) onCancel();
}

void FinderTrashConfirmationViewController::trashPressed() {
  if (onTrash) onTrash();
}

bool FinderTrashConfirmationViewController::respondsToAction(std::string_view action) const {
  return action == "cancelPressed" || action == "trashPressed";
}

void FinderTrashConfirmationViewController::performAction(std::string_view action,
                                                          const std::shared_ptr<host::ui::Object>&) {
  if (action == "cancelPressed") cancelPressed();
  if (action == "trashPressed") trashPressed();
}

// ----- The rename popover

USBRenameViewController::USBRenameViewController(std::string name)
    : currentName(std::move(name)), nameField(editableField("")), errorLabel(emptyLabel()) {}

// The field starts with the present name, which viewDidAppear then selects, so typing replaces it
// at once.
void USBRenameViewController::loadView() {
  auto column = std::make_shared<StackView>();
  column->addArrangedSubview(QuotedNameTitle::make("Rename ", currentName, ""));
  nameField->stringValue = currentName;
  column->addArrangedSubview(nameField);
  spanColumn(nameField, column);
  errorLabel->textColor = Color::systemRed();
  errorLabel->maximumNumberOfLines = 1;
  column->addArrangedSubview(errorLabel);

  const auto self = std::dynamic_pointer_cast<host::ui::ActionTarget>(shared_from_this());
  buttonRow({rightClickable("Cancel", self, "cancelPressed"), rightClickable("Rename", self, "renamePressed", kReturn)},
            column);
  setColumn(column, {275, 140}, 10);
}

void USBRenameViewController::viewDidAppear() { nameField->selectText(); }

void USBRenameViewController::cancelPressed() {
  if (onCancel) onCancel();
}

// Checks the typed name and passes on the checked result, not the raw field text. A refused name
// leaves the popover open with its reason, ready for another try.
void USBRenameViewController::renamePressed() {
  endEditing(nameField);
  const auto checked = checkRenameName(nameField->stringValue);
  if (!checked) {
    // The label is limited to one line, and the popover is not fitted again here, unlike in the
    // setup popover.
    errorLabel->stringValue = checked.error().message;
    return;
  }
  errorLabel->stringValue.clear();
  if (onRename) onRename(*checked);
}

bool USBRenameViewController::respondsToAction(std::string_view action) const {
  return action == "cancelPressed" || action == "renamePressed";
}

void USBRenameViewController::performAction(std::string_view action, const std::shared_ptr<host::ui::Object>&) {
  if (action == "cancelPressed") cancelPressed();
  if (action == "renamePressed") renamePressed();
}

// ----- The eject confirmation

USBEjectViewController::USBEjectViewController(std::string name) : volumeName(std::move(name)) {}

// Asks for confirmation with just the name and two buttons. Neither button has a key equivalent.
void USBEjectViewController::loadView() {
  auto column = std::make_shared<StackView>();
  column->addArrangedSubview(QuotedNameTitle::make("Eject ", volumeName, ""));
  const auto self = std::dynamic_pointer_cast<host::ui::ActionTarget>(shared_from_this());
  auto eject = rightClickable("Eject", self, "ejectPressed");
  giveSymbol(*eject, "eject", "Eject");
  buttonRow({rightClickable("Cancel", self, "cancelPressed"), eject}, column);
  setColumn(column, {205, 100}, 14);
}

void USBEjectViewController::cancelPressed() {
  if (onCancel) onCancel();
}

void USBEjectViewController::ejectPressed() {
  if (onEject) onEject();
}

bool USBEjectViewController::respondsToAction(std::string_view action) const {
  return action == "cancelPressed" || action == "ejectPressed";
}

void USBEjectViewController::performAction(std::string_view action, const std::shared_ptr<host::ui::Object>&) {
  if (action == "cancelPressed") cancelPressed();
  if (action == "ejectPressed") ejectPressed();
}

// ----- The volume popovers' presentation

std::shared_ptr<host::ui::Popover> presentRenamePopover(const std::shared_ptr<View>& button,
                                                        const std::string& currentName, bool keepLauncherOpen,
                                                        USBVolumeActionCoordinator::NameAction action) {
  // The builder refers to this function's parameters and moves the action out of them. It must
  // therefore run before this function returns, and once at most.
  return USBVolumeActionCoordinator::shared()->present(
      VolumeActionPopover::rename, button, keepLauncherOpen, [&](const auto& coordinator) {
        auto controller = std::make_shared<USBRenameViewController>(currentName);
        controller->onCancel = [coordinator] { USBVolumeActionCoordinator::finishCancel(coordinator); };
        // The closure holds the coordinator handle and the action but not the controller, which
        // would otherwise own itself through its own handler. The name it receives has passed
        // checkRenameName.
        controller->onRename = [coordinator, action = std::move(action)](const std::string& name) {
          USBVolumeActionCoordinator::finishWithName(name, coordinator, action);
        };
        return controller;
      });
}

std::shared_ptr<host::ui::Popover> presentEjectPopover(const std::shared_ptr<View>& button,
                                                       const std::string& volumeName, bool keepLauncherOpen,
                                                       USBVolumeActionCoordinator::KeepAction action) {
  // Works like the rename popover, with the same limits on the builder, but ends through
  // finishAction since there is no name to hand over.
  return USBVolumeActionCoordinator::shared()->present(
      VolumeActionPopover::eject, button, keepLauncherOpen, [&](const auto& coordinator) {
        auto controller = std::make_shared<USBEjectViewController>(volumeName);
        controller->onCancel = [coordinator] { USBVolumeActionCoordinator::finishCancel(coordinator); };
        controller->onEject = [coordinator, action = std::move(action)] {
          USBVolumeActionCoordinator::finishAction(coordinator, action);
        };
        return controller;
      });
}

std::shared_ptr<host::ui::Popover> presentTrashPopover(const std::shared_ptr<View>& button, const std::string& message,
                                                       bool keepLauncherOpen,
                                                       USBVolumeActionCoordinator::KeepAction action) {
  // Takes a ready-made message in place of a volume name and ends through finishTrash; cancelling
  // runs the same finishCancel as the other two.
  return USBVolumeActionCoordinator::shared()->present(
      VolumeActionPopover::trash, button, keepLauncherOpen, [&](const auto& coordinator) {
        auto controller = std::make_shared<FinderTrashConfirmationViewController>(message);
        controller->onCancel = [coordinator] { USBVolumeActionCoordinator::finishCancel(coordinator); };
        controller->onTrash = [coordinator, action = std::move(action)] {
          USBVolumeActionCoordinator::finishTrash(coordinator, action);
        };
        return controller;
      });
}

// ----- The erase coordinator

namespace {

// Reduces a host event to the kinds stepAdjustEvent works with. The monitor asks for the three
// right-button types alone, so the default covers whatever else might be passed in.
AdjustEventKind adjustEventKind(host::ui::EventType type) {
  switch (type) {
    case host::ui::EventType::rightMouseDown:
      return AdjustEventKind::rightDown;
    case host::ui::EventType::rightMouseUp:
      return AdjustEventKind::rightUp;
    case host::ui::EventType::rightMouseDragged:
      return AdjustEventKind::rightDragged;
    default:
      return AdjustEventKind::other;
  }
}

}  // namespace

// The instance is made with make_shared because the flow depends on weak_from_this and
// shared_from_this, which need an owning shared_ptr.
std::shared_ptr<USBEraseFlowCoordinator> USBEraseFlowCoordinator::shared() {
  return host::core::ProcessGlobals::shared<USBEraseFlowCoordinator>(
      [] { return std::make_shared<USBEraseFlowCoordinator>(DiskTools::platform()); });
}

USBEraseFlowCoordinator::USBEraseFlowCoordinator(DiskTools tools) : tools_(std::move(tools)) {}

// Starts a new flow and ends the one on screen. Must be called on the main thread with a non-null
// button. Nothing is shown yet: the first popover appears when the background check has come back
// through showPreflightResult.
void USBEraseFlowCoordinator::presentErase(const host::fs::URL& volumeURL,
                                           const std::shared_ptr<host::ui::Control>& button, bool keep,
                                           SuccessAction successAction, EntryLocator locator) {
  // Comes first because it also resets keepLauncherOpen and drops the anchor window and the
  // monitor; run later, it would undo the set-up below.
  closeAll();
  // The button's place is recorded now, while it is still in its window. By the time the check
  // answers, its row may have been rebuilt.
  placeAnchorWindow(button);
  keepLauncherOpen = keep;
  if (!adjustMonitor) {
    // The coordinator owns the monitor, so a strong reference in its handler would keep both alive
    // for good. Once the coordinator is gone, events pass through untouched.
    std::weak_ptr<USBEraseFlowCoordinator> weakSelf = weak_from_this();
    adjustMonitor = host::ui::addLocalMonitorForEvents(
        host::ui::EventMask::rightMouseDown | host::ui::EventMask::rightMouseUp |
            host::ui::EventMask::rightMouseDragged,
        [weakSelf](const host::ui::Event& event) -> std::optional<host::ui::Event> {
          auto self = weakSelf.lock();
          return self ? self->handleAdjustEvent(event) : std::optional<host::ui::Event>(event);
        });
  }
  eraseSuccessAction = std::move(successAction);
  // A fresh token makes results of earlier flows recognisable. For example, if volume A is still
  // being checked when B is pressed, A's result arrives with the old token and is dropped.
  eraseFlowToken = host::core::UUID::make();
  // Prevents a second press during the check; showPreflightResult enables it again.
  button->setEnabled(false);
  // The check runs disk tools and waits for them, which would freeze the interface on the main
  // thread. The worker gets its own copy of the tools and weak references to the coordinator and
  // the button, so it keeps neither alive.
  host::core::DispatchQueue::global(host::core::QualityOfService::UserInitiated)
      .async([tools = tools_, volumeURL, coordinator = weak_from_this(),
              weakButton = std::weak_ptr<host::ui::Control>(button), token = eraseFlowToken,
              locator = std::move(locator)]() mutable {
        beginErase(tools, volumeURL, coordinator, weakButton, token, std::move(locator));
      });
}

// Takes down everything on screen and may be called when nothing is open. The token and the
// success action are left alone, so an erase already running still finds its action when it
// finishes after the popovers were closed.
void USBEraseFlowCoordinator::closeAll() {
  if (adjustMonitor) host::ui::removeMonitor(adjustMonitor);
  adjustMonitor.reset();
  swallowAdjustMouseUp = false;
  closeAndForget(confirmPopover);
  closeAndForget(setupPopover);
  closeAndForget(messagePopover);
  if (eraseAnchorWindow) eraseAnchorWindow->orderOut();
  eraseAnchorWindow.reset();
  keepLauncherOpen = false;
}

// Puts the anchor over a view. When the view is null or in no window, the old anchor is still
// removed and none replaces it, and showFlowPopover then falls back to the view it was given.
void USBEraseFlowCoordinator::placeAnchorWindow(const std::shared_ptr<View>& view) {
  if (eraseAnchorWindow) eraseAnchorWindow->orderOut();
  eraseAnchorWindow.reset();
  const auto window = view ? view->window() : nullptr;
  if (!window) return;
  // A row rebuilt a moment ago may not have been laid out yet.
  if (const auto content = window->contentView()) content->layoutSubtreeIfNeeded();
  // The bounds go from the view's own coordinates to the window's, which the null view stands for,
  // and from there to the screen's, where the anchor window is placed.
  const auto onScreen = window->convertRectToScreen(view->convertRectToView(view->bounds(), nullptr));
  placeAnchorWindowAt(eraseAnchorRect(onScreen));
}

// Replaces the anchor by an invisible window at the given screen rectangle. Popovers hang on its
// content view and not on the pressed button, so they keep their place when the button's row is
// rebuilt.
void USBEraseFlowCoordinator::placeAnchorWindowAt(host::gfx::Rect anchorRect) {
  if (eraseAnchorWindow) eraseAnchorWindow->orderOut();
  auto anchor = std::make_shared<host::ui::Window>(anchorRect, host::ui::WindowStyleMask::borderless,
                                                   host::ui::BackingStoreType::buffered, false);
  anchor->opaque = false;
  anchor->backgroundColor = Color::clear();
  anchor->hasShadow = false;
  // The window lies over the button and must let clicks through to what is below it.
  anchor->ignoresMouseEvents = true;
  anchor->level = host::ui::WindowLevel::popUpMenu;
  // The anchor has to be present on the current space, full-screen ones included, or the popovers
  // would have nothing visible there to hang on.
  anchor->collectionBehavior =
      host::ui::WindowCollectionBehavior::canJoinAllSpaces | host::ui::WindowCollectionBehavior::fullScreenAuxiliary;
  anchor->setContentView(std::make_shared<View>(host::gfx::Rect{{0, 0}, {1, 1}}));
  anchor->orderFrontRegardless();
  eraseAnchorWindow = std::move(anchor);
}

// Runs on the background queue and blocks until the target is prepared or refused. It touches no
// view and passes the outcome on to the main queue.
void USBEraseFlowCoordinator::beginErase(const DiskTools& tools, const host::fs::URL& volumeURL,
                                         const std::weak_ptr<USBEraseFlowCoordinator>& coordinator,
                                         const std::weak_ptr<host::ui::Control>& button, host::core::UUID token,
                                         EntryLocator locator) {
  auto result = prepareEraseTarget(tools, volumeURL);
  // The locator may hold views: it is let go on the main thread with the rest.
  host::core::DispatchQueue::main().async(
      [result = std::move(result), coordinator, button, token, locator = std::move(locator)] {
        showPreflightResult(result, coordinator, button, token, locator);
      });
}

// Runs on the main thread and decides whether the result still matters, where to show it, and
// whether it leads to the setup popover or to a refusal.
void USBEraseFlowCoordinator::showPreflightResult(const SafetyResult<USBEraseTarget>& result,
                                                  const std::weak_ptr<USBEraseFlowCoordinator>& coordinator,
                                                  const std::weak_ptr<host::ui::Control>& weakButton,
                                                  host::core::UUID token, const EntryLocator& locator) {
  auto self = coordinator.lock();
  auto button = weakButton.lock();
  // With neither a button nor a locator there is no place to show the result.
  if (!self || (!button && !locator)) return;
  // Done before the token check, so the button of an overtaken flow doesn't stay disabled.
  if (button) button->setEnabled(true);
  // A newer entry owns the popovers now; showing this result would strand a popover over its flow.
  if (token != self->eraseFlowToken) return;
  std::shared_ptr<View> fallback = button;
  const auto buttonWindow = button ? button->window() : nullptr;
  // A button still in a visible window keeps the anchor placed at the start. Otherwise the locator
  // is asked: a view it returns gets a new anchor, and a null answer puts a 1 by 1 point anchor at
  // the pointer.
  if (locator && (!buttonWindow || !buttonWindow->isVisible())) {
    // The caller rebuilt or closed the pressed button meanwhile: the result shows where its row is
    // now, or at the pointer when the row or the caller has gone.
    fallback = locator();
    if (fallback)
      self->placeAnchorWindow(fallback);
    else
      self->placeAnchorWindowAt({host::ui::mouseLocation(), {1, 1}});
  }
  if (!result) {
    auto controller = std::make_shared<USBEraseMessageViewController>(result.error().localizedDescription());
    // The coordinator owns the popover, which owns the controller and with it this closure. A
    // strong reference here would close that circle and none of them would be released.
    std::weak_ptr<USBEraseFlowCoordinator> weakSelf = self;
    controller->onClose = [weakSelf] {
      if (auto owner = weakSelf.lock()) closeAndForget(owner->messagePopover);
    };
    self->messagePopover = self->showFlowPopover(controller, fallback);
    return;
  }
  self->showSetup(*result, fallback);
}

void USBEraseFlowCoordinator::showSetup(const USBEraseTarget& target, const std::shared_ptr<View>& fallback) {
  auto controller = std::make_shared<USBEraseSetupViewController>(target);
  std::weak_ptr<USBEraseFlowCoordinator> weakSelf = weak_from_this();
  // Cancelling here ends the whole flow, anchor and monitor included, whereas cancelling the
  // confirmation closes that popover alone.
  controller->onCancel = [weakSelf] {
    if (auto self = weakSelf.lock()) self->closeAll();
  };
  // The target is captured by value because the reference belongs to the preflight result, which
  // is gone by the time the button is pressed.
  controller->onErase = [weakSelf, target](const std::string& name, USBEraseFormat format,
                                           const std::shared_ptr<host::ui::Object>& sender) {
    if (auto self = weakSelf.lock())
      self->showConfirmation(target, name, format, std::dynamic_pointer_cast<View>(sender));
  };
  setupPopover = showFlowPopover(controller, fallback);
}

void USBEraseFlowCoordinator::showConfirmation(const USBEraseTarget& target, const std::string& name,
                                               USBEraseFormat format, const std::shared_ptr<View>& fallback) {
  // The setup popover stays open beneath, so its erase button can be pressed again. Closing the
  // earlier confirmation keeps a single one on screen, with the latest name and format.
  closeAndForget(confirmPopover);
  auto controller = std::make_shared<USBEraseConfirmationViewController>(target, name, format);
  std::weak_ptr<USBEraseFlowCoordinator> weakSelf = weak_from_this();
  // The closure below is stored in this very controller, so it refers to it weakly.
  std::weak_ptr<USBEraseConfirmationViewController> weakController = controller;
  // The setup popover remains, so the user can change the name or the format and go on from there.
  controller->onCancel = [weakSelf] {
    if (auto self = weakSelf.lock()) closeAndForget(self->confirmPopover);
  };
  controller->onErase = [weakSelf, weakController, target, name, format] {
    startErase(weakSelf, weakController, target, name, format);
  };
  confirmPopover = showFlowPopover(controller, fallback);
}

// Begins the actual erase on the main thread, once the user has confirmed. If the coordinator or
// the controller has already gone, nothing is started.
void USBEraseFlowCoordinator::startErase(const std::weak_ptr<USBEraseFlowCoordinator>& coordinator,
                                         const std::weak_ptr<USBEraseConfirmationViewController>& weakController,
                                         const USBEraseTarget& target, const std::string& name, USBEraseFormat format) {
  auto self = coordinator.lock();
  auto controller = weakController.lock();
  if (!self || !controller) return;
  controller->showErasing();
  // Takes a copy of what belongs to this flow, since a newer entry may overwrite the members
  // during the erase. The success action is copied, not moved, so that a retry after a failure
  // still has it.
  StartedErase started{self->eraseFlowToken, self->eraseSuccessAction, self->keepLauncherOpen};
  host::core::DispatchQueue::global(host::core::QualityOfService::UserInitiated)
      .async([self, controller, target, name, format, started = std::move(started)]() mutable {
        auto result = performErase(self->tools_, target, name, format);
        // The main queue takes over every reference, so the views are let go on the main thread.
        host::core::DispatchQueue::main().async(
            [result = std::move(result), controller = std::move(controller), self = std::move(self),
             started = std::move(started)] { finishErase(result, controller, self, started); });
      });
}

// Runs on the main thread. On failure the flow stays as it was, with its action still stored, so
// the confirmation can be tried again. On success the message is shown first, and closing and the
// caller's action follow.
void USBEraseFlowCoordinator::finishErase(const SafetyResult<host::fs::URL>& result,
                                          const std::shared_ptr<USBEraseConfirmationViewController>& controller,
                                          const std::shared_ptr<USBEraseFlowCoordinator>& coordinator,
                                          StartedErase started) {
  if (!result) {
    controller->showFailure(result.error().localizedDescription());
    return;
  }
  controller->showSuccess();
  // The success message stays readable for 1.2 seconds. A new flow may begin in that time, which
  // is why the token is compared inside the delayed block and not before it.
  host::core::DispatchQueue::main().asyncAfter(1.2, [coordinator, newVolume = *result, started = std::move(started)] {
    if (started.token != coordinator->eraseFlowToken) {
      // A newer flow owns the coordinator: its popovers and its action stay as they are.
      if (started.successAction) started.successAction(newVolume, started.keepLauncherOpen);
      return;
    }
    // Order matters here. The action and the flag are taken out first because closeAll resets the
    // flag, and the action runs last because it may start a new flow, which a later closeAll would
    // tear down.
    auto action = std::move(coordinator->eraseSuccessAction);
    const bool keep = coordinator->keepLauncherOpen;
    coordinator->eraseSuccessAction = nullptr;
    coordinator->closeAll();
    if (action) action(newVolume, keep);
  });
}

// Handles right-button events before the windows see them. Returning the event lets it go on, and
// returning nothing swallows it. A right press on a popover button acts like a click that also
// keeps the launcher open.
std::optional<host::ui::Event> USBEraseFlowCoordinator::handleAdjustEvent(const host::ui::Event& event) {
  // The swallow flag spans events: it is set when a press has triggered a button, and it lets the
  // release belonging to that press be swallowed too.
  switch (stepAdjustEvent(swallowAdjustMouseUp, adjustEventKind(event.type))) {
    case AdjustEventStep::pass:
      return event;
    case AdjustEventStep::swallow:
      return std::nullopt;
    case AdjustEventStep::swallowAndStopSwallowing:
      swallowAdjustMouseUp = false;
      return std::nullopt;
    case AdjustEventStep::lookForButton:
      break;
  }
  // An event without a window can't belong to one of the popovers.
  if (!event.window) return event;
  std::shared_ptr<host::ui::Popover> hit;
  for (const auto* popover : {&setupPopover, &confirmPopover, &messagePopover}) {
    // A popover may exist without being on screen, because showFlowPopover returns it unshown when
    // it finds nothing to hang it on.
    if (!*popover || !(*popover)->isShown() || !(*popover)->contentViewController) continue;
    const auto& controller = (*popover)->contentViewController;
    if (controller->isViewLoaded() && controller->view()->window() == event.window) {
      hit = *popover;
      break;
    }
  }
  // Right clicks outside the flow's popovers keep their usual effect.
  if (!hit) return event;
  const auto content = event.window->contentView();
  // The hit test may answer a view inside a button, so the search climbs through the superviews
  // until it meets a button or runs out of views.
  auto view = content ? content->hitTest(event.locationInWindow) : nullptr;
  while (view && !std::dynamic_pointer_cast<Button>(view)) view = view->superview();
  const auto button = std::dynamic_pointer_cast<Button>(view);
  // A press on a popover's background, or on a disabled button or one without an action, is
  // swallowed without effect.
  if (!button || !button->isEnabled() || button->action.empty()) return std::nullopt;
  // The action may close every popover and end this flow; keep the coordinator for its length.
  auto self = shared_from_this();
  // Both flags are set before the action runs. Erase in the confirmation copies keepLauncherOpen
  // in startErase and so must find it true already. Cancel in the setup popover calls closeAll,
  // which clears both, and setting them afterwards would leave them on with no flow open.
  swallowAdjustMouseUp = true;
  keepLauncherOpen = true;
  button->sendAction();
  return std::nullopt;
}

void USBEraseFlowCoordinator::closeIfPointerLeft(host::gfx::Point screenPoint) {
  // The two members hold the tracking state between calls: which popover is being followed and
  // whether the pointer has been inside it. Once the helper reports that the pointer has left, the
  // whole flow closes, not just that popover.
  if (trackPointerExit({&messagePopover, &confirmPopover, &setupPopover}, pointerExitTrackedPopover,
                       pointerHasEnteredTrackedPopover, screenPoint))
    closeAll();
}

bool USBEraseFlowCoordinator::popoverContainsPoint(host::gfx::Point screenPoint) const {
  return anyPopoverContainsPoint({&setupPopover, &confirmPopover, &messagePopover}, screenPoint);
}

// Makes a popover for any step of the flow and shows it beside the anchor, or beside the fallback
// view when there is no anchor. With neither, the popover is returned unshown, and the caller
// stores it all the same.
std::shared_ptr<host::ui::Popover> USBEraseFlowCoordinator::showFlowPopover(
    const std::shared_ptr<host::ui::ViewController>& controller, const std::shared_ptr<View>& fallback) {
  auto popover = std::make_shared<host::ui::Popover>();
  // With this behaviour, clicks elsewhere don't close the popover; closing is left to this
  // coordinator.
  popover->behavior = host::ui::PopoverBehavior::applicationDefined;
  popover->animates = false;
  popover->contentViewController = controller;
  const auto anchorView = eraseAnchorWindow ? eraseAnchorWindow->contentView() : nullptr;
  const auto& relativeTo = anchorView ? anchorView : fallback;
  if (!relativeTo) return popover;
  if (auto disk = std::dynamic_pointer_cast<DiskPopoverViewController>(controller))
    disk->heightLimit = popoverHeightLimitBeside(*relativeTo);
  // The height limit above is set before this call so that the popover is already within it when
  // it first appears.
  popover->showRelativeToRect(relativeTo->bounds(), relativeTo, host::ui::RectEdge::maxX);
  return popover;
}

}  // namespace velmora

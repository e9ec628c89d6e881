/*
 * Runs the Launcher Contents window, where the user picks built-in locations, drive and menu
 * options, and edits the list of added items. Controls send named actions, which performAction
 * routes to handlers that write to the shared LauncherStore. The table keeps no list of its own:
 * its callbacks rebuild the rows from the store, so code that changes the items calls
 * reloadFromStore afterwards. Controllers have to come from make, since building the window needs
 * a shared owner to already exist.
 */
#include "main/launcher/LauncherSettingsController.h"

#include <algorithm>

#include "host/core/DispatchQueue.h"
#include "host/core/NotificationCenter.h"
#include "host/fs/FileSystem.h"
#include "host/gfx/Font.h"
#include "host/gfx/Image.h"
#include "host/ui/Application.h"
#include "host/ui/Box.h"
#include "host/ui/ImageView.h"
#include "host/ui/LayoutConstraint.h"
#include "host/ui/Screen.h"
#include "host/ui/TextField.h"
#include "main/launcher/LauncherRows.h"
#include "main/support/Views.h"

namespace velmora {
namespace {

using host::gfx::Font;
using host::gfx::FontWeight;
using host::gfx::Image;
using host::gfx::SymbolConfiguration;
using host::ui::AttributedString;
using host::ui::Button;
using host::ui::TextAttachment;
namespace DragOperation = host::ui::DragOperation;
using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;
using host::ui::LayoutOrientation;
using host::ui::StackView;
using host::ui::StackViewAlignment;
using host::ui::TextField;
using host::ui::View;

// These names link each button to its handler. A new one has to be added to both respondsToAction
// and performAction; names ending in a colon belong to handlers that take the sender.
constexpr const char* kToggleBuiltIn = "toggleBuiltIn:";
constexpr const char* kShowPortableDrivesChanged = "showPortableDrivesChanged:";
constexpr const char* kHideTimeMachineChanged = "hideTimeMachineChanged:";
constexpr const char* kShowPlusChanged = "showPlusChanged:";
constexpr const char* kOrganiseIntoMenusChanged = "organiseIntoMenusChanged:";
constexpr const char* kToggleOrganiseDisclosure = "toggleOrganiseDisclosure:";
constexpr const char* kOrganisedKindChanged = "organisedKindChanged:";
constexpr const char* kOrganisedKindLabelPressed = "organisedKindLabelPressed:";
constexpr const char* kRemoveItems = "removeItems";
constexpr const char* kAddFilesOrFolders = "addFilesOrFolders";
constexpr const char* kPasteWebsite = "pasteWebsiteButtonPressed:";
constexpr const char* kChangeDisplayName = "changeDisplayName:";
constexpr const char* kShowCategoryOrder = "showCategoryOrder";
constexpr const char* kShowSortOptions = "showSortOptions";

// Posted on the default centre when another application becomes active.
constexpr const char* kApplicationDidResignActive = "NSApplicationDidResignActiveNotification";

// The window's 430 points less a margin of 24 on each side, which gives 382. buildWindow uses the
// same 430 and 24 as literals, so they have to change together.
constexpr double kColumnWidth = 430 - 2 * 24;
constexpr double kOrganiseRowSpacing = 8;
constexpr const char* kPencilDescription = "Change Launcher display name";

std::shared_ptr<View> separator() {
  auto box = std::make_shared<host::ui::Box>();
  box->boxType = host::ui::BoxType::separator;
  box->translatesAutoresizingMaskIntoConstraints = false;
  return box;
}

std::shared_ptr<TextField> heading(std::string text) {
  auto label = TextField::labelWithString(std::move(text));
  label->font = Font::systemFont(15, FontWeight::bold);
  return label;
}

// Null when the symbol does not exist. Callers that assign the result to a button or image view
// then simply show no picture.
std::shared_ptr<Image> symbol(const char* name, const std::string& description, double pointSize, FontWeight weight,
                              std::vector<host::gfx::Color> palette = {}) {
  auto image = Image::systemSymbol(name, description);
  if (!image) return nullptr;
  return std::make_shared<Image>(image->withSymbolConfiguration(SymbolConfiguration{pointSize, weight, palette}));
}

// The target is held weakly: the controller owns the window and through it the buttons, so a
// strong reference back would keep all of them alive for good.
std::shared_ptr<Button> checkbox(std::string title, const std::weak_ptr<host::ui::ActionTarget>& target,
                                 const char* action, std::string toolTip = {}) {
  auto box = Button::checkboxWithTitle(std::move(title), target, action);
  box->toolTip = std::move(toolTip);
  return box;
}

host::ui::ControlStateValue stateOf(bool on) {
  return on ? host::ui::ControlStateValue::on : host::ui::ControlStateValue::off;
}

// A cell whose image and label sit at fixed places from its leading edge, vertically centred; the
// label runs up to the trailing accessory, when there is one.
class LauncherContentsCell : public host::ui::TableCellView {
 public:
  // These defaults are for a cell without special needs; tableViewViewForRow sets the first three
  // for headers and items separately.
  double imageLeading = 0;
  double imageSide = 18;
  double labelGap = 7;
  // Layout only positions the accessory. Whoever sets it must also add it as a subview, or its
  // space is reserved and nothing shows.
  std::shared_ptr<View> accessory;
  double accessoryGap = 6;
  double accessoryTrailing = 4;

  // Frames are computed by hand rather than by constraints, so each change of size has to run the
  // layout again.
  void frameSizeDidChange() override { layout(); }
  void layout() override {
    const auto size = bounds().size;
    auto centred = [&](double height) { return (size.height - height) / 2; };
    if (imageView) imageView->setFrame({imageLeading, centred(imageSide), imageSide, imageSide});
    // An item cell has 12 + 20 + 8, so its title starts at 40. In a cell 380 wide, a 22-point
    // pencil sits at 380 - 4 - 22 = 354, the title ends at 348 and is 308 wide.
    const double labelX = imageLeading + imageSide + labelGap;
    double labelEnd = size.width;
    if (accessory) {
      const auto side = accessory->frame().size;
      const double x = size.width - accessoryTrailing - side.width;
      accessory->setFrame({x, centred(side.height), side.width, side.height});
      labelEnd = x - accessoryGap;
    }
    if (textField) {
      const double height = textField->intrinsicContentSize().height;
      // The lower bound of zero keeps a very narrow cell from giving the label a negative width.
      textField->setFrame({labelX, centred(height), std::max(0.0, labelEnd - labelX), height});
    }
  }
};

}  // namespace

// Flattens the sections into one list, in the store's order. A section without items still gets
// its header: two items in the first section and none in the second give header, item, item,
// header.
std::vector<LauncherDisplayRow> launcherDisplayRows(const LauncherStore& store) {
  std::vector<LauncherDisplayRow> rows;
  for (auto kind : store.sectionOrder()) {
    rows.push_back(LauncherDisplayRow::header(kind));
    for (auto& url : store.customItems(kind)) rows.push_back(LauncherDisplayRow::item(std::move(url)));
  }
  return rows;
}

// Construction takes steps because weak_from_this yields nothing until a shared pointer owns the
// object. The controls are created first, then reloadFromStore gives them their states.
std::shared_ptr<LauncherSettingsController> LauncherSettingsController::make(
    std::shared_ptr<LauncherStore> sharedStore) {
  auto controller = std::make_shared<LauncherSettingsController>(std::move(sharedStore));
  controller->buildWindow();
  controller->reloadFromStore();
  return controller;
}

LauncherSettingsController::LauncherSettingsController(std::shared_ptr<LauncherStore> sharedStore)
    : store(std::move(sharedStore)) {}

LauncherSettingsController::~LauncherSettingsController() {
  // The observer is absent if buildWindow never ran, so there may be nothing to remove.
  if (appResignObserver) host::core::NotificationCenter::defaultCenter().removeObserver(*appResignObserver);
}

// Built anew on each call, so a row number is only meaningful until the store's items or section
// order change.
std::vector<LauncherDisplayRow> LauncherSettingsController::displayRows() const { return launcherDisplayRows(*store); }

void LauncherSettingsController::buildWindow() {
  using namespace host::ui;
  // Without a main screen no height is passed on, and launcherContentsPanelHeight has to settle
  // the size alone.
  const auto main = Screen::main();
  const double height =
      launcherContentsPanelHeight(main ? std::optional<double>(main->visibleFrame.height()) : std::nullopt);
  window =
      std::make_shared<Panel>(host::gfx::Rect{0, 0, 430, height},
                              WindowStyleMask::titled | WindowStyleMask::closable | WindowStyleMask::miniaturizable,
                              BackingStoreType::buffered, false);
  window->title = "Launcher Contents";
  // The shared pointer owns the window, so closing must not release it; the same window can be
  // shown again.
  window->releasedWhenClosed = false;
  window->setFloatingPanel(true);
  // Staying visible while another application is active lets the user drag files out of that
  // application into the list.
  window->hidesOnDeactivate = false;
  window->level = 25;
  window->collectionBehavior =
      WindowCollectionBehavior::canJoinAllSpaces | WindowCollectionBehavior::fullScreenAuxiliary;

  // Callbacks stored by the notification centre and the clip view capture this weak pointer, so
  // they neither keep the controller alive nor touch it once it is gone.
  std::weak_ptr<LauncherSettingsController> weakSelf = weak_from_this();
  appResignObserver = host::core::NotificationCenter::defaultCenter().addObserver(
      kApplicationDidResignActive, [weakSelf](const std::string&) {
        // Posted on the main queue: the panel stays above the application the user switched to.
        auto self = weakSelf.lock();
        // A closed panel stays closed. The regardless variant is needed because this application
        // is no longer the active one at that moment.
        if (self && self->window->isVisible()) self->window->orderFrontRegardless();
      });

  auto content = std::make_shared<View>(host::gfx::Rect{0, 0, 430, height});
  window->setContentView(content);
  // The whole form scrolls, so its lower part can be reached when the panel is shorter than the
  // content.
  auto scroll = std::make_shared<ScrollView>(content->bounds());
  scroll->autoresizingMask = AutoresizingMask::widthSizable | AutoresizingMask::heightSizable;
  scroll->hasVerticalScroller = true;
  scroll->autohidesScrollers = true;
  scroll->drawsBackground = false;
  scroll->borderType = BorderType::noBorder;
  content->addSubview(scroll);

  auto document = std::make_shared<View>();
  document->translatesAutoresizingMaskIntoConstraints = false;
  auto column = StackView::make(LayoutOrientation::vertical, StackViewAlignment::leading, 12);
  document->addSubview(column);
  // Pinning the column at top and bottom makes the document as tall as its content plus 44 points,
  // which is the height the scroll view works with.
  LayoutConstraint::activate({
      LayoutConstraint::make(column, LayoutAttribute::leading, document, LayoutAttribute::leading, 24),
      LayoutConstraint::make(column, LayoutAttribute::trailing, document, LayoutAttribute::trailing, -24),
      LayoutConstraint::make(column, LayoutAttribute::top, document, LayoutAttribute::top, 22),
      LayoutConstraint::make(column, LayoutAttribute::bottom, document, LayoutAttribute::bottom, -22),
  });
  scroll->setDocumentView(document);
  // Matching the scroll view's width leaves only vertical scrolling.
  equalWidths(document, scroll);
  const auto target = std::weak_ptr<ActionTarget>(weakSelf);
  // The view joins the column before the width constraint is made, because the two must share a
  // hierarchy. Views added directly to the column keep their natural width.
  auto columnWide = [&](const std::shared_ptr<View>& view) {
    column->addArrangedSubview(view);
    equalWidths(view, column);
  };

  columnWide(heading("Built-in items"));
  auto builtIns = StackView::make(LayoutOrientation::vertical, StackViewAlignment::leading, 7);
  for (auto location : allLauncherLocations) {
    auto box = checkbox(launcherLocationTitle(location), target, kToggleBuiltIn);
    // The identifier carries the location as text, which toggleBuiltIn parses back; the map is for
    // the other direction, when reloadFromStore sets the states.
    box->identifier = toString(location);
    checkboxes[location] = box;
    builtIns->addArrangedSubview(box);
  }
  column->addArrangedSubview(builtIns);
  columnWide(separator());

  showPortableDrivesCheckbox = checkbox("Show portable drives", target, kShowPortableDrivesChanged,
                                        "Show connected removable/external drives in the Launcher when available.");
  hideTimeMachineCheckbox =
      checkbox("Hide Time Machine in Launcher", target, kHideTimeMachineChanged,
               "Keep Time Machine backup volumes out of Launcher; other volumes on the same disk remain visible.");
  showPlusCheckbox = checkbox("Show \u201c+\u201d in launcher menu", target, kShowPlusChanged);
  column->addArrangedSubview(showPortableDrivesCheckbox);
  column->addArrangedSubview(hideTimeMachineCheckbox);
  column->addArrangedSubview(showPlusCheckbox);
  columnWide(separator());

  auto organiseRow = StackView::make(LayoutOrientation::horizontal, StackViewAlignment::centerY, kOrganiseRowSpacing);
  organiseIntoMenusCheckbox = checkbox("Organise Launcher items into menus", target, kOrganiseIntoMenusChanged);
  organiseDisclosureButton = Button::buttonWithTitle("Choose menus\u2026", target, kToggleOrganiseDisclosure);
  organiseDisclosureButton->bezelStyle = BezelStyle::rounded;
  organiseDisclosureButton->isBordered = true;
  organiseDisclosureButton->imagePosition = ImagePosition::imageTrailing;
  organiseDisclosureButton->toolTip = "Choose which Launcher sections become menus";
  organiseDisclosureButton->translatesAutoresizingMaskIntoConstraints = false;
  // High hugging keeps the button at its natural width, so the flexible spacer takes up the slack
  // in the row.
  organiseDisclosureButton->setContentHuggingPriority(LayoutPriorities::defaultHigh, LayoutOrientation::horizontal);
  LayoutConstraint::make(organiseDisclosureButton, LayoutAttribute::height, LayoutRelation::greaterThanOrEqual, 24)
      ->setActive(true);
  organiseRow->addArrangedSubview(organiseIntoMenusCheckbox);
  organiseRow->addArrangedSubview(flexibleSpacer());
  organiseRow->addArrangedSubview(organiseDisclosureButton);
  columnWide(organiseRow);

  // The stack is indented under its check box and starts out hidden, as updateOrganiseDisclosure
  // follows organiseKindsExpanded.
  organiseKindsStack = StackView::make(LayoutOrientation::vertical, StackViewAlignment::leading, 5);
  organiseKindsStack->edgeInsets.left = 22;
  // Each kind gets an untitled check box and a separate button showing its symbol and name. Both
  // carry the kind's raw value as tag, which is how the handlers tell which kind was pressed.
  for (auto kind : allLauncherItemKinds) {
    auto row = StackView::make(LayoutOrientation::horizontal, StackViewAlignment::centerY, 5);
    const std::string kindTitle = title(kind);
    auto box = checkbox("", target, kOrganisedKindChanged, "Show " + kindTitle + " as an organised Launcher menu");
    box->tag = rawValue(kind);
    auto name = Button::buttonWithTitle(kindTitle, target, kOrganisedKindLabelPressed);
    name->tag = rawValue(kind);
    name->bezelStyle = BezelStyle::inline_;
    name->isBordered = false;
    name->imagePosition = ImagePosition::imageLeading;
    name->contentTintColor = host::gfx::Color::systemBlue();
    name->font = Font::systemFont(Font::systemFontSize());
    name->image = symbol(symbolName(kind), kindTitle, 14, FontWeight::regular);
    row->addArrangedSubview(box);
    row->addArrangedSubview(name);
    organiseKindCheckboxes[kind] = box;
    organiseKindOptionButtons[kind] = name;
    organiseKindsStack->addArrangedSubview(row);
  }
  column->addArrangedSubview(organiseKindsStack);

  auto orderRow = StackView::make(LayoutOrientation::horizontal, StackViewAlignment::centerY, 8);
  auto categoryOrder = Button::buttonWithTitle("Category order\u2026", target, kShowCategoryOrder);
  categoryOrder->toolTip = "Choose the order of Applications, Folders, Files and Websites";
  auto sortBy = Button::buttonWithTitle("Sort by\u2026", target, kShowSortOptions);
  sortBy->toolTip = "Choose how items are ordered inside each Launcher category";
  orderRow->addArrangedSubview(categoryOrder);
  orderRow->addArrangedSubview(sortBy);
  column->addArrangedSubview(orderRow);
  columnWide(separator());

  columnWide(heading("Added applications, folders, files and websites"));
  auto help = TextField::wrappingLabelWithString("");
  AttributedString helpText("Drop applications, folders, files or website addresses into the white list area. Use ");
  // If the pencil symbol is missing, the help text is joined without it.
  if (auto pencil = symbol("pencil", kPencilDescription, 11, FontWeight::regular))
    helpText.append(TextAttachment{*pencil});
  helpText.append(
      " to give it a Launcher-only name. For websites, copy the address in the browser and then click Paste "
      "Website. Use Category order\u2026 to reorder Applications, Folders, Files and Websites.");
  help->setAttributedStringValue(helpText);
  help->font = Font::systemFont(Font::smallSystemFontSize());
  help->textColor = host::gfx::Color::secondaryLabelColor();
  // A wrapping label needs a width to work out its number of lines, and from that its height in
  // the column.
  help->preferredMaxLayoutWidth = kColumnWidth;
  columnWide(help);

  auto list = std::make_shared<ScrollView>();
  list->translatesAutoresizingMaskIntoConstraints = false;
  list->borderType = BorderType::bezelBorder;
  list->hasVerticalScroller = true;
  tableView = std::make_shared<TableView>();
  tableView->addTableColumn(TableColumn{"Item", kColumnWidth});
  tableView->hasHeaderView = false;
  tableView->rowHeight = 30;
  // Data source and delegate are weak for the same reason as the button targets.
  tableView->dataSource = std::weak_ptr<TableViewDataSource>(weakSelf);
  tableView->delegate = std::weak_ptr<TableViewDelegate>(weakSelf);
  tableView->allowsMultipleSelection = true;
  // These are the types taken from outside. The table registers the private reorder type as well,
  // while the clip view gets only this list, so a drag carrying nothing but the reorder type does
  // not concern it.
  const std::vector<std::string> offered = {host::system::PasteboardType::fileURL, host::system::PasteboardType::URL,
                                            host::system::PasteboardType::string};
  auto draggedTypes = offered;
  draggedTypes.insert(draggedTypes.begin(), kLauncherReorderPasteboardType);
  tableView->registerForDraggedTypes(draggedTypes);
  // Rows can be moved by dragging within the application; this mask covers local drags only.
  tableView->setDraggingSourceOperationMask(DragOperation::move, true);
  auto clip = std::make_shared<LauncherItemsDropClipView>();
  clip->drawsBackground = true;
  clip->backgroundColor = host::gfx::Color::textBackgroundColor();
  clip->registerForDraggedTypes(offered);
  // Checks only that the pasteboard yields at least one URL and changes nothing, so it can run
  // repeatedly during a drag. The drop itself reads the pasteboard again and returns whether
  // anything was added.
  clip->canAcceptExternalDrop = [weakSelf](const host::system::Pasteboard& pasteboard) {
    return weakSelf.lock() && !launcherURLsFromPasteboard(pasteboard).empty();
  };
  clip->acceptExternalDrop = [weakSelf](const host::system::Pasteboard& pasteboard) {
    auto self = weakSelf.lock();
    return self && self->addOffered(launcherPasteboardOffer(pasteboard));
  };
  list->setContentView(clip);
  list->setDocumentView(tableView);
  columnWide(list);
  LayoutConstraint::make(list, LayoutAttribute::height, LayoutRelation::greaterThanOrEqual, 190)->setActive(true);
  // Together with the minimum above this holds the list at 190 points, so more rows scroll inside
  // it rather than lengthen the form.
  LayoutConstraint::make(list, LayoutAttribute::height, 190)->setActive(true);

  auto buttons = StackView::make(LayoutOrientation::horizontal, StackViewAlignment::centerY, 8);
  auto add = Button::buttonWithTitle("+", target, kAddFilesOrFolders);
  add->toolTip = "Add applications, files or folders\u2026";
  auto remove = Button::buttonWithTitle("\u2212", target, kRemoveItems);
  remove->toolTip = "Remove selected items";
  auto paste = Button::buttonWithTitle("Paste Website", target, kPasteWebsite);
  paste->toolTip = "Add the website address currently on the clipboard";
  buttons->addArrangedSubview(add);
  buttons->addArrangedSubview(remove);
  // The spacer pushes Paste Website to the trailing edge, away from the add and remove buttons.
  buttons->addArrangedSubview(flexibleSpacer());
  buttons->addArrangedSubview(paste);
  columnWide(buttons);
}

// Copies the store's settings into the controls and has the table ask for its rows again. It needs
// the controls to exist, so buildWindow must have run.
void LauncherSettingsController::reloadFromStore() {
  using host::ui::ControlStateValue;
  for (const auto& [location, box] : checkboxes) box->state = stateOf(store->isBuiltinEnabled(location));
  const bool showDrives = store->showMountedDrives();
  showPortableDrivesCheckbox->state = stateOf(showDrives);
  hideTimeMachineCheckbox->state = stateOf(store->hideTimeMachineVolumes());
  // The Time Machine choice only matters while drives are shown. Disabling the box leaves its
  // stored value and its tick as they are.
  hideTimeMachineCheckbox->setEnabled(showDrives);
  showPlusCheckbox->state = stateOf(store->showManagePlus());
  organiseIntoMenusCheckbox->state = stateOf(store->organiseIntoMenus());
  const auto organised = store->organisedKinds();
  for (const auto& [kind, box] : organiseKindCheckboxes) box->state = stateOf(organised.count(kind) > 0);
  // This has to follow the line that sets organiseIntoMenusCheckbox, because the enabling step
  // reads that box and not the store.
  updateOrganiseDisclosure();
  tableView->reloadData();
}

// The list mirrors the branches of performAction. A name missing here is reported as unsupported
// even if performAction could handle it.
bool LauncherSettingsController::respondsToAction(std::string_view action) const {
  for (const char* known :
       {kToggleBuiltIn, kShowPortableDrivesChanged, kHideTimeMachineChanged, kShowPlusChanged,
        kOrganiseIntoMenusChanged, kToggleOrganiseDisclosure, kOrganisedKindChanged, kOrganisedKindLabelPressed,
        kRemoveItems, kAddFilesOrFolders, kPasteWebsite, kChangeDisplayName, kShowCategoryOrder, kShowSortOptions}) {
    if (action == known) return true;
  }
  return false;
}

// A name that matches no branch is ignored without any effect.
void LauncherSettingsController::performAction(std::string_view action,
                                               const std::shared_ptr<host::ui::Object>& sender) {
  if (action == kToggleBuiltIn) return toggleBuiltIn(sender);
  if (action == kShowPortableDrivesChanged) return showPortableDrivesChanged(sender);
  if (action == kHideTimeMachineChanged) return hideTimeMachineChanged(sender);
  if (action == kShowPlusChanged) return showPlusChanged(sender);
  if (action == kOrganiseIntoMenusChanged) return organiseIntoMenusChanged(sender);
  if (action == kToggleOrganiseDisclosure) return toggleOrganiseDisclosure(sender);
  if (action == kOrganisedKindChanged) return organisedKindChanged(sender);
  if (action == kOrganisedKindLabelPressed) return organisedKindLabelPressed(sender);
  if (action == kRemoveItems) return removeItems();
  if (action == kAddFilesOrFolders) return addFilesOrFolders();
  if (action == kPasteWebsite) return pasteWebsiteButtonPressed(sender);
  if (action == kChangeDisplayName) return changeDisplayName(sender);
  if (action == kShowCategoryOrder) return showCategoryOrder();
  if (action == kShowSortOptions) return showSortOptions();
}

namespace {}  // namespace

// The button has already changed state when its action arrives, so its state is the new setting. A
// sender of another type or an unknown identifier changes nothing.
void LauncherSettingsController::toggleBuiltIn(const std::shared_ptr<host::ui::Object>& sender) {
  auto button = std::dynamic_pointer_cast<Button>(sender);
  if (!button) return;
  const auto location = launcherLocationFromString(button->identifier);
  if (!location) return;
  store->setBuiltinEnabled(button->state == host::ui::ControlStateValue::on, *location);
}

void LauncherSettingsController::showPortableDrivesChanged(const std::shared_ptr<host::ui::Object>& sender) {
  store->defaults->set(LauncherStore::showMountedDrivesKey, isOn(sender));
  // Read back through the store, so the dependent box follows the value the store reports rather
  // than the click.
  hideTimeMachineCheckbox->setEnabled(store->showMountedDrives());
}

void LauncherSettingsController::hideTimeMachineChanged(const std::shared_ptr<host::ui::Object>& sender) {
  store->defaults->set(LauncherStore::hideTimeMachineKey, isOn(sender));
}

void LauncherSettingsController::showPlusChanged(const std::shared_ptr<host::ui::Object>& sender) {
  store->defaults->set(LauncherStore::showPlusKey, isOn(sender));
}

// Only the main switch is stored. The chosen kinds stay in the store, so turning it on again
// brings back the earlier choice.
void LauncherSettingsController::organiseIntoMenusChanged(const std::shared_ptr<host::ui::Object>& sender) {
  store->defaults->set(LauncherStore::organiseIntoMenusKey, isOn(sender));
  updateOrganiseControlsEnabled();
}

// Whether the list is open is kept in this controller alone and is not written to the store here.
void LauncherSettingsController::toggleOrganiseDisclosure(const std::shared_ptr<host::ui::Object>&) {
  organiseKindsExpanded = !organiseKindsExpanded;
  updateOrganiseDisclosure();
}

void LauncherSettingsController::organisedKindChanged(const std::shared_ptr<host::ui::Object>& sender) {
  if (auto button = std::dynamic_pointer_cast<Button>(sender)) applyOrganisedKind(button);
}

void LauncherSettingsController::organisedKindLabelPressed(const std::shared_ptr<host::ui::Object>& sender) {
  auto button = std::dynamic_pointer_cast<Button>(sender);
  if (!button) return;
  // A tag above 3 is rejected before the conversion, and the conversion can itself return none;
  // either way the press is ignored.
  const auto kind = button->tag <= 3 ? launcherItemKindFromRaw(button->tag) : std::nullopt;
  if (!kind) return;
  auto found = organiseKindCheckboxes.find(*kind);
  if (found == organiseKindCheckboxes.end()) return;
  auto& box = found->second;
  // Pressing the name does not touch the check box, so its state is flipped here first and then
  // stored as though the box had been clicked.
  box->state = box->state == host::ui::ControlStateValue::on ? host::ui::ControlStateValue::off
                                                             : host::ui::ControlStateValue::on;
  applyOrganisedKind(box);
}

// Reads the whole set, changes one kind and writes it back. With folder and file stored, unticking
// file leaves folder; ticking a kind that is already present changes nothing.
void LauncherSettingsController::applyOrganisedKind(const std::shared_ptr<Button>& box) {
  const auto kind = box->tag <= 3 ? launcherItemKindFromRaw(box->tag) : std::nullopt;
  if (!kind) return;
  auto kinds = store->organisedKinds();
  if (box->state == host::ui::ControlStateValue::on)
    kinds.insert(*kind);
  else
    kinds.erase(*kind);
  store->setOrganisedKinds(kinds);
}

// The image is set before the button is measured, since it adds to the button's width. Two gaps
// are subtracted because the spacer stands between box and button: with a button 120 wide the
// title wraps at 382 - 16 - 120 = 246.
void LauncherSettingsController::updateOrganiseDisclosure() {
  organiseDisclosureButton->image = symbol(organiseKindsExpanded ? "chevron.down" : "chevron.right",
                                           "Choose organised Launcher menus", 11, FontWeight::semibold);
  // The check box takes what the button leaves of the row and wraps its title rather than cut it.
  organiseIntoMenusCheckbox->preferredMaxLayoutWidth =
      kColumnWidth - 2 * kOrganiseRowSpacing - organiseDisclosureButton->intrinsicContentSize().width;
  organiseKindsStack->setHidden(!organiseKindsExpanded);
  updateOrganiseControlsEnabled();
}

// Works from the check box, so its state must be current before the call. The stack is dimmed as
// well as disabled, which also fades the symbols and names.
void LauncherSettingsController::updateOrganiseControlsEnabled() {
  const bool on = organiseIntoMenusCheckbox->state == host::ui::ControlStateValue::on;
  for (const auto& [kind, box] : organiseKindCheckboxes) box->setEnabled(on);
  for (const auto& [kind, button] : organiseKindOptionButtons) button->setEnabled(on);
  organiseKindsStack->setAlphaValue(on ? 1.0 : 0.45);
}

void LauncherSettingsController::removeItems() {
  const auto indexes = tableView->selectedRowIndexes();
  const std::set<int> selected(indexes.begin(), indexes.end());
  // Selected row numbers are turned into URLs before the store changes, because removing items
  // shifts the rows. With nothing to remove, the table is not reloaded.
  const auto urls = launcherSelectedItemURLs(displayRows(), selected);
  if (urls.empty()) return;
  store->removeItems(urls);
  reloadFromStore();
}

// Works out where a dragged item would land without changing anything, judging by the rows as
// shown and the item's kind. None means that the drop is not accepted at that row.
std::optional<LauncherReorderDestination> LauncherSettingsController::reorderDestination(const std::string& payload,
                                                                                         int row) const {
  const auto url = launcherReorderURL(payload);
  return launcherReorderDestination(displayRows(), row, launcherItemKind(url), launcherItemKind);
}

bool LauncherSettingsController::reorderItem(const std::string& payload, int row) {
  // The destination is worked out from the shown rows before any order is stored, and it names a
  // neighbouring item rather than a row number, so it still holds after the next step.
  const auto destination = reorderDestination(payload, row);
  if (!destination) return false;
  const auto url = launcherReorderURL(payload);
  // The table shows a sorted category in its sort order, and the move works on the stored order:
  // store the shown order first, so that the items not dragged stay where they were shown.
  const auto kind = launcherItemKind(url);
  // Suppose B, C, A is stored and A, B, C is shown. Dragging C before B then gives A, C, B;
  // without storing the shown order first it would give C, B, A.
  if (store->sortMode(kind) != LauncherSortMode::manual) store->storeShownOrder(kind);
  store->moveItem(url, destination->before);
  reloadFromStore();
  return true;
}

// False means that the offer held no usable URL and the store was left alone; the clip view passes
// this on as the result of the drop.
bool LauncherSettingsController::addOffered(const LauncherPasteboardOffer& offer) {
  const auto urls = launcherURLsFromOffer(offer);
  if (urls.empty()) return false;
  store->addURLs(urls);
  reloadFromStore();
  return true;
}

// The frame matters: LauncherContentsCell places the accessory by its frame size, so an empty
// frame would leave the pencil with no area.
std::shared_ptr<LauncherDisplayNameButton> LauncherSettingsController::makeDisplayNameButton(const host::fs::URL& url) {
  auto button = std::make_shared<LauncherDisplayNameButton>(host::gfx::Rect{0, 0, 22, 22});
  button->title = "";
  button->bezelStyle = host::ui::BezelStyle::inline_;
  button->isBordered = false;
  button->imagePosition = host::ui::ImagePosition::imageOnly;
  button->toolTip = "Change the name shown in Launcher without renaming the real item";
  button->target = std::weak_ptr<host::ui::ActionTarget>(weak_from_this());
  button->action = kChangeDisplayName;
  button->image = symbol("pencil", kPencilDescription, 13, FontWeight::regular);
  // The button carries the item's URL, so the press still refers to the right item if rows have
  // moved since the cell was made.
  button->launcherURL = url;
  return button;
}

int LauncherSettingsController::numberOfRowsInTableView(host::ui::TableView&) {
  return static_cast<int>(displayRows().size());
}

std::optional<double> LauncherSettingsController::tableViewHeightOfRow(host::ui::TableView&, int row) {
  const auto rows = displayRows();
  // The negative test must come first, as the cast would turn -1 into a huge unsigned number. A
  // row out of range gets the height of an item.
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return 30;
  return rows[static_cast<std::size_t>(row)].isItem() ? 30 : 25;
}

// Only the range is checked, so section headers can be selected too.
bool LauncherSettingsController::tableViewShouldSelectRow(host::ui::TableView&, int row) {
  return row >= 0 && static_cast<std::size_t>(row) < displayRows().size();
}

// Makes a new cell on each call, with frames set by LauncherContentsCell. A row outside the
// current list gets no view.
std::shared_ptr<View> LauncherSettingsController::tableViewViewForRow(host::ui::TableView&,
                                                                      const host::ui::TableColumn&, int row) {
  const auto rows = displayRows();
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return nullptr;
  const auto& shown = rows[static_cast<std::size_t>(row)];
  auto cell = std::make_shared<LauncherContentsCell>();
  auto image = std::make_shared<host::ui::ImageView>();
  image->imageScaling = host::ui::ImageScaling::proportionallyDown;
  std::shared_ptr<TextField> label;
  if (!shown.isItem()) {
    image->image = symbol(symbolName(shown.kind), title(shown.kind), 13, FontWeight::medium,
                          {host::gfx::Color::secondaryLabelColor()});
    // The header's title starts at 14 + 18 + 7 = 39, one point before an item's 40, so the two
    // line up almost exactly.
    cell->imageLeading = 14;
    cell->imageSide = 18;
    cell->labelGap = 7;
    label = TextField::labelWithString(title(shown.kind));
    label->font = Font::systemFont(12, FontWeight::bold);
    label->textColor = host::gfx::Color::secondaryLabelColor();
  } else {
    image->image = launcherItemIcon(shown.url);
    cell->imageLeading = 12;
    cell->imageSide = 20;
    cell->labelGap = 8;
    // The title is asked from the store and not taken from the URL, since an item can have a name
    // that exists only in the launcher.
    label = TextField::labelWithString(store->rowTitle(shown.url));
    label->style.lineBreakMode = host::gfx::LineBreakMode::truncatingMiddle;
    auto pencil = makeDisplayNameButton(shown.url);
    // Setting the accessory reserves its place at the trailing edge and shortens the title; adding
    // it as a subview is what makes it visible.
    cell->accessory = pencil;
    cell->addSubview(pencil);
  }
  cell->imageView = image;
  cell->textField = label;
  cell->addSubview(image);
  cell->addSubview(label);
  return cell;
}

}  // namespace velmora

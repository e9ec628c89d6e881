// The sheets of the "Launcher Contents" window: adding through an open panel, Paste Website, the
// display-name sheet, the sort sheet and the category-order sheet. Each writes through the store and
// then reloads the window; nothing is written while a sheet is open.
#include <map>

#include "host/system/Pasteboard.h"
#include "host/ui/Alert.h"
#include "host/ui/Application.h"
#include "host/ui/Beep.h"
#include "host/ui/LayoutConstraint.h"
#include "host/ui/OpenPanel.h"
#include "host/ui/PopUpButton.h"
#include "host/ui/TextField.h"
#include "main/launcher/LauncherCategoryOrderTable.h"
#include "main/launcher/LauncherSettingsController.h"
#include "main/launcher/LauncherSheetRules.h"

namespace velmora {

using host::fs::URL;
using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;
using host::ui::LayoutRelation;

namespace {

// Builds the alert without buttons. Callers add their own, and the order matters, since the
// completions compare the response with the first button.
std::shared_ptr<host::ui::Alert> informationalAlert(std::string message, std::string informative) {
  auto alert = std::make_shared<host::ui::Alert>();
  alert->alertStyle = host::ui::AlertStyle::Informational;
  alert->messageText = std::move(message);
  alert->informativeText = std::move(informative);
  return alert;
}

// The first item row showing `url`, by equal URLs or, for a paste, by equal absolute strings.
std::optional<int> firstItemRow(const std::vector<LauncherDisplayRow>& rows, const URL& url, bool byAbsoluteString) {
  // The index counts header rows too, so the result is a table row: with a header, item A and item
  // B, a search for B gives 2.
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const auto& row = rows[index];
    if (!row.isItem()) continue;
    if (byAbsoluteString ? row.url.absoluteString() == url.absoluteString() : row.url == url)
      return static_cast<int>(index);
  }
  return std::nullopt;
}

// Passing false replaces the current selection instead of extending it. The row is not checked
// here, so callers pass one found in freshly built display rows.
void selectOnly(host::ui::TableView& table, int row) {
  table.scrollRowToVisible(row);
  table.selectRowIndexes({row}, false);
}

// What the general pasteboard holds for a paste: its URL objects, its "public.url" and plain strings.
LauncherPasteboardOffer generalPasteboardOffer() {
  auto& pasteboard = host::system::Pasteboard::general();
  return {pasteboard.readURLs(), pasteboard.stringForType(host::system::PasteboardType::URL), pasteboard.string()};
}

// Finishes the display-name sheet: the response and the text become one change, which is stored
// against the item's URL. The two cases that store something go on to the reload, and the other
// two return early.
void applyDisplayNameResponse(LauncherSettingsController& controller, int response, const host::ui::TextField& field,
                              const std::string& defaultName, const URL& url) {
  const auto change = displayNameChangeForResponse(response, field.stringValue, defaultName);
  switch (change.action) {
    case DisplayNameChange::Action::nothing:
      return;
    case DisplayNameChange::Action::refuse:
      // A refused name leaves the stored alias as it was and skips the reload; the beep is the
      // only sign to the user.
      return host::ui::beep();
    case DisplayNameChange::Action::removeAlias:
      controller.store->setDisplayAlias(std::nullopt, url);
      break;
    case DisplayNameChange::Action::storeAlias:
      controller.store->setDisplayAlias(change.alias, url);
      break;
  }
  controller.reloadFromStore();
  // The row is looked up again after the reload, so the selection doesn't depend on an index taken
  // before the name changed. An item no longer listed leaves the selection alone.
  if (auto row = firstItemRow(controller.displayRows(), url, false)) selectOnly(*controller.tableView, *row);
}

void applySortOptions(LauncherSettingsController& controller, int response,
                      const std::map<LauncherItemKind, std::shared_ptr<host::ui::PopUpButton>>& popUps) {
  // Apply is the first button added to this sheet, so any other response, Cancel included, leaves
  // the store untouched.
  if (response != host::ui::Alert::firstButtonReturn) return;
  // Every kind with a pop-up is written back, including those the user did not change.
  for (const auto kind : allLauncherItemKinds) {
    const auto popUp = popUps.find(kind);
    if (popUp == popUps.end() || !popUp->second) continue;
    // An index that stands for no mode yields nothing, and that kind keeps its stored sort mode.
    if (const auto mode = launcherSortModeAtIndex(popUp->second->indexOfSelectedItem()))
      controller.store->setSortMode(*mode, kind);
  }
  controller.reloadFromStore();
}

// Reads the order from the table itself when the sheet ends, so the store receives the arrangement
// as it stands then, in one write. Any response but the first button discards it.
void applyCategoryOrder(LauncherSettingsController& controller, int response, const LauncherCategoryOrderTable& table) {
  if (response != host::ui::Alert::firstButtonReturn) return;
  controller.store->setSectionOrder(table.order);
  controller.reloadFromStore();
}

// One row of the sort sheet: the kind's title and its pop-up of sort modes.
std::shared_ptr<host::ui::StackView> sortRow(LauncherItemKind kind, LauncherSortMode mode,
                                             std::shared_ptr<host::ui::PopUpButton>& popUp) {
  auto label = host::ui::TextField::labelWithString(std::string(title(kind)) + ":");
  label->style.alignment = host::gfx::TextAlignment::right;
  label->translatesAutoresizingMaskIntoConstraints = false;
  // Assigned through the reference parameter, so the caller ends up holding the same pop-up that
  // the row displays and can read its selection later.
  popUp = std::make_shared<host::ui::PopUpButton>(host::gfx::Rect{}, false);
  for (const auto* item : launcherSortModeTitles) popUp->addItemWithTitle(item);
  // The titles are added in the order of launcherSortModeTitles, and the chosen index is later
  // turned back into a mode. The title list and both index conversions must therefore agree on one
  // order, or a mode would be stored under another's title.
  popUp->selectItemAtIndex(popUpIndexOfLauncherSortMode(mode));
  popUp->translatesAutoresizingMaskIntoConstraints = false;
  auto row = std::make_shared<host::ui::StackView>();
  row->orientation = host::ui::LayoutOrientation::horizontal;
  row->alignment = host::ui::StackViewAlignment::centerY;
  row->spacing = 10;
  row->addArrangedSubview(label);
  row->addArrangedSubview(popUp);
  // The fixed widths line the pop-ups up from row to row. With the spacing a row takes 95 + 10 +
  // 150 = 255 points, which fits the 270-point accessory view.
  LayoutConstraint::activate({LayoutConstraint::make(label, LayoutAttribute::width, 95),
                              LayoutConstraint::make(popUp, LayoutAttribute::width, 150)});
  return row;
}

}  // namespace

void LauncherSettingsController::addFilesOrFolders() {
  auto panel = host::ui::OpenPanel::openPanel();
  panel->canChooseFiles = true;
  panel->canChooseDirectories = true;
  panel->allowsMultipleSelection = true;
  panel->canCreateDirectories = false;
  panel->prompt = "Add";
  // Held weakly so that an open sheet does not keep the controller alive; if it has gone, the
  // completion does nothing.
  std::weak_ptr<LauncherSettingsController> weakSelf = weak_from_this();
  // The completion keeps the panel until it has read the choice.
  panel->beginSheetModalForWindow(window, [weakSelf, panel](long response) {
    auto self = weakSelf.lock();
    if (!self || response != host::ui::ModalResponse::ok) return;
    // The whole selection goes to the store in one call, followed by a single reload.
    self->store->addURLs(panel->URLs());
    self->reloadFromStore();
  });
}

// Unlike the other sheets' methods this one acts at once: a usable address is stored directly, and
// a sheet appears only to explain a failure.
void LauncherSettingsController::pasteWebsiteButtonPressed(const std::shared_ptr<host::ui::Object>&) {
  const auto url = websiteURLFromPasteboardContents(generalPasteboardOffer());
  if (!url) {
    host::ui::beep();
    // The explanation is a sheet and needs a visible window to attach to; without one the beep has
    // to do.
    if (!window->isVisible()) return;
    auto alert =
        informationalAlert("No Website Address Found", "Copy a website address first, then click Paste Website.");
    alert->addButton("OK");
    alert->beginSheetModalForWindow(window, [](int) {});
    return;
  }
  store->addWebsite(*url);
  reloadFromStore();
  // The new row is searched for by absolute string, after the reload and in rows built afresh. If
  // none matches, the selection stays put and the window still comes forward.
  if (auto row = firstItemRow(displayRows(), *url, true)) selectOnly(*tableView, *row);
  window->makeKeyAndOrderFront();
  host::ui::Application::shared().activate(true);
}

// Settles which item the pencil button means, selects its row and opens the naming sheet for it.
// Each way of failing to find the item beeps and stops before any sheet opens.
void LauncherSettingsController::changeDisplayName(const std::shared_ptr<host::ui::Object>& sender) {
  const auto button = std::dynamic_pointer_cast<LauncherDisplayNameButton>(sender);
  if (!button) return host::ui::beep();
  const auto rows = displayRows();
  std::optional<URL> url;
  // The row the button sits in now takes precedence over the URL stored on the button. That URL is
  // the fallback when the button is in no row, the row is out of range or it is a header.
  const auto senderRow = tableView->rowForView(*button);
  if (senderRow && *senderRow >= 0 && static_cast<std::size_t>(*senderRow) < rows.size() &&
      rows[static_cast<std::size_t>(*senderRow)].isItem())
    url = rows[static_cast<std::size_t>(*senderRow)].url;
  else
    url = button->launcherURL;
  if (!url) return host::ui::beep();
  // The item must still be listed, which matters for the fallback URL, since it was not read from
  // these rows.
  const auto row = firstItemRow(rows, *url, false);
  if (!row) return host::ui::beep();
  selectOnly(*tableView, *row);

  const auto defaultName = defaultLauncherDisplayName(*url);
  auto field = std::make_shared<host::ui::TextField>(host::gfx::Rect{0, 0, 300, 24});
  field->isEditable = true;
  // Editing starts from the current alias, or from the default name when there is none. The
  // default also goes to the completion, where the entered text is judged together with it.
  field->stringValue = store->displayAlias(*url).value_or(defaultName);
  auto alert = informationalAlert(
      "Launcher Display Name",
      "This changes only the name shown in Velmora. The real file, folder or website is not renamed.");
  // The response identifies a button by its place in this order, so the buttons can't be
  // rearranged without changing how the response is read.
  alert->addButton("Save");
  alert->addButton("Use Original Name");
  alert->addButton("Cancel");
  alert->accessoryView = field;
  alert->initialFirstResponder = field;
  std::weak_ptr<LauncherSettingsController> weakSelf = weak_from_this();
  // The URL is captured by value, so the change goes to the item chosen when the sheet opened,
  // even if the selection or the rows change meanwhile.
  alert->beginSheetModalForWindow(window, [weakSelf, field, defaultName, url = *url](int response) {
    if (auto self = weakSelf.lock()) applyDisplayNameResponse(*self, response, *field, defaultName, url);
  });
}

void LauncherSettingsController::showSortOptions() {
  auto alert = informationalAlert("Sort Launcher items", "Choose how items are ordered inside each category.");
  alert->addButton("Apply");
  alert->addButton("Cancel");

  auto accessory = std::make_shared<host::ui::View>(host::gfx::Rect{0, 0, 270, 135});
  auto stack = std::make_shared<host::ui::StackView>();
  stack->orientation = host::ui::LayoutOrientation::vertical;
  stack->alignment = host::ui::StackViewAlignment::leading;
  stack->spacing = 10;
  stack->translatesAutoresizingMaskIntoConstraints = false;
  std::map<LauncherItemKind, std::shared_ptr<host::ui::PopUpButton>> popUps;
  // Indexing the map creates an empty entry for the kind, and sortRow fills it through the
  // reference. Afterwards the map holds one pop-up for each kind, ready for the completion.
  for (const auto kind : allLauncherItemKinds)
    stack->addArrangedSubview(sortRow(kind, store->sortMode(kind), popUps[kind]));
  accessory->addSubview(stack);
  // The stack is pinned at the top and leading edges, while its trailing edge may only stay within
  // the view, so the rows keep their own width instead of being stretched.
  LayoutConstraint::activate(
      {LayoutConstraint::make(stack, LayoutAttribute::leading, accessory, LayoutAttribute::leading, 0),
       LayoutConstraint::make(stack, LayoutAttribute::top, accessory, LayoutAttribute::top, 0),
       LayoutConstraint::make(stack, LayoutAttribute::trailing, LayoutRelation::lessThanOrEqual, accessory,
                              LayoutAttribute::trailing, 0)});
  accessory->layoutSubtreeIfNeeded();
  alert->accessoryView = accessory;

  std::weak_ptr<LauncherSettingsController> weakSelf = weak_from_this();
  // The map is copied into the completion, which shares ownership of the pop-ups and can read them
  // once the sheet has ended.
  alert->beginSheetModalForWindow(window, [weakSelf, popUps](int response) {
    if (auto self = weakSelf.lock()) applySortOptions(*self, response, popUps);
  });
}

void LauncherSettingsController::showCategoryOrder() {
  auto alert = informationalAlert("Category order", "Drag the Launcher categories into the order you want.");
  alert->addButton("Apply");
  alert->addButton("Cancel");

  auto accessory = std::make_shared<host::ui::View>(host::gfx::Rect{0, 0, 300, 124});
  auto scroll = std::make_shared<host::ui::ScrollView>(accessory->bounds());
  scroll->borderType = host::ui::BorderType::bezelBorder;
  scroll->hasVerticalScroller = false;
  // The table starts from the stored order and is rearranged on its own; the store sees nothing of
  // it until Apply.
  auto table = LauncherCategoryOrderTable::make(store->sectionOrder());
  scroll->setDocumentView(table);
  accessory->addSubview(scroll);
  table->reloadData();
  table->selectRowIndexes({0}, false);
  alert->accessoryView = accessory;

  std::weak_ptr<LauncherSettingsController> weakSelf = weak_from_this();
  std::weak_ptr<LauncherCategoryOrderTable> weakTable = table;
  // The completion holds the alert, as the sheet lives until its completion has run; the controller
  // and the table only weakly.
  alert->beginSheetModalForWindow(window, [weakSelf, weakTable, alert](int response) {
    auto self = weakSelf.lock();
    auto arranged = weakTable.lock();
    // The table is owned by the view tree under the alert's accessory view, so holding the alert
    // also keeps the table available here. Both locks are checked before the order is read.
    if (self && arranged) applyCategoryOrder(*self, response, *arranged);
  });
}

}  // namespace velmora

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/fs/URL.h"
#include "host/system/Pasteboard.h"
#include "host/ui/Control.h"
#include "host/ui/Dragging.h"
#include "host/ui/Object.h"
#include "host/ui/ScrollView.h"
#include "host/ui/StackView.h"
#include "host/ui/TableView.h"
#include "host/ui/Window.h"
#include "main/launcher/LauncherContentsRules.h"
#include "main/launcher/LauncherStore.h"
#include "main/launcher/LauncherValues.h"

namespace velmora {

// The pasteboard type of a row dragged inside the item table: the item URL's absolute string.
inline constexpr const char* kLauncherReorderPasteboardType = "local.drelbrook.Velmora.launcher-reorder";
// The pasteboard type of a row dragged inside the category-order table: the row index in decimal.
inline constexpr const char* kLauncherCategoryOrderPasteboardType = "local.drelbrook.Velmora.category-order";

// The pencil button of an item row; carries the URL of its row's item.
class LauncherDisplayNameButton : public host::ui::Button {
 public:
  using host::ui::Button::Button;
  std::optional<host::fs::URL> launcherURL;
};

// The clip view under the item table, which takes drops on the empty part of the list. Its owner
// installs both functions; without them every drop is refused.
class LauncherItemsDropClipView : public host::ui::ClipView {
 public:
  using host::ui::ClipView::ClipView;
  std::function<bool(const host::system::Pasteboard&)> canAcceptExternalDrop;
  std::function<bool(const host::system::Pasteboard&)> acceptExternalDrop;

  unsigned draggingEntered(const host::ui::DraggingInfo& info) override;
  unsigned draggingUpdated(const host::ui::DraggingInfo& info) override;
  bool performDragOperation(const host::ui::DraggingInfo& info) override;
};

// What a pasteboard offers for adding: its URL objects, its "public.url" string and its plain string.
LauncherPasteboardOffer launcherPasteboardOffer(const host::system::Pasteboard& pasteboard);
// The URLs a pasteboard offers for adding, files first, each once.
std::vector<host::fs::URL> launcherURLsFromPasteboard(const host::system::Pasteboard& pasteboard);

// The rows of the item table, made afresh from the store: for each category in the section order its
// header, then its items in the category's sort order.
std::vector<LauncherDisplayRow> launcherDisplayRows(const LauncherStore& store);

// The "Launcher Contents" window: the built-in locations, the volume and "+" switches, the organised
// categories, and the list of the user's own items with drops, reorders and removal. Every change is
// written through the store at once; nothing is cached. Made with `make` and kept by its opener for
// the life of the process; the sheets' completions and the notification hold it weakly. Main thread
// only.
class LauncherSettingsController : public host::ui::ActionTarget,
                                   public host::ui::TableViewDataSource,
                                   public host::ui::TableViewDelegate,
                                   public std::enable_shared_from_this<LauncherSettingsController> {
 public:
  // Builds the panel (not shown) and fills it from the store.
  static std::shared_ptr<LauncherSettingsController> make(std::shared_ptr<LauncherStore> sharedStore);
  ~LauncherSettingsController() override;

  // Copies every stored value into the controls and reloads the table.
  void reloadFromStore();
  // The rows the table shows now, from the store.
  std::vector<LauncherDisplayRow> displayRows() const;

  // The controls' actions, sent by name ("toggleBuiltIn:", "showPortableDrivesChanged:",
  // "hideTimeMachineChanged:", "showPlusChanged:", "organiseIntoMenusChanged:",
  // "toggleOrganiseDisclosure:", "organisedKindChanged:", "organisedKindLabelPressed:", "removeItems",
  // "addFilesOrFolders", "pasteWebsiteButtonPressed:", "changeDisplayName:", "showCategoryOrder",
  // "showSortOptions").
  bool respondsToAction(std::string_view action) const override;
  void performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) override;

  void toggleBuiltIn(const std::shared_ptr<host::ui::Object>& sender);
  void showPortableDrivesChanged(const std::shared_ptr<host::ui::Object>& sender);
  void hideTimeMachineChanged(const std::shared_ptr<host::ui::Object>& sender);
  void showPlusChanged(const std::shared_ptr<host::ui::Object>& sender);
  void organiseIntoMenusChanged(const std::shared_ptr<host::ui::Object>& sender);
  void toggleOrganiseDisclosure(const std::shared_ptr<host::ui::Object>& sender);
  void organisedKindChanged(const std::shared_ptr<host::ui::Object>& sender);
  void organisedKindLabelPressed(const std::shared_ptr<host::ui::Object>& sender);
  // Removes the selected item rows; header rows are skipped.
  void removeItems();

  // The sheets: the open panel ("+"), Paste Website, the display-name sheet (a pencil button), the
  // sort sheet and the category-order sheet. Defined with the sheets.
  void addFilesOrFolders();
  void pasteWebsiteButtonPressed(const std::shared_ptr<host::ui::Object>& sender);
  void changeDisplayName(const std::shared_ptr<host::ui::Object>& sender);
  void showSortOptions();
  void showCategoryOrder();

  // A category's check box gains or loses its kind in the organised set.
  void applyOrganisedKind(const std::shared_ptr<host::ui::Button>& checkbox);
  void updateOrganiseDisclosure();
  void updateOrganiseControlsEnabled();
  std::shared_ptr<LauncherDisplayNameButton> makeDisplayNameButton(const host::fs::URL& url);

  // Where the item of a reorder payload goes when dropped above `row`; none outside its category.
  std::optional<LauncherReorderDestination> reorderDestination(const std::string& payload, int row) const;
  // Moves the item of a reorder payload dropped above `row` within its category, starting from the
  // order the table shows; false when the drop has no destination.
  bool reorderItem(const std::string& payload, int row);
  // Adds what a pasteboard offers; false when it offers nothing usable.
  bool addOffered(const LauncherPasteboardOffer& offer);

  // Data source and delegate of the item table.
  int numberOfRowsInTableView(host::ui::TableView& table) override;
  std::shared_ptr<host::ui::View> tableViewViewForRow(host::ui::TableView& table, const host::ui::TableColumn& column,
                                                      int row) override;
  std::optional<double> tableViewHeightOfRow(host::ui::TableView& table, int row) override;
  bool tableViewShouldSelectRow(host::ui::TableView& table, int row) override;
  // An item row carries its URL's absolute string under the reorder type; a header carries nothing.
  std::optional<host::system::PasteboardItem> tableViewPasteboardWriterForRow(host::ui::TableView& table,
                                                                              int row) override;
  // A reorder is a move within the item's category; anything else is a copy of what it offers.
  unsigned tableViewValidateDrop(host::ui::TableView& table, const host::ui::DraggingInfo& info, int proposedRow,
                                 host::ui::TableViewDropOperation operation) override;
  bool tableViewAcceptDrop(host::ui::TableView& table, const host::ui::DraggingInfo& info, int row,
                           host::ui::TableViewDropOperation operation) override;

  const std::shared_ptr<LauncherStore> store;
  std::shared_ptr<host::ui::Panel> window;
  // The registration for the application's did-resign-active notice; removed at destruction.
  std::optional<std::uint64_t> appResignObserver;
  std::shared_ptr<host::ui::TableView> tableView;
  std::map<LauncherLocation, std::shared_ptr<host::ui::Button>> checkboxes;
  std::shared_ptr<host::ui::Button> showPortableDrivesCheckbox;
  std::shared_ptr<host::ui::Button> hideTimeMachineCheckbox;
  std::shared_ptr<host::ui::Button> showPlusCheckbox;
  std::shared_ptr<host::ui::Button> organiseIntoMenusCheckbox;
  std::shared_ptr<host::ui::Button> organiseDisclosureButton;
  std::shared_ptr<host::ui::StackView> organiseKindsStack;
  std::map<LauncherItemKind, std::shared_ptr<host::ui::Button>> organiseKindCheckboxes;
  std::map<LauncherItemKind, std::shared_ptr<host::ui::Button>> organiseKindOptionButtons;
  bool organiseKindsExpanded = false;

  explicit LauncherSettingsController(std::shared_ptr<LauncherStore> sharedStore);

 private:
  void buildWindow();
};

}  // namespace velmora

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/core/UUID.h"
#include "host/fs/URL.h"
#include "host/gfx/Color.h"
#include "host/gfx/Geometry.h"
#include "host/ui/Control.h"
#include "host/ui/Event.h"
#include "host/ui/EventMonitor.h"
#include "host/ui/Popover.h"
#include "host/ui/ScrollView.h"
#include "host/ui/TableView.h"
#include "host/ui/TextField.h"
#include "host/ui/ViewController.h"
#include "host/ui/Window.h"
#include "main/disks/CommandResult.h"
#include "main/launcher/LauncherFolderScanner.h"
#include "main/launcher/LauncherPopoverGeometry.h"
#include "main/launcher/LauncherPopoverItem.h"
#include "main/launcher/LauncherStore.h"
#include "main/launcher/LauncherVolumeInventory.h"

namespace velmora {

// A volume row's Eject, Rename or Erase button; its identifier is the path of its volume's URL.
class LauncherVolumeButton : public host::ui::Button {
 public:
  using host::ui::Button::Button;
};

// One launcher level: the popover at the pointer with its row table, the table's data source and
// delegate and the popover's delegate. The application delegate keeps the root; each level keeps
// its child strongly and its parent weakly, so releasing the root releases the chain. Made only by
// `makeRoot` and `makeChild`; presented at most once. Main thread only.
class LauncherPopoverController : public host::ui::TableViewDataSource,
                                  public host::ui::TableViewDelegate,
                                  public host::ui::PopoverDelegate,
                                  public host::ui::ActionTarget,
                                  public std::enable_shared_from_this<LauncherPopoverController> {
 public:
  using ManageAction = std::function<void()>;

  // The root launcher: its own scanner and inventory, the manage action, the mount, unmount and
  // Time Machine observers, children opening to the right.
  static std::shared_ptr<LauncherPopoverController> makeRoot(std::vector<LauncherPopoverItem> items,
                                                             int dynamicVolumeCount,
                                                             std::shared_ptr<LauncherFolderScanner> folderScanner,
                                                             std::shared_ptr<LauncherVolumeInventory> volumeInventory,
                                                             ManageAction manageAction);
  // A child launcher of `parent`, sharing its scanner and inventory.
  static std::shared_ptr<LauncherPopoverController> makeChild(std::vector<LauncherPopoverItem> items,
                                                              const std::shared_ptr<LauncherPopoverController>& parent);
  ~LauncherPopoverController() override;
  LauncherPopoverController(const LauncherPopoverController&) = delete;
  LauncherPopoverController& operator=(const LauncherPopoverController&) = delete;

  std::vector<LauncherPopoverItem> items;
  std::shared_ptr<LauncherFolderScanner> folderScanner;
  std::shared_ptr<LauncherVolumeInventory> volumeInventory;
  ManageAction manageAction;
  std::shared_ptr<LauncherStore> store;
  std::shared_ptr<host::ui::Popover> popover;
  bool launcherIsPresented = false;
  std::shared_ptr<host::ui::TableView> tableView;
  // The volume rows at the end of the root's rows, before the separator and manage row.
  int dynamicVolumeCount = 0;
  std::optional<std::uint64_t> volumeMountObserver;
  std::optional<std::uint64_t> volumeUnmountObserver;
  std::optional<std::uint64_t> timeMachineObserver;
  std::shared_ptr<host::core::Timer> popoverResizeTimer;
  std::shared_ptr<host::ui::Panel> anchorWindow;
  host::ui::EventMonitorToken localClickMonitor;
  host::ui::EventMonitorToken globalClickMonitor;
  host::ui::EventMonitorToken localMouseMonitor;
  host::ui::EventMonitorToken globalMouseMonitor;
  std::shared_ptr<LauncherPopoverController> childLauncher;
  std::weak_ptr<LauncherPopoverController> parentLauncher;
  // The row whose child launcher is open or pending; -1 for none.
  int hoveredFolderRow = -1;
  // The row drawn with the hover background; -1 for none.
  int highlightedRow = -1;
  std::shared_ptr<host::core::WorkItem> pendingChildOpen;
  host::core::UUID childOpenGeneration = host::core::UUID::make();
  std::shared_ptr<host::core::WorkItem> pendingChildClose;
  std::shared_ptr<host::core::WorkItem> pendingVolumeButtonHover;
  std::weak_ptr<LauncherVolumeButton> pendingVolumeButton;
  // True only while a volume button's action runs because of a right click on it.
  bool volumeButtonAdjustAction = false;
  // The side child launchers try first: maxX (to the right) or minX (to the left).
  host::ui::RectEdge branchEdge = host::ui::RectEdge::maxX;

  bool isRoot() const { return parentLauncher.expired(); }
  // The view controller, scroll view and "Empty Folder" label the popover shows.
  std::shared_ptr<host::ui::ViewController> viewController() const { return viewController_; }
  std::shared_ptr<host::ui::ScrollView> scrollView() const { return scrollView_; }
  std::shared_ptr<host::ui::TextField> emptyLabel() const { return emptyLabel_; }

  // --- Presentation, sizing, clicks and closing

  // Root only: the anchor panel near the point (framework coordinates), the popover below it, the
  // fade-in, the click monitors; keyness, pointer monitors and the scanner from the next main-queue
  // turn.
  void presentLauncherPopover(host::gfx::Point point);
  void setUp();
  LauncherContentSize contentSize() const;
  // Animates the preferred content size to `contentSize` in 16 ticks of 0.0175 s.
  void resizeToContent();
  // Reloads the table and resizes; the presented root also restarts the folder scanner.
  void reloadItems();
  // Root only: a new scanner run over the rows.
  void restartFolderScanner();
  // Closes this launcher and everything below it.
  void close();
  // Closes the root of this launcher's chain, hence the whole chain.
  void closeChain();
  // Whether the point lies in the popover window of this launcher or of one below it.
  bool containsScreenPoint(host::gfx::Point point) const;
  // Removes the four monitors and cancels the pending child and volume-button work.
  void removeEventMonitors();
  // The local click monitor: the event to pass it on, nothing to swallow it.
  std::optional<host::ui::Event> handleLocalClick(const host::ui::Event& event);
  // The global click monitor: a press in another application closes the root.
  void handleGlobalClick(const host::ui::Event& event);
  // The table's action: opens the clicked row, else the selected one.
  void openSelectedItem();
  // The popover closed: tidies up after it.
  void popoverDidClose();
  void popoverDidClose(host::ui::Popover& popover) override;
  // Installs the local and global click monitors, replacing any monitors left from before.
  void installClickMonitors();

  // --- Rows: the table's data source and delegate, hover colours, hit tests and closing children

  int numberOfRowsInTableView(host::ui::TableView& table) override;
  std::optional<double> tableViewHeightOfRow(host::ui::TableView& table, int row) override;
  bool tableViewShouldSelectRow(host::ui::TableView& table, int row) override;
  std::shared_ptr<host::ui::TableRowView> tableViewRowViewForRow(host::ui::TableView& table, int row) override;
  std::shared_ptr<host::ui::View> tableViewViewForRow(host::ui::TableView& table, const host::ui::TableColumn& column,
                                                      int row) override;
  host::gfx::Color hoverColour(const LauncherPopoverItem& item) const;
  // Moves the hover background; negative, out-of-range and separator rows clear it.
  void setHighlightedRow(int row);
  // Re-applies colour and highlight to the row's existing row view.
  void refreshRowAppearance(int row);
  // Whether the row is a volume row: an item whose file URL's standardized path is in the inventory.
  bool isVolumeRow(const LauncherPopoverItem& item) const;
  // The row under a mouse event in this launcher's window, and its item.
  std::optional<std::pair<int, LauncherPopoverItem>> clickedRowItem(const host::ui::Event& event) const;
  // Whether the window is this launcher's popover window or one further down the chain.
  bool chainOwnsWindow(const std::shared_ptr<host::ui::Window>& window) const;
  // Cancels pending work, closes and drops the child; `hoveredFolderRow` -1.
  void closeChildLauncher();
  // A fresh `childOpenGeneration`; cancels and drops `pendingChildOpen`.
  void cancelPendingChildOpen();
  // Cancels and drops `pendingVolumeButtonHover`; clears `pendingVolumeButton`.
  void cancelVolumeButtonHover();

  // --- Pointer tracking and child launchers

  std::shared_ptr<LauncherVolumeButton> volumeButtonAtScreenPoint(host::gfx::Point point) const;
  bool rowLabelOrIconContains(int row, host::gfx::Point point) const;
  std::shared_ptr<LauncherPopoverController> deepestLauncherContaining(host::gfx::Point point);
  void makePopoverKey();
  void installPointerMonitors();
  void pointerMoved();
  void handleGlobalPointerMove();
  static void performPendingChildOpen(const std::weak_ptr<LauncherPopoverController>& controller, int row,
                                      host::core::UUID generation, bool isFolder,
                                      std::optional<host::fs::URL> folderURL,
                                      std::function<std::vector<LauncherPopoverItem>()> groupItems);
  // Creates, places and presents the child launcher of a row.
  void openChildLauncher(int row, std::vector<LauncherPopoverItem> rows);
  void presentAsChild(host::ui::RectEdge edge, host::gfx::Point point);
  void scheduleChildClose();
  void scheduleVolumeButtonHover(const std::shared_ptr<LauncherVolumeButton>& button);

  // --- Volume rows

  // Root only: rebuilds the volumes section and the manage row.
  void refreshVolumeRows(bool onlyIfChanged);
  std::shared_ptr<LauncherVolumeButton> makeVolumeButton(const std::string& symbolName, const std::string& toolTip,
                                                         const std::string& action, const host::fs::URL& volumeURL);
  std::optional<host::fs::URL> volumeURLOfButton(const host::ui::Object& button) const;
  // Continues an item cell for a volume row: its buttons after the label.
  void addVolumeButtons(host::ui::TableCellView& cell, const std::shared_ptr<host::ui::TextField>& label,
                        const host::fs::URL& volumeURL);
  void ejectVolume(const std::shared_ptr<host::ui::Object>& sender);
  void renameVolume(const std::shared_ptr<host::ui::Object>& sender);
  void eraseVolume(const std::shared_ptr<host::ui::Object>& sender);
  void finishEject(const host::fs::URL& volumeURL, bool keepOpen);
  void performVolumeRename(const host::fs::URL& volumeURL, const std::string& newName, bool keepOpen);
  // `mountedBefore`: the standardized mount points of the mounted volumes when the rename started.
  void finishVolumeRename(const CommandResult& result, bool keepOpen, const host::fs::URL& volumeURL,
                          const std::string& newName, const std::set<std::string>& mountedBefore);
  void removeVolumeRows(const host::fs::URL& volumeURL);
  void replaceVolumeRows(const host::fs::URL& oldURL, const host::fs::URL& newURL);

  // The table's action and the volume buttons' actions, sent by name.
  bool respondsToAction(std::string_view action) const override;
  void performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) override;

 private:
  LauncherPopoverController() = default;
  void registerObservers();
  void orderOutAnchorWindow();
  // Opens a URL with the workspace after 0.1 s, unless the controller has gone by then.
  void openURLAfterDelay(const host::fs::URL& url);

  std::shared_ptr<host::ui::ViewController> viewController_;
  std::shared_ptr<host::ui::ScrollView> scrollView_;
  std::shared_ptr<host::ui::TextField> emptyLabel_;
};

// The invisible 2 × 2 panel a launcher's popover is shown from, with its content rectangle's origin
// at `origin` (framework coordinates): a non-activating, borderless, clear panel at level 101 that
// joins all spaces, ignores the window cycle and mouse events. Not yet ordered front.
std::shared_ptr<host::ui::Panel> makeLauncherAnchorPanel(host::gfx::Point origin);

// Two buttons for a disk-image mount point and for a volume the Time Machine classifier calls a
// backup or has not classified yet; three otherwise.
int launcherVolumeButtonCount(const host::fs::URL& volumeURL);

}  // namespace velmora

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/Date.h"
#include "host/defaults/Defaults.h"
#include "host/gfx/Geometry.h"
#include "host/ui/Control.h"
#include "host/ui/ScrollView.h"
#include "host/ui/TableView.h"
#include "host/ui/TextField.h"
#include "host/ui/Window.h"
#include "main/actions/SavedCopiesStore.h"

namespace velmora {

// The shelf's panel: it never becomes key or main, so the application in front keeps the keyboard.
class SavedCopiesPanel : public host::ui::Panel {
 public:
  using Panel::Panel;
  bool canBecomeKeyWindow() const override { return false; }
  bool canBecomeMainWindow() const override { return false; }
};

// The table and the buttons of the shelf act on the click that brings it forward.
class SavedCopiesTableView : public host::ui::TableView {
 public:
  using TableView::TableView;
  bool acceptsFirstMouse(const host::ui::Event&) override { return true; }
};

class SavedCopiesButton : public host::ui::Button {
 public:
  using Button::Button;
  bool acceptsFirstMouse(const host::ui::Event&) override { return true; }
};

// The one Saved Copies shelf of the process: the store of saved texts, the floating panel that lists
// them newest first and pastes one into the application in front when its row is clicked, the bin,
// collapsing, and the remembered panel position. Main thread only.
class SavedCopiesController : public host::ui::ActionTarget,
                              public host::ui::TableViewDataSource,
                              public host::ui::TableViewDelegate,
                              public host::ui::WindowDelegate,
                              public std::enable_shared_from_this<SavedCopiesController> {
 public:
  static constexpr double kWidth = 342;
  static constexpr double kExpandedHeight = 354;
  static constexpr double kCollapsedHeight = 66;

  // The controller of this process, made on first use with the store at its place and the standard
  // settings domain.
  static std::shared_ptr<SavedCopiesController> shared();
  SavedCopiesController(std::shared_ptr<host::defaults::Defaults> defaults, SavedCopiesStore store);

  // Shows the panel in front, expanded and on the list, building it on first use.
  void show();
  // Stores the text of a copy just sent once the general pasteboard's change count differs from
  // `previousChangeCount`, looking again every 0.075 s while attempts are left, then brings the panel
  // forward; beeps when nothing usable arrives.
  void captureAfterCopy(int attemptsLeft, std::int64_t previousChangeCount, std::string sourceApplication);
  void refresh();
  void buildPanel();
  void layoutPanel();
  void toggleCollapsed();
  void toggleBin();
  // Asks first; only while the bin shows.
  void emptyBin();
  // The sender is a row's button; its tag is the row.
  void changeBinState(const std::shared_ptr<host::ui::Object>& sender);
  // Puts the text on the general pasteboard and posts Command-V 0.035 s later.
  void pasteEntry(const std::string& text);
  // The entries the table shows now: those in the bin while it shows, the others otherwise.
  std::vector<SavedCopyEntry> visibleEntries() const;
  // Whether the panel is on screen and its frame holds the point (framework coordinates).
  bool panelContainsPoint(host::gfx::Point point) const;

  // host::ui::TableViewDataSource, TableViewDelegate, WindowDelegate, ActionTarget
  int numberOfRowsInTableView(host::ui::TableView& table) override;
  std::shared_ptr<host::ui::View> tableViewViewForRow(host::ui::TableView& table, const host::ui::TableColumn& column,
                                                      int row) override;
  bool tableViewShouldSelectRow(host::ui::TableView& table, int row) override;
  void windowDidMove(host::ui::Window& window) override;
  bool respondsToAction(std::string_view action) const override;
  void performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) override;

  const std::shared_ptr<host::defaults::Defaults> defaults;
  SavedCopiesStore store;
  std::shared_ptr<SavedCopiesPanel> panel;
  std::shared_ptr<host::ui::View> root;
  std::shared_ptr<SavedCopiesTableView> list;
  std::shared_ptr<host::ui::ScrollView> scroll;
  std::shared_ptr<host::ui::TextField> heading;
  std::shared_ptr<host::ui::TextField> footer;
  std::shared_ptr<SavedCopiesButton> binButton;
  std::shared_ptr<SavedCopiesButton> collapseButton;
  std::shared_ptr<SavedCopiesButton> emptyButton;
  bool showingBin = false;
  bool collapsed = false;

 private:
  std::shared_ptr<SavedCopiesButton> makeButton(const std::string& title, const std::string& action);
  // The index in the store's entries of a visible row, as the entries are now; none for a row
  // outside the visible entries.
  std::optional<std::size_t> entryIndexOfRow(long row) const;
  // An entry's time as its row shows it.
  const std::string& timeText(host::core::Date date);

  host::core::DateFormatter timeFormatter_;
  // The entries' indices of the table's rows, found when the table last asked for its row count.
  std::vector<std::size_t> tableRows_;
  // The times shown, by the date's bits, in the time zone they were made in: the table makes every
  // row again at each reload, and formatting a time costs more than the rest of a row.
  std::unordered_map<std::uint64_t, std::string> timeTexts_;
  std::string timeTextsZone_;
};

// The panel's origin: the stored one when it lies in a screen's frame, otherwise 14 points in from
// the left and top of the main screen's visible frame (for the expanded content height); nothing
// without a main screen and a usable stored origin. Framework coordinates.
std::optional<host::gfx::Point> savedCopiesPanelOrigin(const std::optional<std::string>& stored,
                                                       const std::vector<host::ui::Screen>& screens);
// The first line of a text, or "(multiline text)" when that line is empty.
std::string savedCopyPreview(const std::string& text);

}  // namespace velmora

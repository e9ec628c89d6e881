/*
 * Runs a floating panel of saved text snippets with a bin beside them. After a copy, the
 * pasteboard is polled until it changes, and its text goes into `store` and onto the panel; a
 * click on a saved row puts the text back on the pasteboard and posts Command-V. `store.entries`
 * holds saved and binned entries together and `showingBin` picks which the table shows, so a row
 * number must be mapped to an entry index. A change to the entries or to that flag needs a
 * refresh(), which reloads the table and lays out the panel.
 */
#include "main/actions/SavedCopiesController.h"

#include <algorithm>
#include <bit>

#include "host/coding/Text.h"
#include "host/core/DispatchQueue.h"
#include "host/core/ProcessGlobals.h"
#include "host/events/EventTap.h"
#include "host/gfx/PointText.h"
#include "host/gfx/Text.h"
#include "host/system/Pasteboard.h"
#include "host/ui/Alert.h"
#include "host/ui/Beep.h"
#include "host/ui/Screen.h"

namespace velmora {
namespace {

using host::gfx::Font;
using host::gfx::FontWeight;
using host::gfx::Point;
using host::gfx::Rect;

constexpr const char* kPanelOriginKey = "SavedCopiesPanelOrigin";
constexpr double kCaptureInterval = 0.075;
constexpr double kPasteDelay = 0.035;
constexpr std::uint16_t kKeyV = 9;
constexpr std::size_t kToolTipCharacters = 500;

std::shared_ptr<host::ui::TextField> makeLabel(const std::string& text, Font font, host::gfx::LineBreakMode mode) {
  auto label = host::ui::TextField::labelWithString(text);
  label->font = font;
  label->style.lineBreakMode = mode;
  return label;
}

}  // namespace

std::optional<Point> savedCopiesPanelOrigin(const std::optional<std::string>& stored,
                                            const std::vector<host::ui::Screen>& screens) {
  // A display that was removed may have held the stored origin; the panel would open out of reach.
  if (stored) {
    const Point origin = host::gfx::pointFromString(*stored);
    for (const auto& screen : screens)
      if (screen.frame.contains(origin)) return origin;
  }
  if (screens.empty()) return std::nullopt;
  // Window origins are bottom left corners with y growing upward, so the panel's height is taken
  // off to leave 14 points at the left and the top. With the visible top at 875, y is 861 less the
  // expanded height.
  const Rect visible = screens.front().visibleFrame;
  return Point{visible.minX() + 14, visible.maxY() - SavedCopiesController::kExpandedHeight - 14};
}

std::string savedCopyPreview(const std::string& text) {
  // Any line break ends the line: a carriage return, alone or before a line feed, is no part of it.
  const std::string firstLine = text.substr(0, host::coding::firstLineBreak(text));
  return firstLine.empty() ? "(multiline text)" : firstLine;
}

// The instance is made as a shared_ptr, which shared_from_this and weak_from_this in the methods
// below depend on.
std::shared_ptr<SavedCopiesController> SavedCopiesController::shared() {
  return host::core::ProcessGlobals::shared<SavedCopiesController>(
      [] { return std::make_shared<SavedCopiesController>(host::defaults::Defaults::standard(), SavedCopiesStore()); });
}

SavedCopiesController::SavedCopiesController(std::shared_ptr<host::defaults::Defaults> domain, SavedCopiesStore loaded)
    : defaults(std::move(domain)), store(std::move(loaded)) {
  timeFormatter_.timeStyle = host::core::DateFormatterStyle::shortStyle;
}

// Opens expanded and on the saved entries, whatever was shown last. The panel has to exist before
// toggleCollapsed, which does nothing without one, and the flag is tested because that call flips
// it.
void SavedCopiesController::show() {
  if (!panel) buildPanel();
  showingBin = false;
  if (collapsed) toggleCollapsed();
  panel->orderFrontRegardless();
  refresh();
}

// Looks for a change count other than previousChangeCount and, if there is none, calls itself
// again after kCaptureInterval with one attempt fewer. With attemptsLeft at 2 it looks at once and
// after about 0.075 and 0.15 seconds, then beeps.
void SavedCopiesController::captureAfterCopy(int attemptsLeft, std::int64_t previousChangeCount,
                                             std::string sourceApplication) {
  auto& pasteboard = host::system::Pasteboard::general();
  if (pasteboard.changeCount() != previousChangeCount) {
    const auto text = pasteboard.string();
    // The pasteboard changed but holds no text, an image alone for example; waiting longer is
    // given up.
    if (!text || text->empty()) {
      host::ui::beep();
      return;
    }
    // When the store does not take the text, the panel stays as it is and is not brought forward.
    if (!store.add(*text, sourceApplication)) return;
    showingBin = false;
    refresh();
    if (!panel) buildPanel();
    panel->orderFrontRegardless();
    // A panel built just now still has the plain "Bin" title and has had no reload; this call puts
    // in the count and the rows.
    refresh();
    return;
  }
  if (attemptsLeft < 1) {
    host::ui::beep();
    return;
  }
  // The retry keeps the controller, as the platform's dispatched block does.
  auto self = shared_from_this();
  host::core::DispatchQueue::main().asyncAfter(
      kCaptureInterval, [self, attemptsLeft, previousChangeCount, source = std::move(sourceApplication)] {
        self->captureAfterCopy(attemptsLeft - 1, previousChangeCount, source);
      });
}

// `action` must be a name that respondsToAction accepts. The target is weak, so buttons held
// through `root` do not keep the controller alive.
std::shared_ptr<SavedCopiesButton> SavedCopiesController::makeButton(const std::string& title,
                                                                     const std::string& action) {
  auto button = std::make_shared<SavedCopiesButton>();
  button->title = title;
  button->target = weak_from_this();
  button->action = action;
  button->bezelStyle = host::ui::BezelStyle::rounded;
  return button;
}

void SavedCopiesController::buildPanel() {
  using namespace host::ui;
  // nonactivatingPanel lets the shelf be clicked without making this application active.
  // pasteEntry relies on that: its Command-V should reach the application the user was working in.
  auto made = std::make_shared<SavedCopiesPanel>(
      Rect{{0, 0}, {kWidth, kExpandedHeight}},
      WindowStyleMask::titled | WindowStyleMask::closable | WindowStyleMask::nonactivatingPanel,
      BackingStoreType::buffered, false);
  made->title = "Saved Copies";
  // Closing only takes the window off the screen; `panel` still holds it and show() brings the
  // same one back.
  made->releasedWhenClosed = false;
  made->movableByWindowBackground = true;
  made->hidesOnDeactivate = false;
  made->level = WindowLevel::floating;
  made->collectionBehavior = WindowCollectionBehavior::canJoinAllSpaces | WindowCollectionBehavior::fullScreenAuxiliary;
  made->delegate = std::static_pointer_cast<WindowDelegate>(shared_from_this());

  root = std::make_shared<View>(Rect{{0, 0}, {kWidth, kExpandedHeight}});
  root->autoresizingMask = AutoresizingMask::widthSizable | AutoresizingMask::heightSizable;
  made->setContentView(root);

  heading = makeLabel("Saved Copies", Font::systemFont(14, FontWeight::semibold), host::gfx::LineBreakMode::clipping);

  collapseButton = makeButton("\u2212", "toggleCollapsed");
  collapseButton->toolTip = "Collapse or expand shelf";
  binButton = makeButton("Bin", "toggleBin");

  list = std::make_shared<SavedCopiesTableView>(Rect{{0, 0}, {kWidth - 20, 0}});
  list->hasHeaderView = false;
  list->rowHeight = 52;
  list->intercellSpacing = {0, 2};
  list->selectionHighlightStyle = TableSelectionHighlightStyle::none;
  list->dataSource = std::static_pointer_cast<TableViewDataSource>(shared_from_this());
  list->delegate = std::static_pointer_cast<TableViewDelegate>(shared_from_this());
  list->addTableColumn({"saved", 315});

  scroll = std::make_shared<ScrollView>();
  scroll->setDocumentView(list);
  scroll->hasVerticalScroller = true;
  scroll->autohidesScrollers = true;
  scroll->autoresizingMask = AutoresizingMask::widthSizable | AutoresizingMask::heightSizable;

  footer = makeLabel("Middle-click or Option-click Copy to save. Click a row to paste.", Font::systemFont(10.5),
                     host::gfx::LineBreakMode::truncatingTail);
  footer->textColor = host::gfx::Color::secondaryLabelColor();

  emptyButton = makeButton("Empty Bin", "emptyBin");

  for (const std::shared_ptr<View>& view :
       std::initializer_list<std::shared_ptr<View>>{heading, collapseButton, binButton, scroll, footer, emptyButton})
    root->addSubview(view);

  if (auto origin = savedCopiesPanelOrigin(defaults->stringForKey(kPanelOriginKey), Screen::screens()))
    made->setFrameOrigin(*origin);
  // Set only after the origin: windowDidMove returns while `panel` is empty, so placing the window
  // does not write the origin back to the defaults. layoutPanel needs it set, as it returns
  // without a panel.
  panel = made;
  layoutPanel();
}

void SavedCopiesController::layoutPanel() {
  if (!root || !panel) return;
  // y grows upward, so the heading row hangs from H while the footer sits near 0. The scroll view
  // leaves 48 points below it and 44 above, 92 in all, and std::max keeps its height from going
  // negative when the panel is collapsed.
  const double W = root->bounds().width(), H = root->bounds().height();
  if (heading) heading->setFrame({{14, H - 37}, {168, 24}});
  if (collapseButton) collapseButton->setFrame({{W - 154, H - 37}, {32, 27}});
  if (binButton) binButton->setFrame({{W - 116, H - 37}, {104, 27}});
  if (scroll) scroll->setFrame({{10, 48}, {W - 20, std::max(0.0, H - 92)}});
  if (footer) footer->setFrame({{12, 12}, {W - 24, 23}});
  if (emptyButton) emptyButton->setFrame({{W - 120, 10}, {108, 28}});
  if (list) list->setFrame({list->frame().origin, {W - 20, list->frame().height()}});

  // Collapsing hides all three views. Otherwise the footer and the Empty Bin button take turns in
  // the strip along the bottom, depending on `showingBin`.
  if (scroll) scroll->setHidden(collapsed);
  if (footer) footer->setHidden(collapsed || showingBin);
  if (emptyButton) emptyButton->setHidden(collapsed || !showingBin);
  if (collapseButton) collapseButton->title = collapsed ? "+" : "\u2212";
  panel->title = showingBin ? "Saved Copies Bin" : "Saved Copies";
}

void SavedCopiesController::refresh() {
  if (binButton) {
    // The title names where the button leads: "Bin (3)" from the saved entries, "Saved Copies"
    // from the bin.
    const auto inBin = std::count_if(store.entries.begin(), store.entries.end(),
                                     [](const SavedCopyEntry& entry) { return entry.inBin; });
    binButton->title = showingBin ? "Saved Copies" : "Bin (" + std::to_string(inBin) + ")";
  }
  if (list) list->reloadData();
  layoutPanel();
}

void SavedCopiesController::toggleCollapsed() {
  if (!panel) return;
  // Flipped before the window is moved, so windowDidMove already sees the panel as collapsed and
  // does not store that origin.
  collapsed = !collapsed;
  // Resizing must not shift the top edge, so the origin is worked out again from the old top. With
  // the top at 800 and a new frame height of 60, y becomes 740. The height is read back from the
  // frame because setContentSize leaves out the title bar.
  const double top = panel->frame().maxY();
  panel->setContentSize({kWidth, collapsed ? kCollapsedHeight : kExpandedHeight});
  const Rect frame = panel->frame();
  panel->setFrameOrigin({frame.minX(), top - frame.height()});
  layoutPanel();
}

void SavedCopiesController::toggleBin() {
  showingBin = !showingBin;
  refresh();
}

void SavedCopiesController::emptyBin() {
  // Emptying works only while the bin is on screen, the one state in which layoutPanel shows its
  // button.
  if (!showingBin) return;
  host::ui::Alert alert;
  alert.messageText = "Permanently empty Saved Copies Bin?";
  alert.informativeText = "Deleted snippets cannot be recovered after emptying.";
  // Added first, so that firstButtonReturn below means the user confirmed.
  alert.addButton("Empty Bin");
  alert.addButton("Cancel");
  if (alert.runModal() != host::ui::Alert::firstButtonReturn) return;
  store.emptyBin();
  refresh();
}

// The button's tag is the row it was made for in tableViewViewForRow; entryIndexOfRow turns it
// into an entry of the view now shown.
void SavedCopiesController::changeBinState(const std::shared_ptr<host::ui::Object>& sender) {
  auto button = std::dynamic_pointer_cast<host::ui::Control>(sender);
  if (!button) return;
  const auto row = entryIndexOfRow(button->tag);
  if (!row) return;
  // The entry is found again by its id, which no other entry shares: the store gives a repeated one
  // a new identifier when it loads.
  const auto id = store.entries[*row].id;
  // The search finds an entry, since the id was read from this same vector just above.
  auto entry = std::find_if(store.entries.begin(), store.entries.end(),
                            [&](const SavedCopyEntry& candidate) { return candidate.id == id; });
  // `showingBin` tells which side the entry is on, so the opposite moves it: restored from the
  // bin, or binned from the saved entries.
  entry->inBin = !showingBin;
  store.save();
  refresh();
}

void SavedCopiesController::pasteEntry(const std::string& text) {
  auto& pasteboard = host::system::Pasteboard::general();
  pasteboard.clearContents();
  // If the text cannot be placed, no key is posted, so the user's application is not told to paste
  // something else.
  if (!pasteboard.setString(text)) {
    host::ui::beep();
    return;
  }
  // The click on the shelf is the request: no feature gate and no tap are asked.
  host::core::DispatchQueue::main().asyncAfter(kPasteDelay, [] {
    // A press and then a release, both carrying the Command flag. An event that could not be made
    // is skipped.
    for (const bool down : {true, false}) {
      auto event = host::events::Event::createKeyboardEvent(nullptr, kKeyV, down);
      if (!event) continue;
      event->setFlags(host::events::kFlagCommand);
      host::events::post(host::events::TapLocation::hid, event);
    }
  });
}

// Returns copies, so changing them does not change the store.
std::vector<SavedCopyEntry> SavedCopiesController::visibleEntries() const {
  std::vector<SavedCopyEntry> visible;
  for (const auto& entry : store.entries)
    if (entry.inBin == showingBin) visible.push_back(entry);
  return visible;
}

// `row` counts down only at entries of the shown view, because && leaves row-- alone for the
// others. For saved, binned, saved with the saved entries shown, row 1 gives index 2. A row past
// the end gives nothing.
std::optional<std::size_t> SavedCopiesController::entryIndexOfRow(long row) const {
  if (row < 0) return std::nullopt;
  for (std::size_t index = 0; index < store.entries.size(); ++index)
    if (store.entries[index].inBin == showingBin && row-- == 0) return index;
  return std::nullopt;
}

bool SavedCopiesController::panelContainsPoint(Point point) const {
  return panel && panel->isVisible() && panel->frame().contains(point);
}

int SavedCopiesController::numberOfRowsInTableView(host::ui::TableView&) {
  // The table asks for the count once at each reload and then for every row's view: the rows are
  // found here once, not again for each row.
  tableRows_.clear();
  for (std::size_t index = 0; index < store.entries.size(); ++index)
    if (store.entries[index].inBin == showingBin) tableRows_.push_back(index);
  // Times of entries long gone are let go now and then.
  if (const auto zone = host::core::WallClock::timeZone();
      zone != timeTextsZone_ || timeTexts_.size() > 2 * store.entries.size() + 64) {
    // The texts were formatted for one time zone, so a change of zone makes them all stale. The
    // size limit leaves room beyond the live entries: with 10 of them, the texts are dropped once
    // there are more than 84.
    timeTexts_.clear();
    timeTextsZone_ = zone;
  }
  return static_cast<int>(tableRows_.size());
}

const std::string& SavedCopiesController::timeText(host::core::Date date) {
  // Keyed by the exact bits of the time, so each distinct time is formatted once. try_emplace adds
  // an empty text only for a new key, and `made` tells when it still has to be filled.
  auto [text, made] = timeTexts_.try_emplace(std::bit_cast<std::uint64_t>(date.timeIntervalSinceReferenceDate()));
  if (made) text->second = timeFormatter_.string(date);
  return text->second;
}

std::shared_ptr<host::ui::View> SavedCopiesController::tableViewViewForRow(host::ui::TableView&,
                                                                           const host::ui::TableColumn&, int row) {
  // tableRows_ dates from the last count of rows and the entries may have changed since, so both
  // the row and the index it gives are checked.
  if (row < 0 || row >= static_cast<int>(tableRows_.size())) return nullptr;
  const auto index = tableRows_[static_cast<std::size_t>(row)];
  if (index >= store.entries.size()) return nullptr;
  const auto& entry = store.entries[index];
  auto cell = std::make_shared<host::ui::TableCellView>(Rect{{0, 0}, {314, 50}});

  auto title = makeLabel(entry.sourceApplication + " \u00b7 " + timeText(entry.date),
                         Font::systemFont(11, FontWeight::semibold), host::gfx::LineBreakMode::truncatingTail);
  title->setFrame({{8, 27}, {218, 16}});
  cell->addSubview(title);
  cell->textField = title;

  auto preview = makeLabel(savedCopyPreview(entry.text), Font::monospacedSystemFont(10.5, FontWeight::regular),
                           host::gfx::LineBreakMode::truncatingMiddle);
  preview->textColor = host::gfx::Color::secondaryLabelColor();
  // The label shows just the first line; the tool tip takes its text from the whole entry, up to
  // the character limit.
  preview->toolTip = host::gfx::prefixOfCharacters(entry.text, kToolTipCharacters);
  preview->setFrame({{8, 7}, {240, 17}});
  cell->addSubview(preview);

  auto button = makeButton(showingBin ? "Restore" : "Bin", "changeBinState:");
  button->tag = row;
  button->font = Font::systemFont(10);
  button->setFrame({{250, 13}, {60, 24}});
  cell->addSubview(button);
  return cell;
}

// A click serves as the command to paste, not as a selection. Returning false keeps the row
// unselected, and rows in the bin do nothing.
bool SavedCopiesController::tableViewShouldSelectRow(host::ui::TableView&, int row) {
  if (showingBin) return false;
  if (const auto index = entryIndexOfRow(row)) pasteEntry(store.entries[*index].text);
  return false;
}

void SavedCopiesController::windowDidMove(host::ui::Window&) {
  // The stored origin is used to place an expanded panel. A collapsed one has its bottom edge
  // elsewhere, so its moves are not stored.
  if (!panel || collapsed) return;
  defaults->set(kPanelOriginKey, host::gfx::stringFromPoint(panel->frame().origin));
}

// Must list the same names as performAction and the makeButton calls. Only "changeBinState:" ends
// in a colon, and the match is exact.
bool SavedCopiesController::respondsToAction(std::string_view action) const {
  return action == "toggleCollapsed" || action == "toggleBin" || action == "emptyBin" || action == "changeBinState:";
}

void SavedCopiesController::performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) {
  // The action may reload the table and let go of its sender's row.
  auto keep = sender;
  // Holds the controller until the action has finished, even if the last other reference goes away
  // meanwhile.
  auto self = shared_from_this();
  if (action == "toggleCollapsed") toggleCollapsed();
  if (action == "toggleBin") toggleBin();
  if (action == "emptyBin") emptyBin();
  if (action == "changeBinState:") changeBinState(keep);
}

}  // namespace velmora

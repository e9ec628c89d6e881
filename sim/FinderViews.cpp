/*
 * Lays out Finder's items and describes its windows and desktop as trees of generated nodes.
 * finderItemPlace and desktopItemPlace turn an item's index into frames; finderItemAt and
 * desktopItemAt go back from a point to an index by arithmetic, then confirm it against those same
 * frames, so each pair must change together. finderWindowChildren wraps the folder's listing and
 * the window's selection in a Shown and passes it to one of three views. Each view stores
 * functions that build an item's node by index, and these share the Shown, which keeps the listing
 * alive.
 */
#include "sim/FinderViews.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "host/fs/FileSystem.h"
#include "sim/Desktop.h"
#include "sim/WindowAnatomy.h"

namespace sim {
namespace {

using host::fs::URL;
using host::gfx::Rect;

constexpr double kToolbar = 40;
constexpr double kSidebarWidth = 150;

// What a view shows: the folder's items, with the names the window has selected and is editing.
struct Shown {
  // Shared so that the node-making functions can still read the items after the view that created
  // them has returned.
  std::shared_ptr<const FolderItems> listing;
  std::vector<std::string> selection;  // sorted, each once
  std::string editing;

  Shown(std::shared_ptr<const FolderItems> items, std::vector<std::string> selected, std::string edited)
      : listing(std::move(items)), selection(std::move(selected)), editing(std::move(edited)) {
    // Sorting has to come first: std::unique drops only neighbouring duplicates, and isSelected
    // searches the result by halves.
    std::sort(selection.begin(), selection.end());
    selection.erase(std::unique(selection.begin(), selection.end()), selection.end());
  }
  std::size_t count() const { return listing->items.size(); }
  const FolderItem& item(std::size_t i) const { return listing->items[i]; }
  // Selections hold file names, so the comparison uses `file` and not the displayed `name`, which
  // may differ.
  bool isSelected(std::size_t i) const { return std::binary_search(selection.begin(), selection.end(), item(i).file); }
  bool isEditing(std::size_t i) const { return item(i).file == editing; }
  std::vector<int> selectedIndices() const {
    std::vector<int> indices;
    // Names with no item in the listing are dropped. The indices come out in name order, so they
    // are sorted again into display order.
    for (const auto& name : selection)
      if (auto i = listing->indexOf(name)) indices.push_back(static_cast<int>(*i));
    std::sort(indices.begin(), indices.end());
    return indices;
  }
};

// The cell of a regular layout that an offset falls in, as a whole number; none far outside it.
std::optional<long long> cellAt(double offset, double size, std::size_t count) {
  // floor rounds downwards below zero as well: an offset of -5 in cells of 20 is cell -1, where a
  // plain cast would say 0.
  const double cell = std::floor(offset / size);
  // Checked before the cast, since converting a double that is not finite or too large to an
  // integer is undefined. The margin of 2 lets a point just outside still reach its neighbours:
  // with 3 items, cells -2 to 5 pass.
  if (!std::isfinite(cell) || cell < -2 || cell > static_cast<double>(count) + 2) return std::nullopt;
  return static_cast<long long>(cell);
}

// Of the places near a cell, the first whose frame holds the point: the layouts never overlap, so
// looking one cell around the computed one is enough to answer as a walk through every item would.
template <typename FrameOf>
std::optional<std::size_t> firstHolding(const std::vector<long long>& candidates, std::size_t count,
                                        const FrameOf& frameOf, host::gfx::Point p) {
  std::optional<std::size_t> found;
  for (const auto candidate : candidates) {
    // The sign is tested before the conversion to an unsigned type, which would turn -1 into a
    // huge index.
    if (candidate < 0 || static_cast<std::size_t>(candidate) >= count) continue;
    const auto i = static_cast<std::size_t>(candidate);
    // Keeps the lowest index that holds the point, so the order of the candidates doesn't matter,
    // and a frame is worked out only if it could improve the answer.
    if ((!found || i < *found) && frameOf(i).contains(p)) found = i;
  }
  return found;
}

// Candidates in a single column of cells of one height, starting at `top`.
std::vector<long long> aroundRow(double y, double top, double height, std::size_t count) {
  // For a list whose rows start at 24, y = 75 gives 51 / 20, so row 2, and rows 1, 2 and 3 are
  // tried.
  auto row = cellAt(y - top, height, count);
  if (!row) return {};
  return {*row - 1, *row, *row + 1};
}

// Counts the bytes that don't continue a UTF-8 sequence, so an accented letter stored in two bytes
// counts once: "Café" is 5 bytes but 4 characters, 28 points wide.
double textWidth(const std::string& text) {
  std::size_t characters = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++characters;
  return 7.0 * static_cast<double>(characters);
}

// A view 650 points wide holds (650 - 20) / 100 = 6 columns. At least 1 is returned because
// finderItemPlace divides by it.
int iconColumns(const Rect& area) { return std::max(1, static_cast<int>((area.size.width - 20) / 100)); }

// A screen 900 points high holds (900 - 40) / 90 = 9 rows. As with the columns, the minimum of 1
// prevents a division by zero.
int desktopRows(const Rect& screen) { return std::max(1, static_cast<int>((screen.size.height - 40) / 90)); }

// Without a URL the attribute is left off altogether, not set empty.
GenNode nameField(const Shown& shown, std::size_t i, const Rect& frame, std::optional<host::ax::Value> url) {
  GenNode field = genNode("AXTextField", frame);
  field.attributes["AXValue"] = shown.item(i).name;
  field.attributes["AXFocused"] = shown.isEditing(i);
  if (url) field.attributes["AXURL"] = *url;
  return field;
}

GenNode toolbar(const Rect& window) {
  // Frames are in the window's own coordinate space, not relative to the parent node, so each
  // child starts again from the window's edges.
  GenNode bar =
      genNode("AXToolbar", Rect{{window.minX(), window.minY() + kWindowTitleBarHeight}, {window.size.width, kToolbar}});
  const double y = window.minY() + kWindowTitleBarHeight + 8;
  for (const auto& [title, x] : {std::pair{"Back", 80.0}, std::pair{"Forward", 110.0}}) {
    GenNode button = genNode("AXButton", Rect{{window.minX() + x, y}, {28, 24}});
    button.attributes["AXDescription"] = title;
    button.actions = {"AXPress"};
    bar.add(std::move(button));
  }
  // Placed from the right edge, so it follows the window's width: 190 back and 170 wide leaves a
  // margin of 20.
  GenNode search = genNode("AXTextField", Rect{{window.maxX() - 190, y}, {170, 24}});
  search.attributes["AXSubrole"] = "AXSearchField";
  bar.add(std::move(search));
  return bar;
}

GenNode sidebar(const Desktop& desktop, const Rect& area) {
  GenNode scroll = genNode("AXScrollArea", area);
  scroll.attributes["AXDescription"] = "sidebar";
  GenNode outline = genNode("AXOutline", area);
  outline.attributes["AXIdentifier"] = "Sidebar";
  double y = area.minY() + 8;
  for (const char* place : {"Desktop", "Documents", "Downloads"}) {
    const Rect rowFrame{{area.minX(), y}, {area.size.width, 24}};
    GenNode row = genNode("AXRow", rowFrame);
    GenNode cell = genNode("AXCell", rowFrame);
    GenNode text = genNode("AXStaticText", Rect{{area.minX() + 28, y + 4}, {textWidth(place), 16}});
    text.attributes["AXValue"] = std::string(place);
    cell.add(std::move(text));
    row.add(std::move(cell));
    outline.add(std::move(row));
    y += 24;
  }
  (void)desktop;
  scroll.add(std::move(outline));
  return scroll;
}

GenNode iconView(std::shared_ptr<const Shown> shown, const Rect& area, bool withURLs) {
  GenNode scroll = genNode("AXScrollArea", area);
  GenNode list = genNode("AXList", area);
  list.attributes["AXSubrole"] = "AXCollectionList";
  auto made = std::make_shared<MadeChildren>();
  made->count = shown->count();
  // Captured by value because the function is kept in the node and runs after iconView has
  // returned. The frame comes from finderItemPlace, the same source hit testing uses.
  made->make = [shown, area, withURLs](std::size_t i) {
    const auto& item = shown->item(i);
    const auto place = finderItemPlace("icon", area, i, item.name);
    GenNode group = genNode("AXGroup", place.frame);
    group.attributes["AXSelected"] = shown->isSelected(i);
    if (withURLs) group.attributes["AXURL"] = item.url;
    GenNode image = genNode("AXImage", place.icon);
    if (withURLs) image.attributes["AXURL"] = item.url;
    group.add(std::move(image));
    group.add(nameField(*shown, i, place.label, withURLs ? std::optional<host::ax::Value>(item.url) : std::nullopt));
    return group;
  };
  // Hit testing needs only the count and the area, so a point can be resolved without making an
  // item's node.
  made->indexAt = [count = shown->count(), area](host::gfx::Point p) { return finderItemAt("icon", area, count, p); };
  list.made = std::move(made);
  // Selected items are given as indices, which avoids building their nodes here.
  list.selectedChildren = shown->selectedIndices();
  scroll.add(std::move(list));
  return scroll;
}

GenNode listView(std::shared_ptr<const Shown> shown, const Rect& area, bool withURLs) {
  GenNode scroll = genNode("AXScrollArea", area);
  GenNode outline = genNode("AXOutline", area);
  auto made = std::make_shared<MadeChildren>();
  made->count = shown->count();
  made->make = [shown, area, withURLs](std::size_t i) {
    const auto& item = shown->item(i);
    const auto place = finderItemPlace("list", area, i, item.name);
    // Both cells take their height position from the row, so moving the rows in finderItemPlace
    // moves them too.
    const double y = place.frame.minY();
    GenNode row = genNode("AXRow", place.frame);
    row.attributes["AXSelected"] = shown->isSelected(i);
    // Text URLs here: some views report "AXURL" as text rather than as a URL.
    if (withURLs) row.attributes["AXURL"] = item.url.absoluteString();
    GenNode nameCell = genNode("AXCell", Rect{{area.minX(), y}, {250, 20}});
    nameCell.add(genNode("AXImage", place.icon));
    nameCell.add(nameField(*shown, i, place.label,
                           withURLs ? std::optional<host::ax::Value>(item.url.absoluteString()) : std::nullopt));
    row.add(std::move(nameCell));
    // The date takes what the name's 250 points leave: 400 in an area of 650, and 0 rather than a
    // negative width in one of 200.
    GenNode dateCell = genNode("AXCell", Rect{{area.minX() + 250, y}, {std::max(0.0, area.size.width - 250), 20}});
    GenNode date = genNode("AXStaticText", Rect{{area.minX() + 258, y + 2}, {120, 16}});
    date.attributes["AXValue"] = std::string("Today");
    dateCell.add(std::move(date));
    row.add(std::move(dateCell));
    return row;
  };
  made->indexAt = [count = shown->count(), area](host::gfx::Point p) { return finderItemAt("list", area, count, p); };
  outline.made = std::move(made);
  outline.selectedRows = shown->selectedIndices();
  scroll.add(std::move(outline));
  return scroll;
}

GenNode columnView(std::shared_ptr<const Shown> shown, const Rect& area) {
  GenNode scroll = genNode("AXScrollArea", area);
  GenNode browser = genNode("AXBrowser", area);
  browser.attributes["AXIdentifier"] = "ColumnView";
  const Rect columnFrame{area.origin, {220, area.size.height}};
  GenNode column = genNode("AXScrollArea", columnFrame);
  GenNode list = genNode("AXList", columnFrame);
  // The empty name is harmless, since a name affects only the label's width and just the row frame
  // is used.
  const auto rowFrame = [area](std::size_t i) { return finderItemPlace("column", area, i, "").frame; };
  auto made = std::make_shared<MadeChildren>();
  made->count = shown->count();
  made->make = [shown, area](std::size_t i) {
    const auto& item = shown->item(i);
    const auto place = finderItemPlace("column", area, i, item.name);
    GenNode row = genNode("AXGroup", place.frame);
    row.add(genNode("AXImage", place.icon));
    // Column rows name their items with file reference URLs.
    row.add(nameField(*shown, i, place.label, host::ax::Value(URL::fileReferenceURL(item.url.path()))));
    return row;
  };
  made->indexAt = [count = shown->count(), area](host::gfx::Point p) { return finderItemAt("column", area, count, p); };
  std::vector<int> visible;
  // Row tops only increase, so the walk can stop at the first one at or below the column's bottom.
  // A row partly in view counts: in a column 50 high, tops 0, 20 and 40 make rows 0 to 2 visible.
  for (std::size_t i = 0; i < shown->count() && rowFrame(i).minY() < columnFrame.maxY(); ++i)
    visible.push_back(static_cast<int>(i));
  list.made = std::move(made);
  list.selectedChildren = shown->selectedIndices();
  list.visibleChildren = std::move(visible);
  column.add(std::move(list));
  browser.add(std::move(column));
  scroll.add(std::move(browser));
  return scroll;
}

}  // namespace

// A window 800 wide leaves 650 for the items. Sizes stop at 0, so a window smaller than its
// sidebar or bars doesn't give a negative area.
Rect finderViewArea(const Rect& f) {
  const double top = f.minY() + kWindowTitleBarHeight + kToolbar;
  return {
      {f.minX() + kSidebarWidth, top},
      {std::max(0.0, f.size.width - kSidebarWidth), std::max(0.0, f.size.height - kWindowTitleBarHeight - kToolbar)}};
}

// Returns the item's whole frame, then its icon, then its label. A view that is neither "list" nor
// "column" is laid out as icons. Nothing limits the index, so items beyond the area get frames
// below it.
FinderItemPlace finderItemPlace(const std::string& view, const Rect& area, std::size_t i, const std::string& name) {
  const double index = static_cast<double>(i);
  if (view == "list") {
    // The first 24 points stay free above the rows, and finderItemAt must start from the same
    // offset: item 3 is at 24 + 60 = 84.
    const double y = area.minY() + 24 + 20 * index;
    return {{{area.minX(), y}, {area.size.width, 20}},
            {{area.minX() + 8, y + 2}, {16, 16}},
            {{area.minX() + 28, y + 2}, {200, 16}}};
  }
  if (view == "column") {
    const double y = area.minY() + 20 * index;
    // The label grows with the name up to 180: ten characters make 14 + 70 = 84, while 24 would
    // make 182 and are cut to 180.
    return {{{area.minX(), y}, {220, 20}},
            {{area.minX() + 6, y + 2}, {16, 16}},
            {{area.minX() + 26, y + 2}, {std::min(180.0, 14 + textWidth(name)), 16}}};
  }
  // Icons fill a row before starting the next. With 6 columns, item 8 is in column 2 of row 1, at
  // 210 across and 106 down from the area's corner.
  const auto columns = static_cast<std::size_t>(iconColumns(area));
  const double x = area.minX() + 10 + 100.0 * static_cast<double>(i % columns);
  const double y = area.minY() + 10 + 96.0 * static_cast<double>(i / columns);
  return {{{x, y}, {100, 96}}, {{x + 18, y + 4}, {64, 64}}, {{x + 5, y + 72}, {90, 18}}};
}

// Items fill a column downwards, then continue in the column to its left. With 9 rows, item 10 is
// in row 1 of the second column, 210 left of the right edge and 130 below the top. Frames are 84
// high but 90 apart, so a point in the gap between two hits neither.
FinderItemPlace desktopItemPlace(const Rect& screen, std::size_t i) {
  const auto rows = static_cast<std::size_t>(desktopRows(screen));
  const double x = screen.maxX() - 110 - 100.0 * static_cast<double>(i / rows);
  const double y = screen.minY() + 40 + 90.0 * static_cast<double>(i % rows);
  return {{{x, y}, {100, 84}}, {{x + 18, y + 2}, {64, 64}}, {{x + 5, y + 68}, {90, 16}}};
}

std::optional<std::size_t> finderItemAt(const std::string& view, const Rect& area, std::size_t count,
                                        host::gfx::Point p) {
  // The name can be empty because the item's frame doesn't depend on it.
  const auto frameOf = [&](std::size_t i) { return finderItemPlace(view, area, i, "").frame; };
  if (view == "list") return firstHolding(aroundRow(p.y, area.minY() + 24, 20, count), count, frameOf, p);
  if (view == "column") return firstHolding(aroundRow(p.y, area.minY(), 20, count), count, frameOf, p);
  const int columns = iconColumns(area);
  // The 10, 96 and 100 here are the margins and steps of finderItemPlace's icon layout. If they
  // drift apart by more than a cell, the search around the computed place misses the item.
  const auto row = cellAt(p.y - area.minY() - 10, 96, count);
  const auto column = cellAt(p.x - area.minX() - 10, 100, count);
  if (!row || !column) return std::nullopt;
  std::vector<long long> candidates;
  // Columns outside the row are left out because their index would belong to another row: with 6
  // columns, row 0 and column 6 would give 6, the first item of row 1.
  for (long long r = *row - 1; r <= *row + 1; ++r)
    for (long long c = *column - 1; c <= *column + 1; ++c)
      if (r >= 0 && c >= 0 && c < columns) candidates.push_back(r * columns + c);
  return firstHolding(candidates, count, frameOf, p);
}

std::optional<std::size_t> desktopItemAt(const Rect& screen, std::size_t count, host::gfx::Point p) {
  // Columns run leftwards from the right edge; rows downwards, 90 points apart.
  const int rows = desktopRows(screen);
  const auto row = cellAt(p.y - screen.minY() - 40, 90, count);
  // Measured leftwards from the right edge of the first column, which is at maxX - 110 + 100. On a
  // screen ending at 1440, x = 1400 gives 30 / 100, column 0, and x = 1325 gives 105 / 100, column
  // 1.
  const auto column = cellAt(screen.maxX() - 10 - p.x, 100, count);
  if (!row || !column) return std::nullopt;
  // The index counts down the columns, so the row is the part that must stay below `rows`: with 9
  // rows, column 1 and row 1 give item 10.
  std::vector<long long> candidates;
  for (long long c = *column - 1; c <= *column + 1; ++c)
    for (long long r = *row - 1; r <= *row + 1; ++r)
      if (r >= 0 && r < rows && c >= 0) candidates.push_back(c * rows + r);
  return firstHolding(
      candidates, count, [&](std::size_t i) { return desktopItemPlace(screen, i).frame; }, p);
}

std::vector<GenNode> finderWindowChildren(const Desktop& desktop, const WindowModel& window, FolderListings& listings) {
  const Rect& f = window.frame;
  const std::string folder = window.folder.empty() ? desktop.homeFolder() : window.folder;
  // Selection and editing name are copied in, so nodes already handed out keep describing this
  // moment when the window changes later.
  const auto items = std::make_shared<const Shown>(listings.items(folder), window.selection, window.editing);
  const Rect split{{f.minX(), f.minY() + kWindowTitleBarHeight + kToolbar},
                   {f.size.width, std::max(0.0, f.size.height - kWindowTitleBarHeight - kToolbar)}};
  GenNode splitGroup = genNode("AXSplitGroup", split);
  // The sidebar takes the left 150 points of the split, and finderViewArea starts where it ends,
  // so the two use the same width constant.
  splitGroup.add(sidebar(desktop, Rect{split.origin, {kSidebarWidth, split.size.height}}));
  const Rect content = finderViewArea(f);
  if (window.view == "list")
    splitGroup.add(listView(items, content, window.axURLs));
  else if (window.view == "column")
    splitGroup.add(columnView(items, content));
  else
    splitGroup.add(iconView(items, content, window.axURLs));
  return {toolbar(f), std::move(splitGroup)};
}

GenNode finderDesktop(const Desktop& desktop, FolderListings& listings) {
  // Needs at least one screen. The desktop's icons are laid out on the first one only.
  const Rect screen = desktop.screens.front().frame;
  GenNode scroll = genNode("AXScrollArea", screen);
  scroll.attributes["AXDescription"] = "desktop";
  GenNode group = genNode("AXGroup", screen);
  group.attributes["AXSubrole"] = "AXDesktop";
  const auto shown =
      std::make_shared<const Shown>(listings.items(desktop.homeFolder() + "/Desktop"), desktop.desktopSelection, "");
  auto made = std::make_shared<MadeChildren>();
  made->count = shown->count();
  made->make = [shown, screen](std::size_t i) {
    const auto& item = shown->item(i);
    GenNode icon = genNode("AXImage", desktopItemPlace(screen, i).frame);
    icon.attributes["AXTitle"] = item.name;
    // Desktop icons carry their URL unconditionally, whereas the icon and list views of a window
    // do so only if its axURLs is set.
    icon.attributes["AXURL"] = item.url;
    icon.attributes["AXSelected"] = shown->isSelected(i);
    return icon;
  };
  made->indexAt = [count = shown->count(), screen](host::gfx::Point p) { return desktopItemAt(screen, count, p); };
  group.made = std::move(made);
  group.selectedChildren = shown->selectedIndices();
  scroll.add(std::move(group));
  return scroll;
}

std::vector<GenNode> plainWindowChildren(const WindowModel& window) {
  // One group fills everything below the title bar, with its height held at 0 for a window shorter
  // than the bar.
  const Rect& f = window.frame;
  return {genNode("AXGroup", Rect{{f.minX(), f.minY() + kWindowTitleBarHeight},
                                  {f.size.width, std::max(0.0, f.size.height - kWindowTitleBarHeight)}})};
}

}  // namespace sim

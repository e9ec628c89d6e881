#include "sim/FinderViews.h"

#include <algorithm>

#include "host/fs/FileSystem.h"
#include "sim/Desktop.h"

namespace sim {
namespace {

using host::fs::URL;
using host::gfx::Rect;

constexpr double kTitleBar = 28;
constexpr double kToolbar = 40;
constexpr double kSidebarWidth = 150;

struct Item {
  URL url;
  std::string name;  // as shown
  bool selected = false;
  bool editing = false;
};

std::vector<Item> itemsOf(const std::string& folder, const std::vector<std::string>& selection,
                          const std::string& editing) {
  std::vector<Item> items;
  auto entries = host::fs::contentsOfDirectory(URL::fileURL(folder));
  if (!entries) return items;
  for (const auto& url : *entries) {
    const auto file = url.lastPathComponent();
    if (file.empty() || file[0] == '.') continue;
    Item item{url, host::fs::displayName(url)};
    item.selected = std::find(selection.begin(), selection.end(), file) != selection.end();
    item.editing = file == editing;
    items.push_back(std::move(item));
  }
  return items;
}

double textWidth(const std::string& text) {
  std::size_t characters = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++characters;
  return 7.0 * static_cast<double>(characters);
}

GenNode nameField(const Item& item, const Rect& frame, std::optional<host::ax::Value> url) {
  GenNode field = genNode("AXTextField", frame);
  field.attributes["AXValue"] = item.name;
  field.attributes["AXFocused"] = item.editing;
  if (url) field.attributes["AXURL"] = *url;
  return field;
}

GenNode toolbar(const Rect& window) {
  GenNode bar = genNode("AXToolbar", Rect{{window.minX(), window.minY() + kTitleBar}, {window.size.width, kToolbar}});
  const double y = window.minY() + kTitleBar + 8;
  for (const auto& [title, x] : {std::pair{"Back", 80.0}, std::pair{"Forward", 110.0}}) {
    GenNode button = genNode("AXButton", Rect{{window.minX() + x, y}, {28, 24}});
    button.attributes["AXDescription"] = title;
    button.actions = {"AXPress"};
    bar.add(std::move(button));
  }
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

GenNode iconView(const std::vector<Item>& items, const Rect& area, bool withURLs) {
  GenNode scroll = genNode("AXScrollArea", area);
  GenNode list = genNode("AXList", area);
  list.attributes["AXSubrole"] = "AXCollectionList";
  std::vector<int> selected;
  const int columns = std::max(1, static_cast<int>((area.size.width - 20) / 100));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    const double x = area.minX() + 10 + 100.0 * static_cast<double>(static_cast<int>(i) % columns);
    const double y = area.minY() + 10 + 96.0 * static_cast<double>(static_cast<int>(i) / columns);
    GenNode group = genNode("AXGroup", Rect{{x, y}, {100, 96}});
    group.attributes["AXSelected"] = item.selected;
    if (withURLs) group.attributes["AXURL"] = item.url;
    GenNode image = genNode("AXImage", Rect{{x + 18, y + 4}, {64, 64}});
    if (withURLs) image.attributes["AXURL"] = item.url;
    group.add(std::move(image));
    group.add(nameField(item, Rect{{x + 5, y + 72}, {90, 18}},
                        withURLs ? std::optional<host::ax::Value>(item.url) : std::nullopt));
    if (item.selected) selected.push_back(static_cast<int>(i));
    list.add(std::move(group));
  }
  list.selectedChildren = selected;
  scroll.add(std::move(list));
  return scroll;
}

GenNode listView(const std::vector<Item>& items, const Rect& area, bool withURLs) {
  GenNode scroll = genNode("AXScrollArea", area);
  GenNode outline = genNode("AXOutline", area);
  std::vector<int> selected;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    const double y = area.minY() + 24 + 20.0 * static_cast<double>(i);
    const Rect rowFrame{{area.minX(), y}, {area.size.width, 20}};
    GenNode row = genNode("AXRow", rowFrame);
    row.attributes["AXSelected"] = item.selected;
    // Text URLs here: some views report "AXURL" as text rather than as a URL.
    if (withURLs) row.attributes["AXURL"] = item.url.absoluteString();
    GenNode nameCell = genNode("AXCell", Rect{{area.minX(), y}, {250, 20}});
    nameCell.add(genNode("AXImage", Rect{{area.minX() + 8, y + 2}, {16, 16}}));
    nameCell.add(nameField(item, Rect{{area.minX() + 28, y + 2}, {200, 16}},
                           withURLs ? std::optional<host::ax::Value>(item.url.absoluteString()) : std::nullopt));
    row.add(std::move(nameCell));
    GenNode dateCell = genNode("AXCell", Rect{{area.minX() + 250, y}, {std::max(0.0, area.size.width - 250), 20}});
    GenNode date = genNode("AXStaticText", Rect{{area.minX() + 258, y + 2}, {120, 16}});
    date.attributes["AXValue"] = std::string("Today");
    dateCell.add(std::move(date));
    row.add(std::move(dateCell));
    if (item.selected) selected.push_back(static_cast<int>(i));
    outline.add(std::move(row));
  }
  outline.selectedRows = selected;
  scroll.add(std::move(outline));
  return scroll;
}

GenNode columnView(const std::vector<Item>& items, const Rect& area) {
  GenNode scroll = genNode("AXScrollArea", area);
  GenNode browser = genNode("AXBrowser", area);
  browser.attributes["AXIdentifier"] = "ColumnView";
  const Rect columnFrame{area.origin, {220, area.size.height}};
  GenNode column = genNode("AXScrollArea", columnFrame);
  GenNode list = genNode("AXList", columnFrame);
  std::vector<int> selected;
  std::vector<int> visible;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    const double y = area.minY() + 20.0 * static_cast<double>(i);
    GenNode row = genNode("AXGroup", Rect{{area.minX(), y}, {220, 20}});
    row.add(genNode("AXImage", Rect{{area.minX() + 6, y + 2}, {16, 16}}));
    // Column rows name their items with file reference URLs.
    row.add(nameField(item, Rect{{area.minX() + 26, y + 2}, {std::min(180.0, 14 + textWidth(item.name)), 16}},
                      host::ax::Value(URL::fileReferenceURL(item.url.path()))));
    if (item.selected) selected.push_back(static_cast<int>(i));
    if (y < columnFrame.maxY()) visible.push_back(static_cast<int>(i));
    list.add(std::move(row));
  }
  list.selectedChildren = selected;
  list.visibleChildren = visible;
  column.add(std::move(list));
  browser.add(std::move(column));
  scroll.add(std::move(browser));
  return scroll;
}

}  // namespace

std::vector<GenNode> finderWindowChildren(const Desktop& desktop, const WindowModel& window) {
  const Rect& f = window.frame;
  const std::string folder = window.folder.empty() ? desktop.homeFolder() : window.folder;
  const auto items = itemsOf(folder, window.selection, window.editing);
  const Rect split{{f.minX(), f.minY() + kTitleBar + kToolbar},
                   {f.size.width, std::max(0.0, f.size.height - kTitleBar - kToolbar)}};
  GenNode splitGroup = genNode("AXSplitGroup", split);
  splitGroup.add(sidebar(desktop, Rect{split.origin, {kSidebarWidth, split.size.height}}));
  const Rect content{{split.minX() + kSidebarWidth, split.minY()},
                     {std::max(0.0, split.size.width - kSidebarWidth), split.size.height}};
  if (window.view == "list")
    splitGroup.add(listView(items, content, window.axURLs));
  else if (window.view == "column")
    splitGroup.add(columnView(items, content));
  else
    splitGroup.add(iconView(items, content, window.axURLs));
  return {toolbar(f), std::move(splitGroup)};
}

GenNode finderDesktop(const Desktop& desktop) {
  const Rect screen = desktop.screens.front().frame;
  GenNode scroll = genNode("AXScrollArea", screen);
  scroll.attributes["AXDescription"] = "desktop";
  GenNode group = genNode("AXGroup", screen);
  group.attributes["AXSubrole"] = "AXDesktop";
  const auto items = itemsOf(desktop.homeFolder() + "/Desktop", desktop.desktopSelection, "");
  const int rows = std::max(1, static_cast<int>((screen.size.height - 40) / 90));
  std::vector<int> selected;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int column = static_cast<int>(i) / rows, row = static_cast<int>(i) % rows;
    const Rect cell{{screen.maxX() - 110 - 100.0 * column, screen.minY() + 40 + 90.0 * row}, {100, 84}};
    GenNode icon = genNode("AXImage", cell);
    icon.attributes["AXTitle"] = items[i].name;
    icon.attributes["AXURL"] = items[i].url;
    icon.attributes["AXSelected"] = items[i].selected;
    if (items[i].selected) selected.push_back(static_cast<int>(i));
    group.add(std::move(icon));
  }
  group.selectedChildren = selected;
  scroll.add(std::move(group));
  return scroll;
}

std::vector<GenNode> plainWindowChildren(const WindowModel& window) {
  const Rect& f = window.frame;
  return {genNode("AXGroup", Rect{{f.minX(), f.minY() + kTitleBar}, {f.size.width, std::max(0.0, f.size.height - kTitleBar)}})};
}

}  // namespace sim

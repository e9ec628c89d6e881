/*
 * Turns the words a script uses for something in a window into a point in event coordinates, or
 * scrolls that thing into sight. The searches walk the given windows in order, lay out each
 * content view before looking at it, and end at the match they want. The two searches by text
 * count their matches across all the windows, while the numbers in names such as "button 2" start
 * again in each window. Scrolling moves views, so a place that is to be used after scrolling has
 * to be worked out after it.
 */
#include "sim/runner/ViewTargets.h"

#include <algorithm>
#include <map>

#include "host/ui/Control.h"
#include "host/ui/PopUpMenu.h"
#include "host/ui/Screen.h"
#include "host/ui/ScrollView.h"
#include "host/ui/TableView.h"
#include "host/ui/TextField.h"
#include "host/ui/View.h"
#include "main/app/AppDelegate.h"
#include "main/app/VelmoraController.h"
#include "main/finder/FinderTagColourColumnView.h"
#include "main/menu/PersistentMenu.h"
#include "sim/ElementLines.h"
#include "sim/ProgramWindows.h"

namespace sim {
namespace {

using host::ui::View;

// The texts a TEXT may be: the element's name, title, text, selected pop-up title, user-interface
// identifier, tool tip and label.
std::vector<std::string> textsOf(const View& view, const std::string& kind, const std::string& label) {
  const auto element = describeElement(view, kind, label);
  std::vector<std::string> texts{element.name, element.identifier, element.toolTip, element.label};
  // A button's title is added beside the name describeElement gives it, so either one finds the
  // button where the two differ.
  if (auto button = dynamic_cast<const host::ui::Button*>(&view)) texts.push_back(button->title);
  // An empty TEXT would otherwise match an element merely because it has no tool tip or label.
  std::erase(texts, std::string());
  return texts;
}

// The centre of a rectangle of the view, in event coordinates.
host::gfx::Point centre(const View& view, host::gfx::Rect area) {
  // Converting to a null view gives window coordinates, and the window takes those on to the
  // screen. A view without a window skips that second step.
  auto window = view.window();
  const auto rect = window ? window->convertRectToScreen(view.convertRectToView(area, nullptr))
                           : view.convertRectToView(area, nullptr);
  return host::ui::eventPointFromFrameworkPoint({rect.midX(), rect.midY()});
}

// The views of the custom items of the open menu levels, the pop-ups' and the panel menu's.
std::vector<const View*> openMenuRowViews(const velmora::AppDelegate* program) {
  std::vector<std::shared_ptr<host::ui::Menu>> menus;
  for (const auto& level : host::ui::openPopUpLevels()) menus.push_back(level.menu);
  if (program && program->controller)
    if (const auto& session = program->controller->menu->panel())
      for (const auto& level : session->levels) menus.push_back(level->menu);
  // These are bare pointers that own nothing: they hold only as long as the menu items keep their
  // views, so the list is for use within one search and not for storing.
  std::vector<const View*> rows;
  for (const auto& menu : menus)
    for (const auto& item : menu->itemArray())
      if (item->view && !item->hidden) rows.push_back(item->view.get());
  return rows;
}

// Whether a view lies inside one of these row views (or is one).
bool isInRow(const View& view, const std::vector<const View*>& rows) {
  // `holding` owns the ancestor that `each` points at. The step asks the old view for its
  // superview before `holding` lets go of that old view.
  std::shared_ptr<View> holding;
  for (const View* each = &view; each; holding = each->superview(), each = holding.get())
    if (std::find(rows.begin(), rows.end(), each) != rows.end()) return true;
  return false;
}

}  // namespace

std::vector<std::shared_ptr<host::ui::Window>> programWindowsFrontToBack() {
  std::vector<std::shared_ptr<host::ui::Window>> windows;
  for (const auto& window : programWindowsInOrder())
    if (!window->ignoresMouseEvents) windows.push_back(window);
  return windows;
}

namespace {

// Scrolls a rectangle of a view into sight in every scroll view around it, innermost first.
void scrollIntoView(const View& view, host::gfx::Rect rect) {
  // `rect` is in the coordinates of `inner` throughout, so the two have to change together.
  const View* inner = &view;
  for (auto above = view.superview(); above; above = above->superview()) {
    auto scroll = std::dynamic_pointer_cast<host::ui::ScrollView>(above);
    if (!scroll || !scroll->documentView()) continue;
    auto document = scroll->documentView();
    scroll->scrollRectToVisible(inner->convertRectToView(rect, document.get()));
    // Converted after the scrolling, so the next scroll view further out is asked to show where
    // the rectangle lies now and not where it lay before.
    rect = inner->convertRectToView(rect, scroll.get());
    inner = scroll.get();
  }
}

}  // namespace

void scrollViewIntoView(const View& view) {
  scrollIntoView(view, view.bounds());
  // Laid out again so that positions read after this call take the scrolling into account.
  if (auto window = view.window())
    if (auto content = window->contentView()) content->layoutSubtreeIfNeeded();
}

std::optional<host::gfx::Point> tableRowPlace(const std::vector<std::shared_ptr<host::ui::Window>>& windows,
                                              const std::string& name, int row, RowPart part, bool scroll) {
  for (const auto& window : windows) {
    auto content = window->contentView();
    if (!content) continue;
    content->layoutSubtreeIfNeeded();
    std::shared_ptr<host::ui::TableView> table;
    visitElements(content, [&](const std::shared_ptr<View>& view, const std::string& kind, const std::string&) {
      // Returning false goes on with the walk and returning true ends it, so the first table with
      // the name is the one used.
      if (kind != "table") return false;
      auto candidate = std::static_pointer_cast<host::ui::TableView>(view);
      if (candidate->tableColumns().empty() || candidate->tableColumns().front().identifier != name) return false;
      table = candidate;
      return true;
    });
    if (!table) continue;
    // Only the first table of that name counts: a row outside its range ends the search instead of
    // trying the windows behind. With 5 rows, 0 to 4 are accepted.
    if (row < 0 || row >= table->numberOfRows()) return std::nullopt;
    const auto rect = table->rectOfRow(row);
    if (scroll) {
      scrollIntoView(*table, rect);
      content->layoutSubtreeIfNeeded();
    }
    // The row's rectangle is asked for and converted here, after any scrolling and layout, because
    // `rect` from above may be out of date by now.
    const auto screen = window->convertRectToScreen(table->convertRectToView(table->rectOfRow(row), nullptr));
    auto place = host::ui::eventRectFromFrameworkRect(screen);
    // The upper edge has the smaller y in event coordinates. A row from y 100 to 120 gives 105 for
    // top, 115 for bottom and 110 for the centre.
    const double y = part == RowPart::top      ? place.minY() + place.height() / 4
                     : part == RowPart::bottom ? place.maxY() - place.height() / 4
                                               : place.midY();
    return host::gfx::Point{place.midX(), y};
  }
  return std::nullopt;
}

void scrollTargetIntoView(const std::vector<std::shared_ptr<host::ui::Window>>& windows, const std::string& text,
                          int nth) {
  if (nth < 1) return;
  int found = 0;
  for (const auto& window : windows) {
    auto content = window->contentView();
    if (!content) continue;
    content->layoutSubtreeIfNeeded();
    // Numbering starts again in each window while `found` runs on: if two windows have two buttons
    // each, "button 2" with N 2 is the second button of the second window.
    std::map<std::string, int> counts;
    bool done = false;
    visitViews(content, [&](const std::shared_ptr<View>& view, const std::string& kind, const std::string& label) {
      if (kind.empty()) return false;
      const int number = ++counts[kind];
      auto texts = textsOf(*view, kind, label);
      texts.push_back(kind + " " + std::to_string(number));
      // The order of the tests matters: `found` goes up only for an element that matches, and only
      // once even if several of its texts are the same.
      if (std::find(texts.begin(), texts.end(), text) == texts.end() || ++found != nth) return false;
      scrollIntoView(*view, view->bounds());
      done = true;
      return true;
    });
    if (done) {
      content->layoutSubtreeIfNeeded();
      return;
    }
  }
}

std::optional<host::gfx::Point> viewTargetPlace(const velmora::AppDelegate* program,
                                                const std::vector<std::shared_ptr<host::ui::Window>>& windows,
                                                const std::string& text, int nth) {
  if (nth < 1) return std::nullopt;
  int found = 0;
  const auto rows = openMenuRowViews(program);
  for (const auto& window : windows) {
    auto content = window->contentView();
    if (!content) continue;
    content->layoutSubtreeIfNeeded();
    std::map<std::string, int> counts;  // elements of each kind so far in this window
    std::optional<host::gfx::Point> place;
    visitViews(content, [&](const std::shared_ptr<View>& view, const std::string& kind, const std::string& label) {
      if (!kind.empty()) {
        const int number = ++counts[kind];
        auto texts = textsOf(*view, kind, label);
        texts.push_back(kind + " " + std::to_string(number));
        // An element that matches without being the N-th does not end the visit: the checks below
        // still run for it, so its tool-tip areas can count as further matches.
        if (std::find(texts.begin(), texts.end(), text) != texts.end() && ++found == nth) {
          place = centre(*view, view->bounds());
          return true;
        }
      } else if (!view->toolTip.empty() && view->toolTip == text && isInRow(*view, rows) && ++found == nth) {
        // A view of a menu row that `print row … frames` lists by its tool tip (the Finder row's Open
        // area and Open With arrow).
        place = centre(*view, view->bounds());
        return true;
      }
      // A Finder tag column's entries match by their titles, each at the centre of its band.
      if (const auto* column = dynamic_cast<const velmora::FinderTagColourColumnView*>(view.get()))
        for (std::size_t i = 0; i < column->entries.size(); ++i)
          if (column->entries[i].title == text && ++found == nth) {
            place = centre(*view, column->entryRect(i));
            return true;
          }
      // A view's tool-tip areas match by their tool tips, in the order they were added.
      for (const auto& area : view->toolTipAreas()) {
        const host::gfx::Point middle{area.rect.midX(), area.rect.midY()};
        // The view supplies an area's text on request, so it is asked for at the middle of the
        // area, the point that also becomes the place.
        if (view->stringForToolTip(area.tag, middle, area.userData) == text && ++found == nth) {
          place = centre(*view, area.rect);
          return true;
        }
      }
      return false;
    });
    if (place) return place;
  }
  return std::nullopt;
}

}  // namespace sim

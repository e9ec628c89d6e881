#include "sim/ViewTargets.h"

#include <algorithm>
#include <map>

#include "host/ui/Control.h"
#include "host/ui/Screen.h"
#include "host/ui/TextField.h"
#include "host/ui/View.h"
#include "sim/ProgramWindows.h"

namespace sim {
namespace {

using host::ui::View;

// The element's own texts a TEXT may be: its name, title, text and tool tip.
std::vector<std::string> ownTexts(const View& view) {
  std::vector<std::string> texts;
  if (auto label = dynamic_cast<const host::ui::TextField*>(&view)) texts.push_back(label->stringValue);
  if (auto button = dynamic_cast<const host::ui::Button*>(&view)) {
    texts.push_back(button->title);
    // A button without a title is named by its tool tip.
    if (button->title.empty()) texts.push_back(button->toolTip);
  }
  if (!view.toolTip.empty()) texts.push_back(view.toolTip);
  return texts;
}

struct Search {
  const std::string& text;
  int wanted;
  int found = 0;
  std::map<std::string, int> counts{};  // elements of each kind so far in this window
  std::optional<host::gfx::Point> place{};

  // Depth first through a visible view; true once the wanted match is found.
  bool visit(const std::shared_ptr<View>& view, const std::string& labelBefore) {
    if (view->isHidden()) return false;
    if (auto kind = elementKind(*view)) {
      const int number = ++counts[*kind];
      auto texts = ownTexts(*view);
      if (*kind != "label" && !labelBefore.empty()) texts.push_back(labelBefore);
      texts.push_back(*kind + " " + std::to_string(number));
      if (std::find(texts.begin(), texts.end(), text) != texts.end() && ++found == wanted) {
        place = centre(*view, view->bounds());
        return true;
      }
    }
    // A view's tool-tip areas match by their tool tips, in the order they were added.
    for (const auto& area : view->toolTipAreas()) {
      const host::gfx::Point middle{area.rect.midX(), area.rect.midY()};
      if (view->stringForToolTip(area.tag, middle, area.userData) == text && ++found == wanted) {
        place = centre(*view, area.rect);
        return true;
      }
    }
    // A subview's label is the nearest visible label before it among its siblings.
    std::string label;
    for (const auto& sub : view->subviews()) {
      if (visit(sub, label)) return true;
      if (auto field = std::dynamic_pointer_cast<host::ui::TextField>(sub); field && !field->isHidden())
        label = field->stringValue;
    }
    return false;
  }

  // The centre of a rectangle of the view.
  static host::gfx::Point centre(const View& view, host::gfx::Rect area) {
    auto window = view.window();
    const auto rect = window ? window->convertRectToScreen(view.convertRectToView(area, nullptr))
                             : view.convertRectToView(area, nullptr);
    return host::ui::eventPointFromFrameworkPoint({rect.midX(), rect.midY()});
  }
};

}  // namespace

std::vector<std::shared_ptr<host::ui::Window>> programWindowsFrontToBack() {
  std::vector<std::shared_ptr<host::ui::Window>> windows;
  for (const auto& window : programWindowsInOrder())
    if (!window->ignoresMouseEvents) windows.push_back(window);
  return windows;
}

std::optional<std::string> elementKind(const View& view) {
  if (dynamic_cast<const host::ui::TextField*>(&view)) return "label";
  if (dynamic_cast<const host::ui::Button*>(&view)) return "button";
  return std::nullopt;
}

std::optional<host::gfx::Point> viewTargetPlace(const std::vector<std::shared_ptr<host::ui::Window>>& windows,
                                                const std::string& text, int nth) {
  if (nth < 1) return std::nullopt;
  Search search{text, nth};
  for (const auto& window : windows) {
    auto content = window->contentView();
    if (!content) continue;
    content->layoutSubtreeIfNeeded();
    search.counts.clear();
    if (search.visit(content, "")) return search.place;
  }
  return std::nullopt;
}

}  // namespace sim

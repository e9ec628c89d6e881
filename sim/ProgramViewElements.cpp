/*
 * Presents the program's view tree as a tree of accessibility elements and finds elements by path
 * or by point. Whether a view has a role decides if it is an element; views without one are
 * replaced by the elements below them. Paths are indices into the child lists built here, so a
 * path from a point lookup leads back to the same element while the views stay unchanged.
 */
#include "sim/ProgramViewElements.h"

#include "host/ui/Control.h"
#include "host/ui/PopUpButton.h"
#include "host/ui/Screen.h"
#include "host/ui/StackView.h"
#include "host/ui/TextField.h"
#include "host/ui/TextView.h"

namespace sim {
namespace {

// The deepest the tree is walked; the program's windows are far shallower.
constexpr int kMaxDepth = 64;

void collectChildren(const host::ui::View& view, std::vector<std::shared_ptr<host::ui::View>>& out, int depth) {
  // Elements below more than this many nested views without a role are left out.
  if (depth > kMaxDepth) return;
  for (const auto& sub : view.subviews()) {
    if (sub->isHidden()) continue;
    // The walk stops at an element; what lies inside it is listed when its own children are asked
    // for.
    if (accessibilityRole(*sub))
      out.push_back(sub);
    else
      collectChildren(*sub, out, depth + 1);
  }
}

}  // namespace

std::optional<std::string> accessibilityRole(const host::ui::View& view) {
  // The first cast that matches decides the role, so the order of these tests matters.
  if (dynamic_cast<const host::ui::PopUpButton*>(&view)) return "AXPopUpButton";
  if (auto button = dynamic_cast<const host::ui::Button*>(&view)) {
    if (button->buttonType == host::ui::ButtonType::switchButton) return "AXCheckBox";
    if (button->buttonType == host::ui::ButtonType::radio) return "AXRadioButton";
    return "AXButton";
  }
  if (dynamic_cast<const host::ui::Switch*>(&view)) return "AXCheckBox";
  if (auto field = dynamic_cast<const host::ui::TextField*>(&view))
    return field->isEditable ? "AXTextField" : "AXStaticText";
  if (dynamic_cast<const host::ui::TextView*>(&view)) return "AXTextArea";
  if (dynamic_cast<const host::ui::StackView*>(&view)) return "AXGroup";
  return std::nullopt;
}

std::vector<std::shared_ptr<host::ui::View>> accessibilityChildren(const host::ui::View& view) {
  std::vector<std::shared_ptr<host::ui::View>> out;
  // A control's inner views are its own drawing, not elements.
  if (dynamic_cast<const host::ui::Control*>(&view)) return out;
  collectChildren(view, out, 0);
  return out;
}

std::shared_ptr<host::ui::View> accessibilityElementAtPath(const host::ui::Window& window,
                                                           const std::vector<int>& path) {
  auto view = window.contentView();
  // An empty path stands for the window itself, which is no view element, so it gives nothing.
  if (!view || path.empty() || view->isHidden()) return nullptr;
  for (int index : path) {
    const auto children = accessibilityChildren(*view);
    if (index < 0 || static_cast<std::size_t>(index) >= children.size()) return nullptr;
    view = children[static_cast<std::size_t>(index)];
  }
  return view;
}

// Converts the bounds out of the view, then to the screen, then to event coordinates. A view in no
// window skips the screen step.
host::gfx::Rect accessibilityFrame(const host::ui::View& view) {
  auto window = view.window();
  const auto rect = view.convertRectToView(view.bounds(), nullptr);
  return host::ui::eventRectFromFrameworkRect(window ? window->convertRectToScreen(rect) : rect);
}

std::vector<int> accessibilityPathAt(const host::ui::Window& window, host::gfx::Point eventPoint) {
  std::vector<int> path;
  auto view = window.contentView();
  if (!view || view->isHidden()) return path;
  // Layout must be settled first, because the hit test below compares frames.
  view->layoutSubtreeIfNeeded();
  // Goes down one element per turn until no child holds the point. A child that reaches outside
  // its parent's frame is found only where the parent holds the point too. A result of {1, 0}
  // means the first child of the content's second element.
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    const auto children = accessibilityChildren(*view);
    std::optional<int> hit;
    // The frontmost child holding the point: later subviews lie in front.
    for (std::size_t i = children.size(); i-- > 0;)
      if (accessibilityFrame(*children[i]).contains(eventPoint)) {
        hit = static_cast<int>(i);
        break;
      }
    if (!hit) break;
    path.push_back(*hit);
    view = children[static_cast<std::size_t>(*hit)];
  }
  return path;
}

}  // namespace sim

/*
 * Chooses which quick buttons a row shows, splits them over two lines and builds the stack view
 * for a line. The arranging works on plain slots and returns positions in the caller's list, so it
 * needs no views; the width is worked out from the two button counts alone. The two name lists
 * decide both which group a button belongs to and its place there, so slot names must be canonical
 * to match.
 */
#include "main/actions/QuickActionsLayout.h"

#include <algorithm>
#include <cmath>

#include "host/ui/LayoutConstraint.h"
#include "main/actions/MenuCustomisation.h"
#include "main/support/Views.h"

namespace velmora {
namespace {

using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;
using host::ui::LayoutOrientation;

// A name that is not in the list gives order.size(), which isIn reads as absent.
std::size_t positionIn(const std::vector<std::string>& order, const std::string& name) {
  return static_cast<std::size_t>(std::find(order.begin(), order.end(), name) - order.begin());
}

bool isIn(const std::vector<std::string>& order, const std::string& name) {
  return positionIn(order, name) < order.size();
}

// Sorts positions, not the slots themselves: each number in `list` must be a valid index into
// `buttons`.
void sortByOrder(std::vector<std::size_t>& list, const std::vector<QuickActionSlot>& buttons,
                 const std::vector<std::string>& order) {
  std::stable_sort(list.begin(), list.end(), [&](std::size_t a, std::size_t b) {
    return positionIn(order, buttons[a].name) < positionIn(order, buttons[b].name);
  });
}

// Five buttons give 140 + 4 + 12 = 156. The count becomes a double before 1 is taken off, since an
// unsigned 0 would wrap; std::max then keeps an empty line at 12.
double lineWidth(std::size_t n) {
  const double count = static_cast<double>(n);
  return 28 * count + std::max(count - 1, 0.0) + 12;
}

}  // namespace

const std::vector<std::string>& quickEditingOrder() {
  static const std::vector<std::string> order{"Undo", "Redo", "Select All", "Cut", "Copy", "Paste"};
  return order;
}

const std::vector<std::string>& quickUtilitiesOrder() {
  static const std::vector<std::string> order{"Get Info", "New Folder", "Screenshot", "Mail Trash",
                                              "Show View Options"};
  return order;
}

std::string quickActionCanonicalName(const host::ui::View& button) { return canonicalMenuButtonName(button.toolTip); }

QuickActionLines arrangeQuickActionLines(const std::vector<QuickActionSlot>& buttons, bool finder,
                                         bool keepUndoRedoInFirstLine) {
  std::vector<std::size_t> editing, utilities;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const auto& button = buttons[i];
    if (button.hidden) continue;
    if (isIn(quickEditingOrder(), button.name))
      editing.push_back(i);
    else if (isIn(quickUtilitiesOrder(), button.name) && button.enabled)
      utilities.push_back(i);
  }
  sortByOrder(editing, buttons, quickEditingOrder());
  sortByOrder(utilities, buttons, quickUtilitiesOrder());
  if (!finder || keepUndoRedoInFirstLine) return {editing, utilities};
  // Finder with Undo, Cut, Copy and Get Info gives Cut, Copy on the first line and Undo, Get Info
  // on the second. `editing` is already sorted, so both parts keep their order.
  QuickActionLines lines;
  for (auto i : editing)
    (buttons[i].name == "Undo" || buttons[i].name == "Redo" ? lines.second : lines.first).push_back(i);
  lines.second.insert(lines.second.end(), utilities.begin(), utilities.end());
  return lines;
}

double quickActionRowWidth(std::size_t a, std::size_t b) { return std::ceil(std::max(lineWidth(a), lineWidth(b))); }

std::shared_ptr<host::ui::StackView> quickActionRowStack(const std::vector<std::shared_ptr<host::ui::View>>& buttons) {
  std::vector<std::shared_ptr<host::ui::View>> views;
  std::vector<std::shared_ptr<host::ui::View>> spacers;
  // A single button needs a spacer on each side to be centred. Otherwise spacers go only between
  // buttons, so n buttons get n - 1 of them and an empty list gives an empty line.
  if (buttons.size() == 1) {
    spacers = {flexibleSpacer(), flexibleSpacer()};
    views = {spacers[0], buttons[0], spacers[1]};
  } else {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      if (i > 0) {
        auto spacer = flexibleSpacer();
        // The least width of 1 is the gap that lineWidth counts between two buttons.
        LayoutConstraint::make(spacer, LayoutAttribute::width, host::ui::LayoutRelation::greaterThanOrEqual, 1)
            ->setActive(true);
        spacers.push_back(spacer);
        views.push_back(spacer);
      }
      views.push_back(buttons[i]);
    }
  }
  auto line = std::make_shared<host::ui::StackView>();
  line->translatesAutoresizingMaskIntoConstraints = false;
  line->orientation = LayoutOrientation::horizontal;
  line->alignment = host::ui::StackViewAlignment::centerY;
  line->distribution = host::ui::StackViewDistribution::fill;
  // The spacers supply the gaps, so the stack adds none. The side insets of 6 make up the 12 in
  // lineWidth.
  line->spacing = 0;
  line->edgeInsets = {0, 6, 0, 6};
  line->setContentHuggingPriority(250, LayoutOrientation::horizontal);
  for (const auto& view : views) line->addArrangedSubview(view);
  // Equal spacers spread the buttons evenly over the line.
  for (std::size_t i = 1; i < spacers.size(); ++i)
    LayoutConstraint::make(spacers[i], LayoutAttribute::width, spacers[0], LayoutAttribute::width, 0)->setActive(true);
  return line;
}

}  // namespace velmora

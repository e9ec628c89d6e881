#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "host/ui/StackView.h"
#include "host/ui/View.h"

namespace velmora {

// The quick buttons by canonical name, in the order the row shows each group.
const std::vector<std::string>& quickEditingOrder();  // Undo, Redo, Select All, Cut, Copy, Paste
const std::vector<std::string>&
quickUtilitiesOrder();  // Get Info, New Folder, Screenshot, Mail Trash, Show View Options

// The name a quick button is hidden, grouped and ordered by: its tool tip read through the
// customisation's names ("Cut files" is "Cut"); empty without a tool tip.
std::string quickActionCanonicalName(const host::ui::View& button);

// One button as the row arranges it.
struct QuickActionSlot {
  std::string name;  // canonical
  bool hidden = false;
  bool enabled = true;
  bool operator==(const QuickActionSlot&) const = default;
};

// The row's lines, as positions in the list of buttons given.
struct QuickActionLines {
  std::vector<std::size_t> first;
  std::vector<std::size_t> second;
  bool operator==(const QuickActionLines&) const = default;
};

// Drops hidden buttons, disabled utilities and buttons of neither group; sorts each group by its
// order, keeping the given order among equals; then the editing buttons form the first line and the
// utilities the second, except in Finder, unless asked to keep them, where Undo and Redo lead the
// second line.
QuickActionLines arrangeQuickActionLines(const std::vector<QuickActionSlot>& buttons, bool finder,
                                         bool keepUndoRedoInFirstLine);

// The row's preferred width for lines of a and b buttons: 28 points a button, 1 between two and 12
// of margins for the longer line, in whole points.
double quickActionRowWidth(std::size_t a, std::size_t b);

// One line of the row: the buttons spread evenly between 6-point margins by equal spacers (a single
// button centred between two).
std::shared_ptr<host::ui::StackView> quickActionRowStack(const std::vector<std::shared_ptr<host::ui::View>>& buttons);

}  // namespace velmora

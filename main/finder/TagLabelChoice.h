#pragma once

#include <functional>
#include <memory>
#include <set>

#include "host/ui/View.h"

namespace velmora {

// Flips one label in a tag view's selection, redraws the view and reports the choice. The report may
// close the menu that holds the view, so the view is kept alive through it. Main thread.
inline void chooseTagLabel(host::ui::View& view, std::set<int>& selectedLabelNumbers,
                           const std::function<void(int label, bool wasSelected, bool adjust)>& onChooseMultiple,
                           int label, bool adjust) {
  const bool wasSelected = selectedLabelNumbers.contains(label);
  if (wasSelected)
    selectedLabelNumbers.erase(label);
  else
    selectedLabelNumbers.insert(label);
  view.setNeedsDisplay(true);
  auto keep = view.shared_from_this();
  if (onChooseMultiple) onChooseMultiple(label, wasSelected, adjust);
}

}  // namespace velmora

#pragma once

#include "host/ui/StackView.h"

namespace velmora {

// The stack that holds the customisation content. Its coordinates run from the top, so the content
// stays at the top of a scroll view that is taller than it. Main thread only.
class TopAlignedCustomisationStackView : public host::ui::StackView {
 public:
  using StackView::StackView;
  bool isFlipped() const override { return true; }
};

}  // namespace velmora

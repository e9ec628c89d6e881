#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/ui/View.h"
#include "main/finder/FinderTagAdjustSelecting.h"

namespace velmora {

// The seven Finder tag colours as one row of circles, red first and grey last. A press on a circle
// toggles it at once and reports it; an Option-press reports the colour for pinning instead. Not
// flipped. Made with std::make_shared; main thread only.
class FinderTagColourRowView : public host::ui::View, public FinderTagAdjustSelecting {
 public:
  using View::View;

  const std::vector<int> labelNumbers{6, 7, 5, 2, 4, 3, 1};
  const std::vector<std::string> colourNames{"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Grey"};
  // The colour name of each tool-tip area, by its tag.
  std::map<long, std::string> toolTipNames;
  // The glyph drawn in each circle, by position; a position without one draws no badge.
  std::vector<std::string> circleStrings;
  std::set<int> selectedLabelNumbers;
  std::function<void(int label)> onOptionChoose;
  std::function<void(int label, bool wasSelected, bool adjust)> onChooseMultiple;

  host::gfx::Size intrinsicContentSize() const override { return {126, 32}; }
  void drawRect(host::gfx::Rect dirtyRect) override;

  // The circle of a position, as its glow and tool tip place it: its slot across the whole height.
  double slot() const;
  // The position a press at x falls on: the outer 5 points belong to the outer circles.
  int indexAtX(double x) const;
  void chooseAtPoint(bool adjust, host::gfx::Point point) override;

  void frameSizeDidChange() override;
  void viewDidMoveToWindow() override;
  std::string stringForToolTip(long tag, host::gfx::Point point, std::intptr_t userData) const override;
  // The pointing hand over the whole row.
  void resetCursorRects() override;

  void mouseDown(const host::ui::Event& event) override;

 private:
  void rebuildToolTips();
};

}  // namespace velmora

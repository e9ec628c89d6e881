#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/gfx/Color.h"
#include "host/ui/View.h"
#include "main/finder/FinderTagAdjustSelecting.h"

namespace velmora {

// The Finder tag colours as a titled column, one 24-point band each from 8 points below the top. A
// press on a band toggles its colour at once and reports it; an Option-press reports the colour for
// pinning instead. Flipped. Made with std::make_shared; main thread only.
class FinderTagColourColumnView : public host::ui::View, public FinderTagAdjustSelecting {
 public:
  struct Entry {
    std::string title;
    int label = 0;
    host::gfx::Color colour = host::gfx::Color::systemGray();
    bool operator==(const Entry&) const = default;
  };
  // The glyph each band's badge shows, by position.
  static const std::vector<std::string>& circleGlyphs();

  using View::View;

  // At most seven, one glyph each.
  std::vector<Entry> entries;
  std::set<int> selectedLabelNumbers;
  std::function<void(int label)> onOptionChoose;
  std::function<void(int label, bool wasSelected, bool adjust)> onChooseMultiple;
  double rowHeight = 24;

  bool isFlipped() const override { return true; }
  void drawRect(host::gfx::Rect dirtyRect) override;

  // The band of entry i across the whole width; and the entry a point falls in, if any.
  host::gfx::Rect entryRect(std::size_t index) const;
  std::optional<std::size_t> entryIndexAtPoint(host::gfx::Point point) const;
  void chooseAtPoint(bool adjust, host::gfx::Point point) override;

  void mouseDown(const host::ui::Event& event) override;
};

}  // namespace velmora

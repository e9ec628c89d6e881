#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/ui/View.h"

namespace velmora {

// The body of a Finder item's Info menu: an optional heading with a drive symbol and a rule, then
// one label and value line per field. Its size is whatever frame its builder gives it. Main thread
// only.
class MenuFinderCompactInfoView : public host::ui::View {
 public:
  using Field = std::pair<std::string, std::string>;

  MenuFinderCompactInfoView(host::gfx::Rect frame, std::vector<Field> shownFields,
                            std::optional<std::string> headingText, double lineHeight)
      : View(frame), fields(std::move(shownFields)), heading(std::move(headingText)), rowHeight(lineHeight) {}

  std::vector<Field> fields;
  const std::optional<std::string> heading;
  const double rowHeight;

  bool isFlipped() const override { return true; }
  host::gfx::Size fittingSize() const override { return frame().size; }
  void drawRect(host::gfx::Rect dirtyRect) override;
};

}  // namespace velmora

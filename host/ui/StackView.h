#pragma once

#include <memory>
#include <vector>

#include "host/ui/View.h"

namespace host::ui {

// Where a stack view places its views across its axis. Leading and top place them at the start
// (the left, or the top), trailing and bottom at the end, the centres in the middle.
enum class StackViewAlignment { leading, trailing, top, bottom, centerX, centerY };

// How a stack view shares its length among its views, numbered as the platform's. With `fill` the
// views keep their sizes, the spare length goes to the views that hug their content least, and a
// shortfall is taken from those that resist compression least. With `fillEqually` every visible
// view gets the same length: the stack's length less the insets and spacing, shared equally; a
// stack that is free to size itself takes its largest view's length for each.
enum class StackViewDistribution { fill = 0, fillEqually = 1 };

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
};

// A view that lines up its arranged subviews along one axis, in order, `spacing` apart and inside
// its edge insets, and places them across the axis by its alignment. Its coordinates run from the
// top, as the platform's stack views do. Hidden arranged views take no room.
//
// A view's length along either axis comes from its own constraints: an equality to a constant,
// or to this stack's own size; an equality to another arranged view's same attribute keeps the two
// equal; at-least and at-most constraints, to a constant or to this stack's or another view's size,
// bound it. Without an equality it is the view's fitting size, and a stack view inside a stack is
// never squeezed along this stack below its fitting size. Across the axis every view keeps within
// the stack's insets, down to what its own constraints ask, so a row too wide for a column is
// squeezed and shares the shortfall among its own views. These are the only constraints a stack
// reads; it is not a general constraint solver.
// When the views cannot fit along the axis however far they are squeezed, they overflow both ends
// equally, so they stay centred. Main thread only.
class StackView : public View {
 public:
  using View::View;

  LayoutOrientation orientation = LayoutOrientation::horizontal;
  StackViewAlignment alignment = StackViewAlignment::centerY;
  StackViewDistribution distribution = StackViewDistribution::fill;
  double spacing = 8;
  EdgeInsets edgeInsets;

  // A stack placed by constraints (no autoresizing mask), with its axis, alignment and spacing.
  static std::shared_ptr<StackView> make(LayoutOrientation orientation, StackViewAlignment alignment, double spacing);

  // The arranged views in order; a view taken out of this stack by other means is no longer one.
  std::vector<std::shared_ptr<View>> arrangedSubviews() const;
  // Appends the view to the arranged views and makes it a subview laid out by constraints; a view
  // already arranged moves to the end.
  void addArrangedSubview(const std::shared_ptr<View>& view);
  // It stays a subview, as on the platform.
  void removeArrangedSubview(const std::shared_ptr<View>& view);
  // Inserts the view among the arranged views at an index (past the end appends), as adding does;
  // a view already arranged moves there.
  void insertArrangedSubview(const std::shared_ptr<View>& view, std::size_t index);
  // The space after an arranged view in place of `spacing`; kept while the view stays arranged.
  // Setting it for a view that is not arranged does nothing.
  void setCustomSpacing(double spacing, const std::shared_ptr<View>& afterView);
  // The custom spacing after the view, or `spacing` when it has none.
  double customSpacingAfterView(const std::shared_ptr<View>& view) const;

  bool isFlipped() const override { return true; }
  // The insets, the views' lengths and the spacing along the axis; the insets and the largest view
  // across it.
  gfx::Size fittingSize() const override;
  void layout() override;

 private:
  // The space between the visible views, custom spacings included.
  double totalSpacing(const std::vector<std::shared_ptr<View>>& views) const;
  std::vector<std::shared_ptr<View>> arranged_;
  std::vector<std::pair<std::weak_ptr<View>, double>> customSpacing_;
};

}  // namespace host::ui

#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/ui/View.h"
#include "main/menu/FinderContextActionButton.h"
#include "main/menu/FinderContextFileIconPileView.h"

namespace velmora {

// The Finder row's Open area: a click in it opens the selection, and, on a row with the Open With
// arrow, resting in it for 0.6 s reveals the Open With level. It highlights while the pointer is in
// it, on the row, or while the Open With level it opened shows. It takes every click inside its
// frame, so the label and the pile never do. Made with std::make_shared. Main thread only.
class FinderContextOpenHoverView : public host::ui::View {
 public:
  static constexpr double revealDelay = 0.6;

  explicit FinderContextOpenHoverView(std::function<void()> open)
      : View(host::gfx::Rect{}), openAction(std::move(open)) {}

  const std::function<void()> openAction;
  std::function<void()> revealOpenWith;
  std::shared_ptr<host::core::WorkItem> pendingOpenWith;
  std::shared_ptr<host::ui::TrackingArea> trackingAreaRef;
  bool isHovered = false;
  bool isOpenRowHovered = false;
  bool isOpenWithChildVisible = false;

  void beginHover();
  void endHover();
  // Set the two flags the row and the Open With level own; the area redraws when one changes.
  void setOpenRowHovered(bool hovered);
  void setOpenWithChildVisible(bool visible);
  bool isHighlighted() const { return isHovered || isOpenRowHovered || isOpenWithChildVisible; }

  bool acceptsFirstMouse(const host::ui::Event&) override { return true; }
  void updateTrackingAreas() override;
  void mouseEntered(const host::ui::Event& event) override;
  void mouseMoved(const host::ui::Event& event) override;
  void mouseExited(const host::ui::Event& event) override;
  void mouseDown(const host::ui::Event& event) override;
  void mouseUp(const host::ui::Event& event) override;
  std::shared_ptr<host::ui::View> hitTest(host::gfx::Point pointInSuperview) override;
  void drawRect(host::gfx::Rect dirtyRect) override;
};

// The "›" at the Finder row's right end that reveals the Open With level as soon as the pointer
// enters, moves over or presses it. Made with std::make_shared. Main thread only.
class FinderOpenWithArrowView : public host::ui::View {
 public:
  using View::View;

  std::function<void()> reveal;
  std::shared_ptr<host::ui::TrackingArea> trackingAreaRef;

  host::gfx::Size intrinsicContentSize() const override { return {20, 26}; }
  void updateTrackingAreas() override;
  void mouseEntered(const host::ui::Event& event) override;
  void mouseMoved(const host::ui::Event& event) override;
  void mouseDown(const host::ui::Event& event) override;
  void rightMouseDown(const host::ui::Event& event) override;
  void drawRect(host::gfx::Rect dirtyRect) override;

 private:
  void revealNow();
};

// The Finder context row: the Open area on the left, the symbol buttons on the right and, for a
// single plain file, the Open With arrow at the end. It lays its parts out by frames from its own
// width and tells the Open area whether the pointer is over the row. Made with std::make_shared.
// Main thread only.
class FinderContextRowView : public host::ui::View {
 public:
  FinderContextRowView(double maximumWidth, host::gfx::Rect frame) : View(frame), maximumMeasuredWidth(maximumWidth) {}

  const double maximumMeasuredWidth;
  std::weak_ptr<FinderContextOpenHoverView> openArea;
  std::weak_ptr<FinderContextFileIconPileView> fileIconPile;
  std::weak_ptr<host::ui::View> controls;
  std::vector<std::shared_ptr<FinderContextActionButton>> actionButtons;
  double iconPileX = 0;
  bool hasOpenWithArrow = false;
  bool updatingActionLayout = false;
  std::shared_ptr<host::ui::TrackingArea> openRowTrackingArea;

  // Places the controls, the buttons, the Open area and the pile for the row's width.
  void layoutActions();
  // Whether the pointer, where it is now, lies on the row.
  void updateOpenRowHover();
  // What a button's hover callback becomes on this row: the earlier callback first, then the Open
  // area's row highlight.
  static void buttonHoverChanged(bool hovered, const std::function<void(bool)>& previous,
                                 const std::weak_ptr<FinderContextRowView>& row);

  host::gfx::Size fittingSize() const override;
  void layout() override;
  void frameSizeDidChange() override;
  void viewDidMoveToWindow() override;
  void updateTrackingAreas() override;
  void mouseEntered(const host::ui::Event& event) override;
  void mouseMoved(const host::ui::Event& event) override;
  void mouseExited(const host::ui::Event& event) override;
};

}  // namespace velmora

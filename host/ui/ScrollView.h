#pragma once

#include <memory>

#include "host/ui/View.h"

namespace host::ui {

// The borders a scroll view can draw, numbered as the platform's.
enum class BorderType { noBorder = 0, lineBorder = 1, bezelBorder = 2, grooveBorder = 3 };

// A view that shows a part of a larger document view through its bounds, clipping the rest. The
// document's top-left corner starts at the scroll view's top-left corner and moves up by the
// scrolled amount. A document laid out by constraints takes its fitting size, and at least the
// scroll view's width; one that translates its autoresizing mask keeps its size. The vertical
// scroller overlays the content and takes no width. Main thread only.
class ScrollView : public View {
 public:
  using View::View;

  std::shared_ptr<View> documentView() const { return documentView_; }
  // Replaces the document view and scrolls back to the top.
  void setDocumentView(const std::shared_ptr<View>& view);
  bool hasVerticalScroller = false;
  // The scroller shows only while the document is taller than the view.
  bool autohidesScrollers = false;
  // Whether the vertical scroller shows now.
  bool isVerticalScrollerShown() const;
  bool drawsBackground = true;

  // How far the document is scrolled down, in points; kept between 0 and the height the
  // document has beyond the scroll view's.
  double scrolledDistance() const { return scrolled_; }
  void scrollToDistance(double distance);

  bool isFlipped() const override { return true; }
  bool clipsToBounds() const override { return true; }
  void layout() override;
  void drawRect(gfx::Rect dirtyRect) override;

  // A border is a 1-point line in the separator colour around the view, under the document; it
  // takes no room from the document.
  BorderType borderType = BorderType::noBorder;
  // The part of the document that shows, in the document view's own coordinates.
  gfx::Rect documentVisibleRect() const;
  // Scrolls the clip view so that this point of the document view (in its own coordinates) is the
  // visible part's origin, kept within the document, as scrolling the clip view to a point and
  // reflecting it in the scroll view do.
  void scrollToPoint(gfx::Point point);
  // Scrolls as little as needed for a rectangle of the document view (its own coordinates) to show:
  // its top when it is taller than the visible part. Answers whether anything scrolled.
  bool scrollRectToVisible(gfx::Rect rect);

 private:
  void drawBorder();
  std::shared_ptr<View> documentView_;
  double scrolled_ = 0;
};

}  // namespace host::ui

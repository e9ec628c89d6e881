#pragma once

#include <memory>

#include "host/ui/View.h"

namespace host::ui {

// The borders a scroll view can draw, numbered as the platform's.
enum class BorderType { noBorder = 0, lineBorder = 1, bezelBorder = 2, grooveBorder = 3 };

// The view inside a scroll view that shows the document view through its bounds, clipping the
// rest. It fills the scroll view and may hold other subviews beside the document view (drawn and
// hit-tested after it when added later); those keep their places as the document scrolls and follow
// the clip view's size by their autoresizing masks. Main thread only.
class ClipView : public View {
 public:
  using View::View;
  bool isFlipped() const override { return true; }
  bool clipsToBounds() const override { return true; }
  // Lays out the subviews placed by constraints, except the document view, which its scroll view
  // places.
  void layout() override;

  // Whether the clip view paints its background colour behind the document (the text background
  // colour by default: white, or a dark grey in the dark appearance).
  bool drawsBackground = false;
  gfx::Color backgroundColor = gfx::Color::controlBackgroundColor();
  void drawRect(gfx::Rect dirtyRect) override;
};

// A view that shows a part of a larger document view through its clip view. The document's
// top-left corner starts at the clip view's top-left corner and moves up by the scrolled amount. A
// document laid out by constraints takes its fitting size, and at least the scroll view's width, or
// exactly the width an equal-width constraint to the scroll view or its clip view gives it; a
// table takes the scroll view's width, and at least its columns'; any other document that
// translates its autoresizing mask keeps its size. The vertical scroller overlays the content and
// takes no width. Main thread only.
class ScrollView : public View {
 public:
  explicit ScrollView(gfx::Rect frame = {});

  // The clip view, made with the scroll view; it always fills it, and its other subviews follow its
  // size by their autoresizing masks.
  std::shared_ptr<ClipView> contentView();
  // Replaces the clip view (a subclass of the program's, one that takes drops) and moves the document
  // view and the old clip view's other subviews into it; nothing for none.
  void setContentView(const std::shared_ptr<ClipView>& clipView);
  std::shared_ptr<View> documentView() const { return documentView_; }
  // Replaces the document view, puts it behind the clip view's other subviews, and scrolls back to
  // the top.
  void setDocumentView(const std::shared_ptr<View>& view);
  bool hasVerticalScroller = false;
  // The scroller shows only while the document is taller than the view.
  bool autohidesScrollers = false;
  // Whether the vertical scroller shows now.
  bool isVerticalScrollerShown() const;
  // Whether the scroll view paints its background (white, or a dark grey in the dark appearance).
  bool drawsBackground = true;

  // How far the document is scrolled down, in points; kept between 0 and the height the
  // document has beyond the scroll view's.
  double scrolledDistance() const { return scrolled_; }
  void scrollToDistance(double distance);

  // Fits the clip view to the scroll view and places the document view in it.
  void tile();

  bool isFlipped() const override { return true; }
  bool clipsToBounds() const override { return true; }
  void frameSizeDidChange() override;
  void layout() override;
  void drawRect(gfx::Rect dirtyRect) override;
  void drawOverSubviews(gfx::GraphicsContext& context) override;

  // A border is a 1-point grey line around the view, over the edge of the document and the clip
  // view's background; it takes no room from the document.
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
  void attachClipView();
  void fitClipView();

  std::shared_ptr<ClipView> clipView_;
  std::shared_ptr<View> documentView_;
  double scrolled_ = 0;
};

}  // namespace host::ui

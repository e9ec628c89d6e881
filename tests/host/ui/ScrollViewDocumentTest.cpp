// Scrolling a rectangle of a scroll view's document into view, for documents whose coordinates run
// down (flipped) and up; a text view as the document sizes itself to the visible area and its text.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "host/ui/ScrollView.h"
#include "host/ui/TextView.h"

namespace scroll_view_document_test {

using host::gfx::Rect;

namespace {

class FlippedView : public host::ui::View {
 public:
  using View::View;
  bool isFlipped() const override { return true; }
};

// A scroll view 100 points high over a document 400 points high, scrolled `from` points down.
std::shared_ptr<host::ui::ScrollView> scrolledDocument(bool flipped, double from) {
  auto scroll = std::make_shared<host::ui::ScrollView>(Rect{{0, 0}, {200, 100}});
  std::shared_ptr<host::ui::View> document;
  if (flipped)
    document = std::make_shared<FlippedView>(Rect{{0, 0}, {200, 400}});
  else
    document = std::make_shared<host::ui::View>(Rect{{0, 0}, {200, 400}});
  scroll->setDocumentView(document);
  scroll->scrollToDistance(from);
  return scroll;
}

TEST(ScrollRectToVisible, ScrollsAsLittleAsNeededAndShowsTheTopOfATallRectangle) {
  struct Case {
    const char* name;
    double from;
    double top, height;  // the rectangle, in points down from the document's top
    double scrolled;
    bool moved;
  };
  const Case cases[] = {
      {"already in view", 0, 20, 30, 0, false},
      {"touching the bottom edge", 0, 70, 30, 0, false},
      {"below: its bottom comes to the bottom edge", 0, 150, 30, 80, true},
      {"above: its top comes to the top edge", 200, 100, 30, 100, true},
      {"partly above", 200, 190, 30, 190, true},
      {"taller than the view: its top shows", 0, 200, 150, 200, true},
      {"at the end: kept within the document", 0, 390, 10, 300, true},
      {"past the end", 0, 450, 20, 300, true},
      {"above the start", 50, -30, 20, 0, true},
  };
  for (const bool flipped : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (flipped ? ", flipped" : ", not flipped"));
      auto scroll = scrolledDocument(flipped, c.from);
      ASSERT_EQ(scroll->scrolledDistance(), c.from);
      // The same rectangle in the document's own coordinates.
      const Rect rect =
          flipped ? Rect{{10, c.top}, {50, c.height}} : Rect{{10, 400 - c.top - c.height}, {50, c.height}};
      EXPECT_EQ(scroll->scrollRectToVisible(rect), c.moved);
      EXPECT_EQ(scroll->scrolledDistance(), c.scrolled);
      // What shows is the part of the document the scrolled distance says.
      const auto visible = scroll->documentVisibleRect();
      EXPECT_EQ(visible.height(), 100);
      EXPECT_EQ(flipped ? visible.minY() : 400 - visible.maxY(), c.scrolled);
    }
  }
}

TEST(ScrollRectToVisible, ADocumentNoTallerThanTheViewNeverScrolls) {
  auto scroll = std::make_shared<host::ui::ScrollView>(Rect{{0, 0}, {200, 100}});
  scroll->setDocumentView(std::make_shared<FlippedView>(Rect{{0, 0}, {200, 60}}));
  EXPECT_FALSE(scroll->scrollRectToVisible({{0, 40}, {10, 50}}));
  EXPECT_EQ(scroll->scrolledDistance(), 0);
  auto empty = std::make_shared<host::ui::ScrollView>(Rect{{0, 0}, {200, 100}});
  EXPECT_FALSE(empty->scrollRectToVisible({{0, 500}, {10, 10}}));
}

TEST(TextViewInAScrollView, IsAsWideAsTheVisibleAreaAndAsHighAsItsTextAtLeastTheVisibleHeight) {
  auto scroll = std::make_shared<host::ui::ScrollView>(Rect{{0, 0}, {200, 100}});
  scroll->hasVerticalScroller = true;
  // Made with no size at all, and wider than the view: the scroll view's layout sizes it.
  auto text = std::make_shared<host::ui::TextView>();
  scroll->setDocumentView(text);
  const double line = text->font.lineHeight();
  struct Case {
    const char* name;
    std::string text;
    double width;   // of the scroll view
    double height;  // of the text view
  };
  const Case cases[] = {
      {"empty", "", 200, 100},
      {"a few lines", "one\ntwo\nthree", 200, 100},
      {"more lines than show", std::string(12, '\n'), 200, 13 * line},
      {"a narrower view", "", 120, 100},
      {"long lines wrap at the new width", std::string(60, 'x') + " " + std::string(60, 'y'), 120, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    text->stringValue = c.text;
    scroll->setFrame({{0, 0}, {c.width, 100}});
    scroll->layoutSubtreeIfNeeded();
    EXPECT_EQ(text->frame().width(), c.width);
    const double expected = c.height > 0 ? c.height : std::max(100.0, line * static_cast<double>(text->lines().size()));
    EXPECT_EQ(text->frame().height(), expected);
    EXPECT_EQ(text->frame().height(), std::max(100.0, text->intrinsicContentSize().height));
  }
  // A tall text scrolls; the visible part is the scroll view's.
  text->stringValue = std::string(30, '\n');
  scroll->layoutSubtreeIfNeeded();
  EXPECT_TRUE(scroll->isVerticalScrollerShown());
  EXPECT_TRUE(scroll->scrollRectToVisible({{0, 30 * line}, {10, line}}));
  EXPECT_EQ(scroll->documentVisibleRect().maxY(), 31 * line);
}

}  // namespace

}  // namespace scroll_view_document_test

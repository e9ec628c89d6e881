/*
 * Checks the drawing of two small display views against exact lists of drawing operations written
 * as text. Each string holds the kind, position, size and style of one operation, so order and
 * geometry are both checked. The last test reads the graphics context directly, because it also
 * needs the font to measure the shortened text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/gfx/Font.h"
#include "main/menu/DesktopIdentifierView.h"
#include "main/menu/MenuFinderCompactInfoView.h"
#include "support/Drawing.h"

namespace menu_display_views_test {

using host::gfx::Rect;
using testing_support::drawn;

namespace {

TEST(DesktopIdentifierView, DrawsAScreenAStandAndTheDesktopNumber) {
  struct Case {
    int index;
    const char* label;
  };
  for (const auto& c : {Case{-1, "\u2014"}, Case{0, "F"}, Case{1, "1"}, Case{12, "12"}}) {
    SCOPED_TRACE(c.label);
    auto view = std::make_shared<velmora::DesktopIdentifierView>(Rect{{40, 2}, {28, 24}});
    // -1 is the view's initial value, so the first case leaves it unset and tests the default.
    if (c.index != -1) view->desktopIndex = c.index;
    // Coordinates are the view's own, so its origin at (40, 2) does not appear. The screen is
    // centred across the width: 3 + 22 + 3 = 28.
    EXPECT_EQ(drawn(*view), (std::vector<std::string>{
                                "stroke 3,5 22x16 w1.35 secondaryLabel",
                                "stroke 10,3 8x2 w1.2 secondaryLabel",
                                "text \"" + std::string(c.label) +
                                    "\" 3,6.5 22x12 system10-semibold-monodigits secondaryLabel centred",
                            }));
  }
  velmora::DesktopIdentifierView view;
  EXPECT_EQ(view.desktopIndex, -1);
  EXPECT_EQ(view.intrinsicContentSize(), (host::gfx::Size{28, 24}));
  EXPECT_EQ(view.fittingSize(), (host::gfx::Size{28, 24}));
}

using Fields = std::vector<velmora::MenuFinderCompactInfoView::Field>;

TEST(MenuFinderCompactInfoView, HeadingThenOneLinePerFieldTopDown) {
  velmora::MenuFinderCompactInfoView view({{0, 0}, {240, 70}}, Fields{{"Kind", "Volume"}, {"Size", "32.01 GB"}},
                                          "USB STICK", 18);
  EXPECT_TRUE(view.isFlipped());
  EXPECT_EQ(view.fittingSize(), (host::gfx::Size{240, 70}));
  // Widths follow from the view's 240 points: a value starts at 76 and leaves 8 at the right, so
  // 240 - 76 - 8 = 156. The heading moves the first line down to 31, and the next is one line
  // height lower, at 31 + 18 = 49.
  EXPECT_EQ(drawn(view), (std::vector<std::string>{
                             "image externaldrive 9,5 17x17",
                             "text \"USB STICK\" 32,5 200x19 system13-semibold label",
                             "stroke 7,27 226x0 w0.5 separator",
                             "text \"Kind\" 7,31 68x18 system12 secondaryLabel",
                             "text \"Volume\" 76,31 156x18 system12 label middle",
                             "text \"Size\" 7,49 68x18 system12 secondaryLabel",
                             "text \"32.01 GB\" 76,49 156x18 system12 label middle",
                         }));
}

TEST(MenuFinderCompactInfoView, WithoutHeadingLinesStartAtThreeAndNarrowViewsDrawEmptyValues) {
  velmora::MenuFinderCompactInfoView view({{0, 0}, {80, 40}}, Fields{{"Kind", "Folder"}, {"Items", "3"}}, std::nullopt,
                                          18);
  // At a width of 80 the value column would be 80 - 76 - 8 = -8 points wide. It is held at 0 and
  // its text becomes empty, but the operation is still recorded.
  EXPECT_EQ(drawn(view), (std::vector<std::string>{
                             "text \"Kind\" 7,3 68x18 system12 secondaryLabel",
                             "text \"\" 76,3 0x18 system12 label middle",
                             "text \"Items\" 7,21 68x18 system12 secondaryLabel",
                             "text \"\" 76,21 0x18 system12 label middle",
                         }));
}

TEST(MenuFinderCompactInfoView, LongValueKeepsItsBeginningAndEnd) {
  const std::string path = "/Users/alex/Documents/Projects/Quarterly Report Final.pdf";
  velmora::MenuFinderCompactInfoView view({{0, 0}, {240, 24}}, Fields{{"Where", path}}, std::nullopt, 18);
  host::gfx::GraphicsContext context;
  view.displayInContext(context);
  // Must hold before indexing: operation 0 is the field's name and operation 1 its value.
  ASSERT_EQ(context.operations().size(), 2u);
  const auto& value = context.operations()[1];
  // The middle is cut until the text fits the 156 points of the value column, keeping 14
  // characters before the ellipsis and 13 after it, so the file's ending stays readable.
  EXPECT_EQ(value.text, "/Users/alex/Do\u2026ort Final.pdf");
  EXPECT_LE(value.font->widthOfString(value.text), 156);
}

}  // namespace

}  // namespace menu_display_views_test

/*
 * Tests the view that offers mail flag colours as a row or a column, the function that spreads a
 * choice over several such views, and the coloured dots given to menu items. The views are built
 * from plain menu items, so enabled and on states are set on the items and read back from them.
 * Choices are driven by calling the view with a point or by mouse events through a window, and a
 * callback records what was chosen. Drawing is checked from the operations recorded by a graphics
 * context, not from pixels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/gfx/GraphicsContext.h"
#include "host/ui/Window.h"
#include "main/finder/ColourItems.h"
#include "main/finder/MailFlagColourView.h"
#include "support/Drawing.h"

namespace mail_flag_colour_view_test {

using host::gfx::Point;
using host::gfx::Rect;
using host::ui::ControlStateValue;
using host::ui::MenuItem;
using namespace velmora;

namespace {

// Commands titled so; a title ending in "*" is on, one ending in "-" disabled.
std::vector<MailFlagColourView::Command> commands(const std::vector<std::string>& titles) {
  std::vector<MailFlagColourView::Command> made;
  for (auto title : titles) {
    auto item = MenuItem::make();
    // The last character is read without a check, so titles must not be empty.
    if (title.back() == '*') item->state = ControlStateValue::on;
    if (title.back() == '-') item->enabled = false;
    // Taken off only after both tests above have read it, and only one mark is removed: "Red*"
    // becomes an item titled "Red" that is on.
    if (title.back() == '*' || title.back() == '-') title.pop_back();
    item->title = title;
    made.push_back(item);
  }
  return made;
}

// A view of those commands at a size, recording what it chooses.
struct Chooser {
  std::shared_ptr<MailFlagColourView> view;
  std::vector<std::string> chosen;

  Chooser(const std::vector<std::string>& titles, bool row, host::gfx::Size size) {
    // One empty image for each title, since choosing does not need a picture.
    view = std::make_shared<MailFlagColourView>(commands(titles), row,
                                                std::vector<std::optional<host::gfx::Image>>(titles.size()));
    view->setFrame({{0, 0}, size});
    // The callback captures this, so a Chooser must stay where it was made for as long as its view
    // can call back.
    view->onChoose = [this](const MailFlagColourView::Command& command, bool adjust) {
      chosen.push_back(command->title + (adjust ? " adjust" : ""));
    };
  }
  std::string at(Point point, bool adjust = false) {
    // Cleared first, so the answer belongs to this point alone; "-" means that nothing was chosen.
    chosen.clear();
    view->chooseAtPoint(adjust, point);
    return chosen.empty() ? "-" : chosen.front();
  }
};

TEST(MailFlagColourView, ChoosesTheEnabledCommandUnderThePoint) {
  // A row 76 wide: three 22-point slots from x 5; a column 126 wide: bands of 24 from y 8.
  Chooser row({"Red", "Orange-", "Grey"}, true, {76, 36});
  // The bands are 8 to 32, 32 to 56 and 56 to 80. The view's right edge at 126 is outside, as is
  // its top edge at 36 for the row.
  Chooser column({"Red", "Orange-", "Grey"}, false, {126, 88});
  struct Case {
    Chooser& chooser;
    Point at;
    const char* chosen;
  } cases[] = {
      {row, {4.9, 18}, "-"},     {row, {5, 18}, "Red"},     {row, {26.9, 0}, "Red"}, {row, {27, 18}, "-"},
      {row, {49, 35.9}, "Grey"}, {row, {70.9, 18}, "Grey"}, {row, {71, 18}, "-"},    {row, {20, 36}, "-"},
      {column, {60, 7.9}, "-"},  {column, {0, 8}, "Red"},   {column, {60, 32}, "-"}, {column, {125.9, 56}, "Grey"},
      {column, {60, 80}, "-"},   {column, {126, 60}, "-"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.chooser.at(c.at), c.chosen) << (c.chooser.view->isRow ? "row " : "column ") << c.at.x << "," << c.at.y;
  EXPECT_EQ(row.at({6, 18}, true), "Red adjust");
  // A row's slot widens with the view; a column's band does not.
  row.view->setFrame({{0, 0}, {310, 36}});
  EXPECT_EQ(row.at({104, 18}), "Red");
  EXPECT_EQ(row.at({206, 18}), "Grey");
}

TEST(MailFlagColourView, SizesFlippednessAndToolTipAreas) {
  Chooser row({"Red", "Orange", "Grey"}, true, {76, 36});
  Chooser column({"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Grey"}, false, {126, 184});
  EXPECT_EQ(row.view->intrinsicContentSize(), (host::gfx::Size{76, 36}));
  // Seven bands of 24 and 8 above and below make 184; the row's 76 is three slots of 22 and 5 at
  // each end.
  EXPECT_EQ(column.view->intrinsicContentSize(), (host::gfx::Size{126, 184}));
  EXPECT_FALSE(row.view->isFlipped());
  // Flipped, so y grows downwards and the first command has the top band.
  EXPECT_TRUE(column.view->isFlipped());

  // Writes each area as its text and its rectangle. The text is looked up through the area's own
  // tag and user data, so a wrong pairing of the two shows here.
  auto areas = [](const MailFlagColourView& view) {
    std::vector<std::string> out;
    for (const auto& a : view.toolTipAreas())
      out.push_back(view.stringForToolTip(a.tag, {}, a.userData) + " " + std::to_string(int(a.rect.minX())) + "," +
                    std::to_string(int(a.rect.minY())) + " " + std::to_string(int(a.rect.width())) + "x" +
                    std::to_string(int(a.rect.height())));
    return out;
  };
  EXPECT_EQ(areas(*row.view), (std::vector<std::string>{"Red 5,0 22x36", "Orange 27,0 22x36", "Grey 49,0 22x36"}));
  EXPECT_EQ(areas(*column.view).at(1), "Orange 0,32 126x24");
  // Laid out again at every change of size, never added twice.
  row.view->setFrame({{10, 10}, {130, 36}});
  EXPECT_EQ(areas(*row.view), (std::vector<std::string>{"Red 5,0 40x36", "Orange 45,0 40x36", "Grey 85,0 40x36"}));
  // With three commands, neither 0 nor 4 names one, and both give an empty text.
  EXPECT_EQ(row.view->stringForToolTip(0, {}, 0), "");
  EXPECT_EQ(row.view->stringForToolTip(0, {}, 4), "");
}

TEST(MailFlagColourView, OnlyAReleaseAfterAPressInsideChooses) {
  auto window = std::make_shared<host::ui::Window>(Rect{{0, 0}, {200, 100}}, host::ui::WindowStyleMask::borderless,
                                                   host::ui::BackingStoreType::buffered, false);
  Chooser row({"Red", "Orange", "Grey"}, true, {76, 36});
  window->setContentView(std::make_shared<host::ui::View>(Rect{{0, 0}, {200, 100}}));
  // The row lies at the content view's origin, so window and view coordinates agree and x 30 falls
  // in Orange's slot from 27 to 49.
  window->contentView()->addSubview(row.view);
  host::ui::Event event;
  event.locationInWindow = {30, 18};  // Orange
  // A release without a press before it, as when the button went down elsewhere, must choose
  // nothing.
  row.view->mouseUp(event);
  EXPECT_TRUE(row.chosen.empty());
  row.view->mouseDown(event);
  EXPECT_TRUE(row.view->hasLeftPress);
  EXPECT_TRUE(row.chosen.empty());
  row.view->mouseUp(event);
  EXPECT_EQ(row.chosen, std::vector<std::string>{"Orange"});
  // The release clears the press, so a second release would not choose again.
  EXPECT_FALSE(row.view->hasLeftPress);
}

TEST(MailFlagColourView, DrawsEachFlagByItsStateAndTitlesOnlyInAColumn) {
  for (bool isRow : {true, false}) {
    auto titles = commands({"Red*", "Orange", "Grey-"});
    std::vector<std::optional<host::gfx::Image>> images(3, host::gfx::Image::named("flag", {20, 20}));
    // Orange has no image: the row then draws nothing for it, and the column draws only its title.
    images[1].reset();
    auto view = std::make_shared<MailFlagColourView>(titles, isRow, images);
    view->setFrame({{0, 0}, isRow ? host::gfx::Size{76, 36} : host::gfx::Size{126, 88}});
    host::gfx::GraphicsContext context;
    view->displayInContext(context);
    std::vector<std::string> lines;
    for (const auto& op : context.operations()) {
      lines.push_back(testing_support::describe(op));
      // The opacity is added to the line because it is what marks a disabled flag: 0.25 for Grey
      // against 1 for Red.
      if (op.kind == host::gfx::DrawOperation::Kind::image) lines.back() += " @" + std::to_string(op.opacity);
    }
    // Each image is centred. In the row, Red's slot from 5 to 27 has its middle at 16, so 18
    // points start at 7; in the column, the band from 8 to 32 puts the image at y 11.
    if (isRow)
      EXPECT_EQ(lines, (std::vector<std::string>{"image flag 7,9 18x18 @1.000000", "image flag 51,9 18x18 @0.250000"}));
    else
      EXPECT_EQ(lines, (std::vector<std::string>{
                           "image flag 15,11 18x18 @1.000000",
                           "text \"Red\" 42,12 84x15.6 menu13 label",
                           "text \"Orange\" 42,36 84x15.6 menu13 label",
                           "image flag 15,59 18x18 @0.250000",
                           "text \"Grey\" 42,60 84x15.6 menu13 secondaryLabel",
                       }));
  }
}

TEST(MailFlagChoice, TurnsTheChosenColourOnEverywhereOrEveryColourOff) {
  // The first two rows turn a colour on, which also turns the others off, even in a view that
  // lacks it. In the third, Red is on in one view only, and choosing it turns it off everywhere.
  struct Case {
    std::vector<std::string> first, second;  // "*" marks a command on
    const char* title;
    std::vector<std::string> on;  // afterwards, in both views
  } cases[] = {
      {{"Red", "Orange"}, {"Red", "Grey"}, "Red", {"Red", "Red"}},
      {{"Red*", "Orange"}, {"Red*", "Grey"}, "Orange", {"Orange"}},
      {{"Red*", "Orange"}, {"Red", "Grey"}, "Red", {}},
      {{"Red", "Orange"}, {"Red", "Grey*"}, "Gray", {}},
      {{"Red", "Grey"}, {}, "GRAY", {"Grey"}},
      {{"Red*", "Orange"}, {"Grey"}, "Clear Flag", {}},
      {{"Red*", "Orange"}, {"Grey"}, "Unflag", {}},
      {{"Red*", "Orange"}, {"Grey"}, "clear flag", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::shared_ptr<MailFlagColourView>> views;
    for (const auto* titles : {&c.first, &c.second}) {
      views.push_back(std::make_shared<MailFlagColourView>(commands(*titles), true,
                                                           std::vector<std::optional<host::gfx::Image>>{}));
      // Cleared beforehand, so that the check below proves the choice itself marked the view, even
      // one without any commands.
      views.back()->setNeedsDisplay(false);
    }
    applyMailFlagChoice(views, c.title);
    std::vector<std::string> on;
    for (const auto& view : views) {
      EXPECT_TRUE(view->needsDisplay()) << c.title;
      for (const auto& command : view->commands)
        if (command->state == ControlStateValue::on) on.push_back(command->title);
    }
    // "clear flag" is no colour and not the clearing title: nothing matches it.
    EXPECT_EQ(on, c.on) << c.title;
  }
  // Lower case, with "gray" turned into "grey" wherever it stands, also inside a longer word; this
  // is how "GRAY" finds the command Grey.
  EXPECT_EQ(normalisedFlagTitle("Gray Grayish"), "grey greyish");
}

TEST(ColourItems, DotsForColourTitlesExceptMailFlagCommands) {
  auto menu = host::ui::Menu::make();
  auto submenu = host::ui::Menu::make();
  // "Reddish" and "Blue " with its trailing space are near misses: a dot needs the whole title to
  // match, though not its case or its spelling of grey.
  for (const char* title : {"Red", "GREY", "gray", "Reddish", "Blue "}) submenu->addItem(MenuItem::make(title));
  auto flag = MenuItem::make("Red");
  flag->identifier = "mail-flag-colour";
  // The flag item itself is passed over because of its identifier, but its submenu must still be
  // searched.
  flag->setSubmenu(submenu);
  menu->addItem(flag);
  decorateColourItems(menu);
  EXPECT_FALSE(flag->image);
  std::vector<std::string> dots;
  for (const auto& item : submenu->itemArray()) {
    if (!item->image) continue;
    EXPECT_EQ(item->image->size, (host::gfx::Size{10, 10}));
    EXPECT_FALSE(item->image->isTemplate);
    // Drawn when it shows: one oval inset by a point, filled with the colour.
    const auto drawing = host::gfx::drawingOfImage(*item->image, false);
    ASSERT_EQ(drawing.size(), 1u);
    EXPECT_EQ(drawing[0].kind, host::gfx::DrawOperation::Kind::fillPath);
    EXPECT_EQ(drawing[0].path->bounds(), (Rect{{1, 1}, {8, 8}}));
    dots.push_back(item->title + " " + testing_support::colourName(*drawing[0].color));
  }
  // The dots follow the order of the menu, and both spellings of grey get the same colour.
  EXPECT_EQ(dots, (std::vector<std::string>{"Red systemRed", "GREY systemGray", "gray systemGray"}));
}

}  // namespace

}  // namespace mail_flag_colour_view_test

// What the toolkit paints beyond a view's own drawing: layer borders and shadows and a scroll view's
// frame over its content (read from pixels), the colours of a selected table row's contents, and a
// focused field's selection and focus ring.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/gfx/GraphicsContext.h"
#include "host/gfx/Rasteriser.h"
#include "host/ui/ImageView.h"
#include "host/ui/ScrollView.h"
#include "host/ui/TableView.h"
#include "host/ui/TextField.h"
#include "host/ui/View.h"
#include "host/ui/Window.h"
#include "sim/Desktop.h"

namespace toolkit_drawing_test {

using host::gfx::Color;
using host::gfx::Rect;
using host::ui::View;

namespace {

// A view that fills its bounds with a colour.
class FilledView : public View {
 public:
  FilledView(Rect frame, Color colour) : View(frame), colour_(colour) {}
  void drawRect(Rect) override {
    host::gfx::GraphicsContext::current()->fillRect(bounds(), colour_, host::gfx::CompositingOperation::sourceOver);
  }

 private:
  Color colour_;
};

class ToolkitDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::resetHost(); }
  void TearDown() override { sim::resetHost(); }

  // The view drawn as the screen draws it (backdrops included) at (20, 20) of a white canvas of 100 ×
  // 100 points, one pixel a point, y downwards.
  static host::gfx::Bitmap paint(View& view) {
    host::gfx::GraphicsContext context;
    context.drawsBackdrops = true;
    context.translate(20, 20);
    if (!view.isFlipped()) context.flipVertically(view.frame().height());
    view.displayInContext(context);
    host::gfx::Rasteriser rasteriser({100, 100}, 1, Color::rgb(1, 1, 1));
    rasteriser.paint(context.operations());
    return rasteriser.bitmap();
  }
};

TEST_F(ToolkitDrawingTest, ALayersBorderLiesOverItsSubviewsAndItsShadowOnlyAroundIt) {
  auto card = std::make_shared<View>(Rect{{0, 0}, {60, 40}});
  card->wantsLayer = true;
  card->layer.cornerRadius = 6;
  card->layer.borderWidth = 2;
  card->layer.borderColor = Color::rgb(1, 0, 0);
  card->layer.shadow = {Color::rgb(0, 0, 0), 0.5, 3, {0, -3}};
  card->addSubview(std::make_shared<FilledView>(Rect{{0, 0}, {60, 40}}, Color::rgb(0, 0, 1)));
  const auto picture = paint(*card);

  // The border, on the left edge halfway down, covers the subview's fill.
  const auto border = picture.pixel(20, 40);
  EXPECT_GT(border.red, 200);
  EXPECT_LT(border.blue, 60);
  // The middle is the subview's own colour: no shadow under it.
  EXPECT_EQ(picture.pixel(50, 40).blue, 255);
  EXPECT_EQ(picture.pixel(50, 40).red, 0);
  // The shadow falls below the card (down is where a negative offset points), and fades out.
  const auto below = picture.pixel(50, 61), further = picture.pixel(50, 65), above = picture.pixel(50, 18);
  EXPECT_LT(below.red, 235);
  EXPECT_GT(further.red, below.red);
  EXPECT_GT(above.red, below.red);
  EXPECT_EQ(picture.pixel(50, 80).red, 255);
}

TEST_F(ToolkitDrawingTest, AScrollViewsFrameShowsOverItsClipViewsBackground) {
  auto scroll = std::make_shared<host::ui::ScrollView>(Rect{{0, 0}, {60, 40}});
  scroll->borderType = host::ui::BorderType::bezelBorder;
  auto clip = scroll->contentView();
  clip->drawsBackground = true;
  clip->backgroundColor = Color::rgb(1, 1, 1);
  scroll->setDocumentView(std::make_shared<FilledView>(Rect{{0, 0}, {60, 10}}, Color::rgb(1, 1, 1)));
  const auto picture = paint(*scroll);
  for (const auto& [x, y] : {std::pair{20, 40}, {79, 40}, {50, 20}, {50, 59}}) {
    SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
    EXPECT_LT(picture.pixel(x, y).red, 220);
  }
  EXPECT_EQ(picture.pixel(50, 40).red, 255);
}

// Two rows, each a label, a template symbol, a workspace icon and a pencil button.
class Rows : public host::ui::TableViewDataSource, public host::ui::TableViewDelegate {
 public:
  int numberOfRowsInTableView(host::ui::TableView&) override { return 2; }
  std::shared_ptr<View> tableViewViewForRow(host::ui::TableView&, const host::ui::TableColumn&, int) override {
    auto cell = std::make_shared<host::ui::TableCellView>();
    cell->textField = host::ui::TextField::labelWithString("Folders");
    cell->textField->textColor = Color::secondaryLabelColor();
    cell->addSubview(cell->textField);
    cell->imageView = std::make_shared<host::ui::ImageView>(Rect{{0, 0}, {16, 16}});
    cell->imageView->image = std::make_shared<host::gfx::Image>(*host::gfx::Image::systemSymbol("folder", "Folders"));
    cell->addSubview(cell->imageView);
    auto icon = std::make_shared<host::ui::ImageView>(Rect{{20, 0}, {16, 16}});
    icon->image = std::make_shared<host::gfx::Image>(host::gfx::Image::workspaceIcon("folder"));
    cell->addSubview(icon);
    auto pencil = std::make_shared<host::ui::Button>(Rect{{40, 0}, {16, 16}});
    pencil->isBordered = false;
    pencil->imagePosition = host::ui::ImagePosition::imageOnly;
    pencil->image = std::make_shared<host::gfx::Image>(*host::gfx::Image::systemSymbol("pencil", "Rename"));
    cell->addSubview(pencil);
    return cell;
  }
};

// On the saturated selection colour a row's label and template symbols turn white, as the platform
// draws them; a coloured icon keeps its colours, and the row below keeps its own.
TEST_F(ToolkitDrawingTest, ASelectedRowDrawsItsTextAndTemplateSymbolsInWhite) {
  auto rows = std::make_shared<Rows>();
  auto table = std::make_shared<host::ui::TableView>(Rect{{0, 0}, {200, 40}});
  table->addTableColumn({"Item", 200});
  table->dataSource = rows;
  table->delegate = rows;
  table->reloadData();
  table->selectRowIndexes({0}, false);
  host::gfx::GraphicsContext context;
  table->displayInContext(context);
  std::vector<std::string> drawn;
  for (const auto& op : context.operations()) {
    if (op.kind == host::gfx::DrawOperation::Kind::text)
      drawn.push_back(op.text + " " + (op.color->name() ? "named" : "white"));
    if (op.kind != host::gfx::DrawOperation::Kind::image) continue;
    const auto palette =
        op.image->symbolConfiguration ? op.image->symbolConfiguration->paletteColors : std::vector<Color>{};
    drawn.push_back(op.image->description() + (palette == std::vector<Color>{Color::rgb(1, 1, 1)} ? " white" : ""));
  }
  EXPECT_EQ(drawn,
            (std::vector<std::string>{"Folders white", "symbol:folder white", "workspace:folder", "symbol:pencil white",
                                      "Folders named", "symbol:folder", "workspace:folder", "symbol:pencil"}));
  // Selecting the other row moves the white with it.
  table->selectRowIndexes({1}, false);
  auto cell = std::dynamic_pointer_cast<host::ui::TableCellView>(table->viewAtColumn(0, 1));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->textField->backgroundStyle, host::ui::BackgroundStyle::emphasized);
  cell = std::dynamic_pointer_cast<host::ui::TableCellView>(table->viewAtColumn(0, 0));
  EXPECT_EQ(cell->textField->backgroundStyle, host::ui::BackgroundStyle::normal);
}

// A field whose whole text is selected shows the selection behind the text, and, in the key window,
// the focus ring around the field; in a window that is not key the selection turns grey and the ring
// goes.
TEST_F(ToolkitDrawingTest, AFocusedFieldShowsItsSelectionAndTheFocusRing) {
  auto window = std::make_shared<host::ui::Window>(Rect{{100, 100}, {300, 100}}, host::ui::WindowStyleMask::titled,
                                                   host::ui::BackingStoreType::buffered, false);
  window->setContentView(std::make_shared<View>());
  auto field = std::make_shared<host::ui::TextField>(Rect{{20, 20}, {200, 24}});
  field->stringValue = "STICK";
  window->contentView()->addSubview(field);
  window->orderFront();
  window->makeKeyWindow();
  auto drawing = [&] {
    host::gfx::GraphicsContext context;
    field->displayInContext(context);
    std::vector<std::string> out;
    for (const auto& op : context.operations()) {
      if (op.kind == host::gfx::DrawOperation::Kind::text) out.push_back("text " + op.text);
      if (op.kind == host::gfx::DrawOperation::Kind::strokePath) out.push_back("ring");
      if (op.kind == host::gfx::DrawOperation::Kind::fillRect && op.rect.width() < 100) {
        const auto c = op.color->resolved(false);
        out.push_back(c.blue > c.red + 0.1 ? "blue selection" : "grey selection");
        EXPECT_EQ(op.rect.width(), field->font.widthOfString("STICK"));
      }
    }
    return out;
  };
  EXPECT_EQ(drawing(), (std::vector<std::string>{"text STICK"}));
  field->selectText();
  EXPECT_EQ(drawing(), (std::vector<std::string>{"blue selection", "ring", "text STICK"}));
  window->orderOut();
  EXPECT_EQ(drawing(), (std::vector<std::string>{"grey selection", "text STICK"}));
  window->close();
}

}  // namespace

}  // namespace toolkit_drawing_test

/*
 * Builds what a launcher row looks like: its icon, title, separator line, hover background and
 * hover colour. Item and group cells go through one shared icon-and-title builder and then add
 * what sets them apart, while the separator and manage cells are put together on their own. An
 * item's picture comes from a chain of tests on its URL, special places first and the plain
 * workspace icon last. The row view paints its hover background from two fields that its owner
 * sets beforehand; nothing in the code remembers anything between calls.
 */
#include "main/launcher/LauncherRows.h"

#include "host/fs/FileSystem.h"
#include "host/fs/UbiquitousItems.h"
#include "host/gfx/GraphicsContext.h"
#include "host/ui/ImageView.h"
#include "host/ui/LayoutConstraint.h"
#include "host/workspace/WorkspaceIcons.h"
#include "main/launcher/LauncherPopoverGeometry.h"
#include "main/launcher/LauncherStore.h"

namespace velmora {

using host::gfx::Color;
using host::gfx::FontWeight;
using host::gfx::Image;
using host::gfx::Rect;
using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;
using host::ui::LayoutRelation;

namespace {

// The separator row's line: a box of the separator type, one point high in the separator colour.
class LauncherSeparatorBox : public host::ui::View {
 public:
  using View::View;
  // The fixed height of 1 lets the separator cell position the box without a height constraint;
  // the width is left to the leading and trailing constraints.
  host::gfx::Size intrinsicContentSize() const override { return {noIntrinsicMetric, 1}; }
  void drawRect(Rect) override {
    if (auto* context = host::gfx::GraphicsContext::current())
      context->fillRect(bounds(), Color::separatorColor(), context->compositingOperation);
  }
};

void activate(std::vector<std::shared_ptr<LayoutConstraint>> constraints) { LayoutConstraint::activate(constraints); }

// Callers place the label by constraints, so the autoresizing mask must not produce its own.
// Truncating in the middle keeps both the start and the end of a long title readable.
std::shared_ptr<host::ui::TextField> rowLabel(const std::string& text) {
  auto label = host::ui::TextField::labelWithString(text);
  label->font = host::gfx::Font::systemFont(13);
  label->style.lineBreakMode = host::gfx::LineBreakMode::truncatingMiddle;
  label->translatesAutoresizingMaskIntoConstraints = false;
  return label;
}

// The image may be null, since symbol() returns null for an unknown name; the view then stays
// empty, and the callers' size constraints still reserve its place.
std::shared_ptr<host::ui::ImageView> rowImageView(std::shared_ptr<Image> image) {
  auto view = std::make_shared<host::ui::ImageView>();
  view->image = std::move(image);
  view->imageScaling = host::ui::ImageScaling::proportionallyDown;
  view->translatesAutoresizingMaskIntoConstraints = false;
  return view;
}

// Returns null when the system has no symbol of that name. Without a configuration the symbol
// keeps its default size and weight.
std::shared_ptr<Image> symbol(const std::string& name, const std::string& description,
                              std::optional<host::gfx::SymbolConfiguration> configuration = std::nullopt) {
  auto image = Image::systemSymbol(name, description);
  if (!image) return nullptr;
  if (configuration) return std::make_shared<Image>(image->withSymbolConfiguration(*configuration));
  return std::make_shared<Image>(*image);
}

// A cloud symbol at 12 points, semibold, drawn into a 17 × 13 image and tinted by filling that image
// with the colour in source-atop.
std::optional<Image> tintedCloud(const std::string& name, const std::string& description, const Color& tint) {
  auto image = Image::systemSymbol(name, description);
  if (!image) return std::nullopt;
  // Symbol and tint fill the same rectangle, and the symbol must come first: source-atop colours
  // only the pixels already painted, so the fill takes the shape of the cloud.
  const Rect whole{{0, 0}, {17, 13}};
  return Image::composed(whole.size,
                         {{image->withSymbolConfiguration({12, FontWeight::semibold, {}}), whole},
                          host::gfx::ImageLayer::fill(whole, tint, host::gfx::CompositingOperation::sourceAtop)});
}

// Stacks the folder's own icon, a filled cloud and a cloud outline, in that order, so that the
// outline lies on top.
std::shared_ptr<Image> iCloudDriveIcon(const host::fs::URL& url) {
  // The badge is centred across the 32-point icon, as (32 - 17) / 2 = 7.5.
  const Rect badge{{7.5, 7.5}, {17, 13}};
  std::vector<host::gfx::ImageLayer> layers;
  layers.push_back({host::workspace::iconForFile(url.path()), {{0, 0}, {32, 32}}});
  // A cloud symbol that is missing is left out, and the icon is still returned with the remaining
  // layers.
  if (auto fill = tintedCloud("icloud.fill", "iCloud", Color::rgb(116 / 255.0, 186 / 255.0, 230 / 255.0, 1)))
    layers.push_back({*fill, badge, 1});
  if (auto outline = tintedCloud("icloud", "", Color::calibratedWhite(0.42, 0.88)))
    layers.push_back({*outline, badge, 0.95});
  return std::make_shared<Image>(Image::composed({32, 32}, std::move(layers)));
}

}  // namespace

// The base class draws first, so the hover shape lies over the standard background. The inset
// takes space from both sides: bounds of 200 by 30 give a shape of 198 by 26.
void LauncherHoverRowView::drawBackgroundInRect(Rect dirtyRect) {
  TableRowView::drawBackgroundInRect(dirtyRect);
  if (!isHoverHighlighted) return;
  auto* context = host::gfx::GraphicsContext::current();
  if (!context) return;
  context->fillRoundedRect(bounds().insetBy(1, 2), 6, 6, hoverColour);
}

// The empty body replaces the base class's selection drawing, so a selected row looks like its
// neighbours.
void LauncherHoverRowView::drawSelectionInRect(Rect) {}

// The category setting is tested before the row type, so with it off even separators and the
// manage row get blue. With it on, a file row in the dark appearance gets purple at 0.36, and at
// 0.28 in the light one.
Color launcherHoverColour(LauncherRowKind row, std::optional<LauncherItemKind> kind, bool dark, bool categoryColours) {
  const double a = dark ? 0.38 : 0.30;
  const double b = dark ? 0.36 : 0.28;
  const double c = dark ? 0.34 : 0.26;
  if (!categoryColours) return Color::systemBlue().withAlphaComponent(a);
  if (row == LauncherRowKind::separator) return Color::clear();
  if (row == LauncherRowKind::manage) return Color::systemGreen().withAlphaComponent(b);
  // A row that is neither separator nor manage and comes without a kind is coloured as a folder.
  switch (kind.value_or(LauncherItemKind::folder)) {
    case LauncherItemKind::application:
      return Color::systemGray().withAlphaComponent(a);
    case LauncherItemKind::folder:
      return Color::systemBlue().withAlphaComponent(a);
    case LauncherItemKind::file:
      return Color::systemPurple().withAlphaComponent(b);
    case LauncherItemKind::website:
      return Color::systemPink().withAlphaComponent(c);
  }
  return Color::systemBlue().withAlphaComponent(a);
}

// The order of the tests matters: Recents and iCloud Drive are file paths too and would get the
// plain workspace icon if that came first. Both sides are standardized so that different spellings
// of one path still match.
std::shared_ptr<Image> launcherItemIcon(const host::fs::URL& url) {
  if (url.standardized() == host::fs::URL::fileURL(launcherRecentsPath).standardized())
    return symbol("clock.arrow.circlepath", "Recents", host::gfx::SymbolConfiguration{17, FontWeight::regular, {}});
  if (isLauncherWebsite(url)) return symbol("globe", "Website");
  if (url.isFileURL()) {
    const auto drive =
        host::fs::URL::fileURL(host::fs::homeDirectory() + "/Library/Mobile Documents/com~apple~CloudDocs");
    // Only the drive folder itself matches; a file or folder inside it keeps its workspace icon.
    if (url.standardized().path() == drive.standardized().path()) return iCloudDriveIcon(url);
  }
  return std::make_shared<Image>(host::workspace::iconForFile(url.path()));
}

namespace {

// A cell with an icon at the leading edge and a title after it, both centred vertically.
LauncherItemCell makeIconAndTitleCell(const std::shared_ptr<Image>& image, const std::string& title) {
  auto cell = std::make_shared<host::ui::TableCellView>();
  auto icon = rowImageView(image);
  auto label = rowLabel(title);
  // The constraints below tie both views to the cell, so they have to be its subviews before
  // activation.
  cell->addSubview(icon);
  cell->addSubview(label);
  cell->textField = label;
  cell->imageView = icon;
  // The title gets no trailing edge here, because what follows it differs by row;
  // makeLauncherItemCell adds one for plain rows.
  activate({
      LayoutConstraint::make(icon, LayoutAttribute::leading, cell, LayoutAttribute::leading,
                             LauncherRowLayout::iconLeading),
      LayoutConstraint::make(icon, LayoutAttribute::centerY, cell, LayoutAttribute::centerY, 0),
      LayoutConstraint::make(icon, LayoutAttribute::width, LauncherRowLayout::iconSide),
      LayoutConstraint::make(icon, LayoutAttribute::height, LauncherRowLayout::iconSide),
      LayoutConstraint::make(label, LayoutAttribute::leading, icon, LayoutAttribute::trailing,
                             LauncherRowLayout::titleGap),
      LayoutConstraint::make(label, LayoutAttribute::centerY, cell, LayoutAttribute::centerY, 0),
  });
  return {cell, label};
}

}  // namespace

LauncherItemCell makeLauncherItemCell(const std::string& title, const host::fs::URL& url, bool plain) {
  auto made = makeIconAndTitleCell(launcherItemIcon(url), title);
  auto& label = made.label;
  label->toolTip = title;
  // The low priority lets a long title shrink and truncate instead of pushing its neighbours
  // aside; the tool tip still gives it in full.
  label->setContentCompressionResistancePriority(250, host::ui::LayoutOrientation::horizontal);
  if (plain)
    activate({LayoutConstraint::make(label, LayoutAttribute::trailing, made.cell, LayoutAttribute::trailing,
                                     -LauncherRowLayout::trailing)});
  return made;
}

std::shared_ptr<host::ui::TableCellView> makeLauncherGroupCell(LauncherItemKind kind) {
  auto cell = makeIconAndTitleCell(symbol(symbolName(kind), title(kind)), title(kind)).cell;
  auto chevron =
      rowImageView(symbol("chevron.right", "Submenu",
                          host::gfx::SymbolConfiguration{11, FontWeight::semibold, {Color::secondaryLabelColor()}}));
  cell->addSubview(chevron);
  // The chevron is 9 points wide and ends 11 inside the trailing edge, so in a cell 200 points
  // wide it spans 180 to 189.
  activate({
      LayoutConstraint::make(chevron, LayoutAttribute::trailing, cell, LayoutAttribute::trailing, -11),
      LayoutConstraint::make(chevron, LayoutAttribute::centerY, cell, LayoutAttribute::centerY, 0),
      LayoutConstraint::make(chevron, LayoutAttribute::width, 9),
      LayoutConstraint::make(chevron, LayoutAttribute::height, 14),
  });
  return cell;
}

std::shared_ptr<host::ui::View> makeLauncherSeparatorCell() {
  auto view = std::make_shared<host::ui::View>();
  auto box = std::make_shared<LauncherSeparatorBox>();
  box->translatesAutoresizingMaskIntoConstraints = false;
  view->addSubview(box);
  // Leading, trailing and centre are enough, as the box brings its own height. A view 200 points
  // wide gets a line of 184.
  activate({
      LayoutConstraint::make(box, LayoutAttribute::leading, view, LayoutAttribute::leading, 8),
      LayoutConstraint::make(box, LayoutAttribute::trailing, view, LayoutAttribute::trailing, -8),
      LayoutConstraint::make(box, LayoutAttribute::centerY, view, LayoutAttribute::centerY, 0),
  });
  return view;
}

std::shared_ptr<host::ui::TableCellView> makeLauncherManageCell() {
  auto cell = std::make_shared<host::ui::TableCellView>();
  auto label = host::ui::TextField::labelWithString("+");
  label->font = host::gfx::Font::systemFont(16, FontWeight::medium);
  label->textColor = Color::tertiaryLabelColor();
  label->style.alignment = host::gfx::TextAlignment::center;
  label->toolTip = "Manage Launcher Items";
  label->translatesAutoresizingMaskIntoConstraints = false;
  cell->addSubview(label);
  cell->textField = label;
  // The minimum width makes the label wider than its single character, so the tool tip has a
  // larger area to appear over; the centred alignment keeps the plus in the middle.
  activate({
      LayoutConstraint::make(label, LayoutAttribute::centerX, cell, LayoutAttribute::centerX, 0),
      LayoutConstraint::make(label, LayoutAttribute::centerY, cell, LayoutAttribute::centerY, -3),
      LayoutConstraint::make(label, LayoutAttribute::width, LayoutRelation::greaterThanOrEqual, 28),
  });
  return cell;
}

}  // namespace velmora

#pragma once

#include <memory>
#include <optional>

#include "host/fs/URL.h"
#include "host/gfx/Color.h"
#include "host/gfx/Image.h"
#include "host/ui/TableView.h"
#include "host/ui/TextField.h"
#include "main/launcher/LauncherClickRules.h"
#include "main/launcher/LauncherPopoverItem.h"
#include "main/launcher/LauncherValues.h"

namespace velmora {

// A launcher row's view: draws the hover background (a rounded rectangle of `hoverColour`, inset 1
// point across and 2 down) while `isHoverHighlighted`, and never a selection. Main thread only.
class LauncherHoverRowView : public host::ui::TableRowView {
 public:
  using host::ui::TableRowView::TableRowView;
  host::gfx::Color hoverColour = host::gfx::Color::clear();
  bool isHoverHighlighted = false;
  void drawBackgroundInRect(host::gfx::Rect dirtyRect) override;
  void drawSelectionInRect(host::gfx::Rect dirtyRect) override;
};

// A row's hover colour: system blue unless category colours are on, then by the item's kind (an
// item's or a group's), green for the manage row and clear for separators; alphas a little
// stronger in the dark appearance. `kind` is none for separators and the manage row.
host::gfx::Color launcherHoverColour(LauncherRowKind row, std::optional<LauncherItemKind> kind, bool dark,
                                     bool categoryColours);

// The icon of a launcher item: the clock symbol for Finder's Recents, the globe for a website, the
// folder icon with a blue cloud badge for iCloud Drive, the workspace icon of the path otherwise.
// None when a symbol it needs is missing.
std::shared_ptr<host::gfx::Image> launcherItemIcon(const host::fs::URL& url);

// The cells of the rows, each new and laid out by constraints. The item cell's label is returned
// too, for the buttons a volume row adds after it; `plain` pins its trailing edge 11 points inside.
struct LauncherItemCell {
  std::shared_ptr<host::ui::TableCellView> cell;
  std::shared_ptr<host::ui::TextField> label;
};
LauncherItemCell makeLauncherItemCell(const std::string& title, const host::fs::URL& url, bool plain);
std::shared_ptr<host::ui::TableCellView> makeLauncherGroupCell(LauncherItemKind kind);
std::shared_ptr<host::ui::View> makeLauncherSeparatorCell();
std::shared_ptr<host::ui::TableCellView> makeLauncherManageCell();

}  // namespace velmora

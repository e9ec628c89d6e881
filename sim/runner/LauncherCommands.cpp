// `print launcher`: the launcher chain the program shows, from the root down.
#include <ostream>

#include "host/ui/ImageView.h"
#include "host/ui/Screen.h"
#include "main/app/AppDelegate.h"
#include "main/launcher/Launcher.h"
#include "sim/ElementLines.h"
#include "sim/Notation.h"
#include "sim/runner/Commands.h"
#include "sim/runner/Runner.h"

namespace sim {
namespace {

using velmora::LauncherPopoverController;
using velmora::LauncherPopoverItem;

std::string pointText(host::gfx::Point point) { return numberText(point.x) + "," + numberText(point.y); }

// Written as [left, top, width, height] once the caller has flipped the rectangle to a top-left
// origin; nothing is flipped here.
std::string rectText(host::gfx::Rect rect) {
  return "[" + numberText(rect.minX()) + ", " + numberText(rect.minY()) + ", " + numberText(rect.width()) + ", " +
         numberText(rect.height()) + "]";
}

const char* colourName(host::gfx::NamedColor name) {
  using host::gfx::NamedColor;
  switch (name) {
    case NamedColor::clear:
      return "clear";
    case NamedColor::systemBlue:
      return "systemBlue";
    case NamedColor::systemGray:
      return "systemGray";
    case NamedColor::systemRed:
      return "systemRed";
    case NamedColor::systemOrange:
      return "systemOrange";
    case NamedColor::systemYellow:
      return "systemYellow";
    case NamedColor::systemGreen:
      return "systemGreen";
    case NamedColor::systemPurple:
      return "systemPurple";
    case NamedColor::systemPink:
      return "systemPink";
    case NamedColor::label:
      return "label";
    case NamedColor::secondaryLabel:
      return "secondaryLabel";
    case NamedColor::tertiaryLabel:
      return "tertiaryLabel";
    case NamedColor::separator:
      return "separator";
    case NamedColor::windowBackground:
      return "windowBackground";
    case NamedColor::controlBackground:
      return "controlBackground";
    case NamedColor::textBackground:
      return "textBackground";
  }
  return "colour";
}

// NAME@ALPHA for a named colour, `clear` for the clear one.
std::string colourText(const host::gfx::Color& colour) {
  // The name is optional: a colour without one prints as `rgb`, its components left out, and the
  // comparison with `clear` is then false. Clear returns before the alpha is looked at, so it
  // never carries an `@` part.
  const auto name = colour.name();
  if (name == host::gfx::NamedColor::clear) return "clear";
  std::string text = name ? colourName(*name) : "rgb";
  if (auto alpha = colour.alphaOverride()) text += "@" + numberText(*alpha);
  return text;
}

// The image of the first image view among a cell's subviews.
std::string iconText(const std::shared_ptr<host::ui::View>& cell) {
  // The search stops at the first image view even when that holds no image, so `none` stands for a
  // missing cell, no image view or an empty one.
  if (cell)
    for (const auto& view : cell->subviews())
      if (auto imageView = std::dynamic_pointer_cast<host::ui::ImageView>(view))
        return imageView->image ? imageView->image->description() : "none";
  return "none";
}

// ` shows "…"` when the row's label shows its title shortened.
std::string rowShowsPart(const std::shared_ptr<host::ui::View>& cell) {
  auto cellView = std::dynamic_pointer_cast<host::ui::TableCellView>(cell);
  return cellView && cellView->textField ? showsPart(*cellView->textField) : std::string();
}

std::string urlText(const host::fs::URL& url) { return url.isFileURL() ? url.path() : url.absoluteString(); }

// Prints one line for a row: its rectangle, the parts its case calls for, and a closing ` *` when
// it is highlighted. The table must already be in a window, and `row` must be a valid index into
// `items` as well as into the table.
void printRow(std::ostream& out, LauncherPopoverController& launcher, int row) {
  auto& table = *launcher.tableView;
  const auto window = table.window();
  // Goes from the table to its window (a null view means the window) to the screen, then flips to
  // event coordinates, the ones the simulated pointer is placed in.
  const auto onScreen = host::ui::eventRectFromFrameworkRect(
      window->convertRectToScreen(table.convertRectToView(table.rectOfRow(row), nullptr)));
  auto cell = table.viewAtColumn(0, row);
  const auto& item = launcher.items[static_cast<std::size_t>(row)];
  const auto hover = colourText(launcher.hoverColour(item));
  out << "  row " << row << " " << rectText(onScreen) << " ";
  switch (item.which) {
    case LauncherPopoverItem::Case::item:
      out << "item " << jsonString(item.title) << rowShowsPart(cell) << " " << jsonString(urlText(item.url))
          << " icon=" << iconText(cell) << " hover=" << hover;
      // Buttons are listed in subview order, disabled ones in parentheses, as in ` volume {A |
      // (B)}`; a missing cell gives ` volume {}`.
      if (launcher.isVolumeRow(item)) {
        out << " volume {";
        bool first = true;
        if (cell)
          for (const auto& view : cell->subviews()) {
            auto button = std::dynamic_pointer_cast<velmora::LauncherVolumeButton>(view);
            // Other subviews are passed over before `first` changes, so they add no stray divider.
            if (!button) continue;
            out << (first ? "" : " | ") << (button->isEnabled() ? button->toolTip : "(" + button->toolTip + ")");
            first = false;
          }
        out << "}";
      }
      break;
    case LauncherPopoverItem::Case::group:
      out << "group " << velmora::toString(item.kind) << " " << jsonString(velmora::title(item.kind))
          << rowShowsPart(cell) << " icon=" << iconText(cell) << " hover=" << hover;
      break;
    case LauncherPopoverItem::Case::separator:
      out << "separator hover=" << hover;
      break;
    case LauncherPopoverItem::Case::manage: {
      // Title and tool tip come from the label on show, not from the item, so a row without a
      // label prints two empty strings.
      auto cellView = std::dynamic_pointer_cast<host::ui::TableCellView>(cell);
      auto label = cellView ? cellView->textField : nullptr;
      out << "manage " << jsonString(label ? label->stringValue : "") << " tip "
          << jsonString(label ? label->toolTip : "") << " hover=" << hover;
      break;
    }
  }
  if (row == launcher.highlightedRow) out << " *";
  out << "\n";
}

// Prints one launcher as a header line, its anchor when that is visible, then its rows or its
// empty text. Without a view in a window there is nothing to measure, so it prints nothing and the
// output skips that level's number.
void printLauncher(std::ostream& out, LauncherPopoverController& launcher, int level) {
  auto view = launcher.viewController() ? launcher.viewController()->view() : nullptr;
  auto window = view ? view->window() : nullptr;
  if (!window) return;
  // Pending layout is done first, so the frames and row rectangles read below are up to date.
  view->layoutSubtreeIfNeeded();
  const auto rect = host::ui::eventRectFromFrameworkRect(window->frame());
  // `branchEdge` counts only for a child; the root reads `below` whatever it holds.
  const char* edge = launcher.isRoot() ? "below" : launcher.branchEdge == host::ui::RectEdge::minX ? "left" : "right";
  out << "launcher " << level << " at " << pointText(rect.origin) << " size " << numberText(rect.width()) << "\u00d7"
      << numberText(rect.height()) << " edge=" << edge << " alpha=" << numberText(window->alphaValue());
  if (launcher.scrollView() && launcher.scrollView()->isVerticalScrollerShown()) out << " scroller";
  if (window->isKeyWindow()) out << " key";
  out << "\n";
  if (launcher.anchorWindow && launcher.anchorWindow->isVisible())
    out << "  anchor at " << pointText(host::ui::eventRectFromFrameworkRect(launcher.anchorWindow->frame()).origin)
        << "\n";
  if (launcher.items.empty()) {
    out << "  empty " << jsonString(launcher.emptyLabel() ? launcher.emptyLabel()->stringValue : "") << "\n";
    return;
  }
  for (int row = 0; row < launcher.tableView->numberOfRows(); ++row) printRow(out, launcher, row);
}

}  // namespace

// The handler returns false for a usage error or when requireProgram fails. A closed launcher is
// an answer, not a failure: it prints `no launcher` and returns true.
void registerLauncherCommands(Runner& runner) {
  runner.addPrint("launcher", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print launcher");
      return false;
    }
    if (!r.requireProgram()) return false;
    auto launcher = r.program()->launcherPopover;
    if (!launcher || !launcher->launcherIsPresented) {
      r.out() << "no launcher\n";
      return true;
    }
    // Level 0 is the program's own launcher and each further level is the child of the one before;
    // the walk ends at the first child that is missing or not presented.
    for (int level = 0; launcher && launcher->launcherIsPresented; ++level) {
      printLauncher(r.out(), *launcher, level);
      launcher = launcher->childLauncher;
    }
    return true;
  });
}

}  // namespace sim

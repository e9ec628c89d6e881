// Runner commands for the program's windows: the customisation stand, and printing a window with
// its elements.
#include <map>
#include <ostream>

#include "host/ui/Application.h"
#include "host/ui/PopUpButton.h"
#include "host/ui/PopUpMenu.h"
#include "host/ui/Screen.h"
#include "host/ui/Window.h"
#include "sim/Desktop.h"
#include "sim/ElementLines.h"
#include "sim/Notation.h"
#include "sim/ProgramWindows.h"
#include "sim/runner/Commands.h"
#include "sim/runner/CustomisationStand.h"
#include "sim/runner/Runner.h"
#include "sim/runner/ViewTargets.h"

namespace sim {
namespace {

void printWindow(std::ostream& out, const host::ui::Window& window) {
  const auto frame = window.frame();
  const auto content = window.contentRectForFrameRect(frame);
  out << "window " << jsonString(window.title) << " " << frameText(frame) << " content "
      << coordinateText(content.width()) << "\u00d7" << coordinateText(content.height());
  if (window.isKeyWindow()) out << " key";
  out << "\n";
  auto view = window.contentView();
  if (!view) return;
  // Layout comes before the description, so the elements are printed with their current frames.
  view->layoutSubtreeIfNeeded();
  for (const auto& line : elementLines(describeElements(view), 2)) out << line << "\n";
}

// The N-th pop-up or pull-down of the program's windows, front to back, that TEXT names.
std::shared_ptr<host::ui::PopUpButton> popUpTarget(const std::string& text, int nth) {
  // Counts matches over all the windows, so N can reach into a window further back; `counts` below
  // belongs to a single window.
  int found = 0;
  for (const auto& window : programWindowsFrontToBack()) {
    auto content = window->contentView();
    if (!content) continue;
    content->layoutSubtreeIfNeeded();
    std::shared_ptr<host::ui::PopUpButton> match;
    std::map<std::string, int> counts;
    visitElements(content,
                  [&](const std::shared_ptr<host::ui::View>& view, const std::string& kind, const std::string& label) {
                    if (kind != "popup" && kind != "pulldown") return false;
                    // The number goes up for each pop-up or pull-down visited, matching or not,
                    // and apart for the two kinds: after a popup, a pulldown and a popup, the last
                    // is "popup 2" and the one between is "pulldown 1".
                    const auto numbered = kind + " " + std::to_string(++counts[kind]);
                    const auto element = describeElement(*view, kind, label);
                    if (element.name != text && element.identifier != text && element.toolTip != text &&
                        element.label != text && numbered != text)
                      return false;
                    if (++found != nth) return false;
                    match = std::static_pointer_cast<host::ui::PopUpButton>(view);
                    return true;
                  });
    if (match) return match;
  }
  return nullptr;
}

// `select TARGET "ITEM"`: a click on the pop-up or pull-down, scrolled into sight, opens its menu,
// where the item is chosen as `choose` chooses it.
bool selectCommand(Runner& r, const std::vector<std::string>& words) {
  // Without an N the first match is meant. A given N is read digit by digit: "12" goes from 0 to 1
  // to 12, "1x" ends at -1 and "1000000" ends at -1 on its seventh digit. "0" stays 0, and
  // whatever ends below 1 gets the usage error.
  int nth = 1;
  if (words.size() == 4) {
    nth = 0;
    for (char c : words[2]) nth = c >= '0' && c <= '9' && nth < 100000 ? nth * 10 + (c - '0') : -1;
  }
  if ((words.size() != 3 && words.size() != 4) || nth < 1) {
    r.error("usage: select \"TEXT\" [N] \"ITEM\"");
    return false;
  }
  if (!r.requireProgram()) return false;
  auto popUp = popUpTarget(words[1], nth);
  if (!popUp) {
    r.error("no view " + jsonString(words[1]));
    return false;
  }
  // As `push` does, the pop-up first comes into sight in the scroll views around it.
  scrollViewIntoView(*popUp);
  // Taken after the scrolling above, since the click has to land where the pop-up is now.
  const auto frame = popUp->window()->convertRectToScreen(popUp->convertRectToView(popUp->bounds(), nullptr));
  const auto centre = host::ui::eventPointFromFrameworkPoint({frame.midX(), frame.midY()});
  auto& desktop = r.ensureDesktop();
  postMouseMove(desktop, centre);
  const std::string title = words.back();
  // Set by the queued choice through a reference, so it says nothing until the queued input has
  // run. It stays false when no menu opened or no item fits, and both end in the same error.
  bool chosen = false;
  // The click's release and the choice run inside the menu's tracking.
  r.queueInput([&desktop] { postMouseRelease(desktop, MouseButton::left); });
  r.queueInput([&chosen, title] {
    auto open = host::ui::openPopUp();
    if (!open) return;
    // Hidden and disabled items, separators and items that open a submenu are passed over, so a
    // later item with the same title can still be chosen. The first that fits settles the result,
    // even if choosing it fails.
    for (const auto& item : open->menu->itemArray())
      if (!item->hidden && !item->isSeparatorItem() && item->title == title && item->enabled && !item->hasSubmenu()) {
        chosen = host::ui::choosePopUpItem(item);
        return;
      }
  });
  // The press comes after the two queued steps because it opens the menu, whose tracking takes
  // them: first the release, then the choice. Queued later, they would not be there for the
  // tracking to run.
  postMousePress(desktop, MouseButton::left, 0);
  r.runQueuedInput();
  if (!chosen) {
    r.error("item " + jsonString(title) + " cannot be chosen");
    return false;
  }
  return true;
}

}  // namespace

bool showCustomisation(Runner& runner) {
  if (!runner.requireProgram()) return false;
  showCustomisationStand();
  return true;
}

void registerWindowCommands(Runner& runner) {
  runner.addCommand("select", [](Runner& r, const auto& words, const auto&) { return selectCommand(r, words); });
  runner.addCommand("close", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 3 || words[1] != "window") {
      r.error("usage: close window \"TITLE\"");
      return false;
    }
    if (!r.requireProgram()) return false;
    // A sheet with the title is skipped and the search goes on behind it. Success means that the
    // window was asked to close; whether it did is not checked here.
    for (const auto& window : programWindowsInOrder())
      if (window->isVisible() && !window->isSheet() && window->title == words[2]) {
        window->performClose();
        return true;
      }
    r.error("no window " + jsonString(words[2]));
    return false;
  });
  runner.addPrint("window", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 3) {
      r.error("usage: print window \"TITLE\"");
      return false;
    }
    if (!r.requireProgram()) return false;
    for (const auto& window : programWindowsInOrder())
      if (window->isVisible() && window->title == words[2]) {
        printWindow(r.out(), *window);
        return true;
      }
    // A window that is not there is an answer to a print, not a failure: the line goes to the
    // run's output and the command succeeds, whereas `close window` reports an error.
    r.out() << "no window " << jsonString(words[2]) << "\n";
    return true;
  });
}

}  // namespace sim

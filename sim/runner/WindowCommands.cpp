// Runner commands for the program's windows: the customisation stand, and printing a window with
// its elements.
#include <ostream>

#include "host/ui/Window.h"
#include "sim/CustomisationStand.h"
#include "sim/ElementLines.h"
#include "sim/Notation.h"
#include "sim/ProgramWindows.h"
#include "sim/runner/Commands.h"
#include "sim/runner/Runner.h"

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
  view->layoutSubtreeIfNeeded();
  for (const auto& line : elementLines(describeElements(view), 2)) out << line << "\n";
}

}  // namespace

bool showCustomisation(Runner& runner) {
  if (!runner.requireProgram()) return false;
  showCustomisationStand();
  return true;
}

void registerWindowCommands(Runner& runner) {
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
    r.out() << "no window " << jsonString(words[2]) << "\n";
    return true;
  });
}

}  // namespace sim

// Runner commands for the program's front window and its popovers: `fill`, `hit`, `push` and
// `print popovers`.
#include <charconv>
#include <ostream>

#include "host/core/ProcessGlobals.h"
#include "host/ui/Screen.h"
#include "host/ui/TextField.h"
#include "main/app/AppDelegate.h"
#include "main/launcher/Launcher.h"
#include "sim/ElementLines.h"
#include "sim/Notation.h"
#include "sim/runner/CommandLine.h"
#include "sim/runner/Commands.h"
#include "sim/runner/PopoverStage.h"
#include "sim/runner/Runner.h"
#include "sim/runner/ViewTargets.h"

namespace sim {
namespace {

// The program's front window: the frontmost of its windows that takes mouse events.
std::shared_ptr<host::ui::Window> frontWindow() {
  auto windows = programWindowsFrontToBack();
  // An empty list gives null: `fill` then reports that there is no text field, and `hit` does
  // nothing and still succeeds.
  return windows.empty() ? nullptr : windows.front();
}

// The field `fill` types into: the window's first responder when it is a visible field, else its
// first visible field.
std::shared_ptr<host::ui::TextField> fieldToFill(const host::ui::Window& window) {
  auto content = window.contentView();
  if (!content) return nullptr;
  content->layoutSubtreeIfNeeded();
  std::shared_ptr<host::ui::TextField> first;
  std::shared_ptr<host::ui::TextField> responder;
  visitElements(content, [&](const std::shared_ptr<host::ui::View>& view, const std::string& kind, const std::string&) {
    if (kind != "field") return false;
    auto field = std::static_pointer_cast<host::ui::TextField>(view);
    if (!first) first = field;
    if (window.firstResponder() == view) responder = field;
    // The first field alone does not make this true, because the responder may come later in the
    // walk.
    return responder != nullptr;
  });
  return responder ? responder : first;
}

std::string coordinatePointText(host::gfx::Point point) {
  return coordinateText(point.x) + "," + coordinateText(point.y);
}

// Takes the raw line because the text is one JSON string, so it can hold spaces and escapes: `fill
// "a b"` types a b, while `fill 5` parses as a number and gets the usage error. The argument is
// checked before the program, so a malformed line is reported as such even when nothing is
// running.
bool fill(Runner& r, const std::string& line) {
  CommandLineReader reader(line);
  std::string why;
  reader.word(&why);  // "fill"
  auto given = parseJSON(reader.rest(), &why);
  if (!given || !given->is_string()) {
    r.error("usage: fill JSON-STRING");
    return false;
  }
  if (!r.requireProgram()) return false;
  auto window = frontWindow();
  auto field = window ? fieldToFill(*window) : nullptr;
  if (!field) {
    r.error("no text field");
    return false;
  }
  // Selecting first makes the insertion replace what the field held instead of adding to it.
  field->selectText();
  field->insertText(given->get<std::string>());
  return true;
}

// The launchers' own popovers are `print launcher`'s.
bool isLauncherPopover(const velmora::AppDelegate* program, const host::ui::Popover& popover) {
  // Walks from the program's launcher down through each `childLauncher`, comparing popovers by
  // address. Without a program the walk is empty and the answer is false.
  for (auto launcher = program ? program->launcherPopover : nullptr; launcher; launcher = launcher->childLauncher)
    if (launcher->popover.get() == &popover) return true;
  return false;
}

void printPopovers(std::ostream& out, const velmora::AppDelegate* program) {
  describePopoverStage();
  auto& stage = popoverStage();
  auto shown = host::ui::Popover::shownPopovers();
  std::erase_if(shown, [program](const auto& popover) { return isLauncherPopover(program, *popover); });
  auto anchor = stage.anchor ? stage.anchor() : nullptr;
  // A hidden anchor counts as none, so by itself it does not keep `no popovers` from being
  // printed.
  if (anchor && !anchor->isVisible()) anchor = nullptr;
  if (stage.standIns.empty() && !anchor && shown.empty()) {
    out << "no popovers\n";
    return;
  }
  for (std::size_t i = 0; i < stage.standIns.size(); ++i)
    out << "stand-in " << i + 1 << (stage.standIns[i]->isEnabled() ? " enabled" : " disabled") << "\n";
  if (anchor)
    out << "anchor at " << coordinatePointText(host::ui::eventRectFromFrameworkRect(anchor->frame()).origin) << "\n";
  for (const auto& popover : shown) {
    auto view = popover->contentViewController ? popover->contentViewController->view() : nullptr;
    auto window = view ? view->window() : nullptr;
    if (!window) continue;
    view->layoutSubtreeIfNeeded();
    const auto rect = host::ui::eventRectFromFrameworkRect(
        window->convertRectToScreen(view->convertRectToView(view->bounds(), nullptr)));
    std::string kind = stage.kindOf ? stage.kindOf(*popover) : std::string();
    out << "popover " << (kind.empty() ? "unknown" : kind) << " at " << coordinatePointText(rect.origin) << " size "
        << coordinateText(rect.width()) << "\u00d7" << coordinateText(rect.height()) << "\n";
    std::vector<ElementDescription> elements;
    for (auto& element : describeElements(view))
      if (element.kind == "label" || element.kind == "field" || element.kind == "popup" || element.kind == "button")
        elements.push_back(std::move(element));
    for (const auto& line : elementLines(elements, 2)) out << line << "\n";
  }
}

}  // namespace

PopoverStage& popoverStage() { return host::core::ProcessGlobals::state<PopoverStage>(); }

std::shared_ptr<host::ui::Button> addPopoverStandIn(host::gfx::Point eventCentre) {
  constexpr double side = 16;
  // The centre becomes an origin by taking off half the side: centre 100,50 gives origin 92,42 and
  // a square reaching to 108,58.
  const host::gfx::Rect eventRect{{eventCentre.x - side / 2, eventCentre.y - side / 2}, {side, side}};
  auto window = std::make_shared<host::ui::Window>(host::ui::frameworkRectFromEventRect(eventRect),
                                                   host::ui::WindowStyleMask::borderless,
                                                   host::ui::BackingStoreType::buffered, false);
  window->level = host::ui::WindowLevel::popUpMenu;
  auto content = std::make_shared<host::ui::View>();
  window->setContentView(content);
  auto button = std::make_shared<host::ui::Button>(host::gfx::Rect{{0, 0}, {side, side}});
  content->addSubview(button);
  window->orderFrontRegardless();
  auto& stage = popoverStage();
  // The two lists grow together, so one index finds a button and its window, and `present` reads
  // the new length of `standIns` as the button's number.
  stage.standIns.push_back(button);
  stage.standInWindows.push_back(window);
  return button;
}

void registerPopoverCommands(Runner& runner) {
  runner.addCommand(
      "fill", [](Runner& r, const auto&, const auto& line) { return fill(r, line); }, Runner::Arguments::restOfLine);
  runner.addCommand("hit", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2 || (words[1] != "return" && words[1] != "escape")) {
      r.error("usage: hit return|escape");
      return false;
    }
    if (!r.requireProgram()) return false;
    // The keys go as a carriage return and an escape character. Whether anything handled the key
    // is not looked at, so an unused key is no error.
    if (auto window = frontWindow()) window->performKeyEquivalent(words[1] == "return" ? "\r" : "\x1b");
    return true;
  });
  runner.addPrint("popovers", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print popovers");
      return false;
    }
    if (!r.requireProgram()) return false;
    printPopovers(r.out(), r.program().get());
    return true;
  });
}

}  // namespace sim

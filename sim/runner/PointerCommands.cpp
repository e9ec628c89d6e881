// Runner commands around the program's pointer side: showing the menu at a point, and what
// reached the simulated applications.
#include <cstdio>
#include <ostream>

#include "host/events/Event.h"
#include "host/ui/Application.h"
#include "main/app/AppDelegate.h"
#include "sim/Desktop.h"
#include "sim/Notation.h"
#include "sim/ProgramWindows.h"
#include "sim/runner/Commands.h"
#include "sim/runner/Runner.h"

namespace sim {
namespace {

using host::events::EventType;

const char* typeName(EventType type) {
  switch (type) {
    case EventType::leftMouseDown:
      return "left-down";
    case EventType::leftMouseUp:
      return "left-up";
    case EventType::leftMouseDragged:
      return "left-dragged";
    case EventType::rightMouseDown:
      return "right-down";
    case EventType::rightMouseUp:
      return "right-up";
    case EventType::rightMouseDragged:
      return "right-dragged";
    case EventType::otherMouseDown:
      return "other-down";
    case EventType::otherMouseUp:
      return "other-up";
    case EventType::otherMouseDragged:
      return "other-dragged";
    case EventType::keyDown:
      return "key-down";
    case EventType::keyUp:
      return "key-up";
    default:
      return "other";
  }
}

std::string at(host::gfx::Point p) { return numberText(p.x) + "," + numberText(p.y); }

}  // namespace

void registerPointerCommands(Runner& runner) {
  runner.addCommand("show", [](Runner& r, const auto& words, const auto&) {
    if (words.size() == 2 && words[1] == "customisation") return showCustomisation(r);
    if (words.size() == 2 && words[1] == "behaviour") return showBehaviourWindow(r);
    if (words.size() == 2 && words[1] == "saved-copies") {
      if (!r.requireProgram()) return false;
      r.program()->showSavedCopies();
      return true;
    }
    auto x = words.size() == 5 ? parseNumber(words[3]) : std::nullopt;
    auto y = words.size() == 5 ? parseNumber(words[4]) : std::nullopt;
    if (words.size() != 5 || (words[1] != "menu" && words[1] != "launcher") || words[2] != "at" || !x || !y) {
      r.error(
          "usage: show menu at X Y | show launcher at X Y | show customisation | show behaviour | show saved-copies");
      return false;
    }
    if (!r.requireProgram()) return false;
    auto& desktop = r.ensureDesktop();
    const auto at = pointOnScreens(desktop.screens, {*x, *y});
    if (words[1] == "launcher") {
      // As the trigger calls it, without an event of its own: the hook reads where the pointer is.
      desktop.pointer = at;
      if (auto& hook = r.program()->controller->tap->onShowLauncher) hook(at);
      return true;
    }
    postMouseMove(desktop, at);
    auto controller = r.program()->controller;
    controller->menu->dismissMenu();
    controller->menu->presentMenuAtPoint(velmora::MenuPlacement::panelAtPoint(), std::nullopt, false, at.x, at.y);
    return true;
  });

  runner.addPrint("events", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print events");
      return false;
    }
    for (const auto& e : r.ensureDesktop().takeDeliveredEvents()) {
      r.out() << lineText(e.bundleID) << " " << typeName(e.type);
      if (e.type == EventType::keyDown || e.type == EventType::keyUp) r.out() << " " << e.keyCode;
      r.out() << " at " << at(e.location);
      if (const auto flags = e.flags & 0x1f0000) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(flags));
        r.out() << " flags=" << hex;
      }
      if (e.synthetic) r.out() << " synthetic";
      r.out() << "\n";
    }
    return true;
  });

  runner.addPrint("pointer", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print pointer");
      return false;
    }
    r.out() << "pointer " << at(r.ensureDesktop().pointer) << "\n";
    return true;
  });

  runner.addPrint("native-menus", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print native-menus");
      return false;
    }
    for (const auto& m : r.ensureDesktop().takeNativeMenus())
      r.out() << lineText(m.bundleID) << " at " << at(m.location) << "\n";
    return true;
  });

  runner.addPrint("tap", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print tap");
      return false;
    }
    if (!r.requireProgram()) return false;
    const auto& tap = r.program()->controller->tap->eventTap;
    r.out() << (tap && tap->isEnabled() ? "tap running" : "tap stopped") << "\n";
    return true;
  });
}

}  // namespace sim

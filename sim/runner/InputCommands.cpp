// Runner commands that play the user's mouse.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "host/core/RunLoop.h"
#include "sim/Desktop.h"
#include "sim/KeyCodes.h"
#include "sim/Notation.h"
#include "sim/ProgramWindows.h"
#include "sim/runner/Commands.h"
#include "sim/runner/Runner.h"
#include "sim/runner/ViewTargets.h"

namespace sim {
namespace {

std::optional<MouseButton> parseButton(const std::string& text) {
  if (text == "left") return MouseButton::left;
  if (text == "right") return MouseButton::right;
  if (text == "middle") return MouseButton::middle;
  return std::nullopt;
}

// MODS: option, command, control and shift joined with "+".
std::optional<std::uint64_t> parseModifiers(const std::string& text) {
  KeyCombination held;
  std::size_t start = 0;
  for (;;) {
    const auto end = text.find('+', start);
    const auto part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == "option")
      held.option = true;
    else if (part == "command")
      held.command = true;
    else if (part == "control")
      held.control = true;
    else if (part == "shift")
      held.shift = true;
    else
      return std::nullopt;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return held.eventFlags();
}

// BUTTON [MODS] from words[1] on; reports a usage error itself.
bool parsePress(Runner& r, const std::vector<std::string>& words, MouseButton& button, std::uint64_t& flags,
                const std::string& usage) {
  auto parsedButton = words.size() >= 2 && words.size() <= 3 ? parseButton(words[1]) : std::nullopt;
  auto parsedFlags = words.size() == 3 ? parseModifiers(words[2]) : std::optional<std::uint64_t>(0);
  if (!parsedButton || !parsedFlags) {
    r.error("usage: " + usage);
    return false;
  }
  button = *parsedButton;
  flags = *parsedFlags;
  return true;
}

// N of a TARGET "TEXT" N: a whole number from 1; 0 when the text is none.
int targetNumber(const std::string& text) {
  int nth = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), nth);
  return problem == std::errc() && end == text.data() + text.size() && nth >= 1 ? nth : 0;
}

// A TARGET as `move to` and `push` take it: `"TEXT" [N]` or `"TABLE" row N [top|bottom]`.
struct TargetWords {
  std::string text;
  int nth = 1;
  std::optional<int> row;
  RowPart part = RowPart::centre;
};

// Reads a TARGET from words[first] on; `next` is then the index of the first word after it.
// Nothing when the words are no target.
std::optional<TargetWords> readTarget(const std::vector<std::string>& words, std::size_t first, std::size_t& next) {
  if (first >= words.size()) return std::nullopt;
  TargetWords target;
  target.text = words[first];
  next = first + 1;
  if (next < words.size() && words[next] == "row") {
    int row = -1;
    if (next + 1 < words.size()) {
      const auto& text = words[next + 1];
      const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), row);
      if (problem != std::errc() || end != text.data() + text.size()) row = -1;
    }
    if (row < 0) return std::nullopt;
    target.row = row;
    next += 2;
    if (next < words.size() && (words[next] == "top" || words[next] == "bottom"))
      target.part = words[next++] == "top" ? RowPart::top : RowPart::bottom;
    return target;
  }
  if (next < words.size() && targetNumber(words[next]) > 0) target.nth = targetNumber(words[next++]);
  return target;
}

// Moves the pointer to a target of the program's windows, first scrolling it into view unless a
// button is held.
bool moveToTargetPlace(Runner& r, const TargetWords& target) {
  if (!r.requireProgram()) return false;
  auto& desktop = r.ensureDesktop();
  const bool scroll = desktop.buttonsDown.empty();
  std::optional<host::gfx::Point> place;
  if (target.row) {
    place = tableRowPlace(programWindowsFrontToBack(), target.text, *target.row, target.part, scroll);
    if (!place) {
      r.error("no view " + jsonString(target.text) + " row " + std::to_string(*target.row));
      return false;
    }
  } else {
    if (scroll) scrollTargetIntoView(programWindowsFrontToBack(), target.text, target.nth);
    place = viewTargetPlace(r.program().get(), programWindowsFrontToBack(), target.text, target.nth);
    if (!place) {
      r.error("no view " + jsonString(target.text));
      return false;
    }
  }
  postMouseMove(desktop, *place);
  return true;
}

// `move to TARGET`.
bool moveToTarget(Runner& r, const std::vector<std::string>& words) {
  std::size_t next = 0;
  auto target = readTarget(words, 2, next);
  if (!target || next != words.size()) {
    r.error(words.size() >= 4 && words[3] == "row" ? "usage: move to \"TABLE\" row N [top|bottom]"
                                                   : "usage: move to \"TEXT\" [N]");
    return false;
  }
  return moveToTargetPlace(r, *target);
}

// `push TARGET [BUTTON] [MODS]`: a move to the target, then a click there. BUTTON is left when not
// given, also before MODS (`push "Item" row 4 command`).
bool pushTarget(Runner& r, const std::vector<std::string>& words) {
  std::size_t next = 0;
  auto target = readTarget(words, 1, next);
  MouseButton button = MouseButton::left;
  std::uint64_t flags = 0;
  if (target && next < words.size())
    if (auto given = parseButton(words[next])) {
      button = *given;
      ++next;
    }
  if (target && next < words.size())
    if (auto given = parseModifiers(words[next])) {
      flags = *given;
      ++next;
    }
  if (!target || next != words.size()) {
    r.error(words.size() >= 3 && words[2] == "row" ? "usage: push \"TABLE\" row N [top|bottom] [BUTTON] [MODS]"
                                                   : "usage: push \"TEXT\" [N] [BUTTON] [MODS]");
    return false;
  }
  if (!moveToTargetPlace(r, *target)) return false;
  clickButton(r, button, flags);
  return true;
}

}  // namespace

void registerInputCommands(Runner& runner) {
  runner.addCommand("move", [](Runner& r, const auto& words, const auto&) {
    if (words.size() >= 2 && words[1] == "to") return moveToTarget(r, words);
    if (words.size() >= 2 && words[1] == "by") {
      auto dx = words.size() == 4 ? parseNumber(words[2]) : std::nullopt;
      auto dy = words.size() == 4 ? parseNumber(words[3]) : std::nullopt;
      if (!dx || !dy) {
        r.error("usage: move by DX DY");
        return false;
      }
      auto& desktop = r.ensureDesktop();
      postMouseMove(desktop, {desktop.pointer.x + *dx, desktop.pointer.y + *dy});
      return true;
    }
    auto x = words.size() == 3 ? parseNumber(words[1]) : std::nullopt;
    auto y = words.size() == 3 ? parseNumber(words[2]) : std::nullopt;
    if (!x || !y) {
      r.error("usage: move X Y");
      return false;
    }
    postMouseMove(r.ensureDesktop(), {*x, *y});
    return true;
  });
  // The scroll wheel at the pointer, in points: what lies under it scrolls (a menu level taller than
  // the screen).
  runner.addCommand("scroll", [](Runner& r, const auto& words, const auto&) {
    auto points = words.size() == 3 ? parseNumber(words[2]) : std::nullopt;
    if (!points || *points < 0 || *points > 100000 || (words[1] != "up" && words[1] != "down")) {
      r.error("usage: scroll up|down POINTS");
      return false;
    }
    postScrollWheel(r.ensureDesktop(), words[1] == "up" ? *points : -*points);
    return true;
  });
  runner.addCommand("push", [](Runner& r, const auto& words, const auto&) { return pushTarget(r, words); });
  runner.addCommand("press", [](Runner& r, const auto& words, const auto&) {
    MouseButton button;
    std::uint64_t flags;
    if (!parsePress(r, words, button, flags, "press BUTTON [MODS]")) return false;
    postMousePress(r.ensureDesktop(), button, flags);
    return true;
  });
  runner.addCommand("release", [](Runner& r, const auto& words, const auto&) {
    auto button = words.size() == 2 ? parseButton(words[1]) : std::nullopt;
    if (!button) {
      r.error("usage: release BUTTON");
      return false;
    }
    postMouseRelease(r.ensureDesktop(), *button);
    return true;
  });
  runner.addCommand("hold", [](Runner& r, const auto& words, const auto&) {
    const std::string usage = "hold BUTTON SECONDS [MODS]";
    auto button = words.size() >= 3 && words.size() <= 4 ? parseButton(words[1]) : std::nullopt;
    auto flags = words.size() == 4 ? parseModifiers(words[3]) : std::optional<std::uint64_t>(0);
    if (!button || !flags) {
      r.error("usage: " + usage);
      return false;
    }
    auto seconds = parseSeconds(r, words[2], "hold", usage);
    if (!seconds) return false;
    holdButton(r, *button, *seconds, *flags);
    return true;
  });
  runner.addCommand("drag", [](Runner& r, const auto& words, const auto&) {
    auto button = words.size() == 5 && (words[2] == "TO" || words[2] == "to") ? parseButton(words[1]) : std::nullopt;
    auto x = words.size() == 5 ? parseNumber(words[3]) : std::nullopt;
    auto y = words.size() == 5 ? parseNumber(words[4]) : std::nullopt;
    if (!button || !x || !y) {
      r.error("usage: drag BUTTON TO X Y");
      return false;
    }
    auto& desktop = r.ensureDesktop();
    const MouseButton held = *button;
    // The pointer stops at the screens' edge, so a far point costs what the edge does.
    const auto from = desktop.pointer;
    const auto to = pointOnScreens(desktop.screens, {*x, *y});
    const double distance = std::hypot(to.x - from.x, to.y - from.y);
    const int steps = std::max(1, static_cast<int>(std::ceil(distance / 10)));
    // Dragged events every 10 points along the line, the last at the end; then the release.
    for (int i = 1; i <= steps; ++i) {
      const double f = i == steps ? 1.0 : 10.0 * i / distance;
      const host::gfx::Point at{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
      const bool last = i == steps;
      r.queueInput([&desktop, at] { postMouseMove(desktop, at); });
      if (last) r.queueInput([&desktop, held] { postMouseRelease(desktop, held); });
    }
    postMousePress(desktop, held, 0);
    r.runQueuedInput();
    return true;
  });
  runner.addCommand("key", [](Runner& r, const auto& words, const auto&) {
    std::string why;
    auto combination = words.size() == 2 ? parseKeyCombination(words[1], &why) : std::nullopt;
    if (!combination) {
      r.error(why.empty() ? "usage: key KEYS" : why);
      return false;
    }
    postKey(r.ensureDesktop(), combination->keyCode, combination->eventFlags());
    return true;
  });
  runner.addCommand("click", [](Runner& r, const auto& words, const auto&) {
    MouseButton button;
    std::uint64_t flags;
    if (!parsePress(r, words, button, flags, "click BUTTON [MODS]")) return false;
    clickButton(r, button, flags);
    return true;
  });
}

void holdButton(Runner& runner, MouseButton button, double seconds, std::uint64_t modifierFlags) {
  auto& desktop = runner.ensureDesktop();
  // The release is input of its own: when the time held opens a nested loop (a menu shown by the
  // hold), that loop takes it once the time is up, as it takes the user's next input; the release
  // never waits behind the lines the loop reads.
  runner.queueInput([seconds] { host::core::RunLoop::main().advance(seconds); });
  runner.queueInput([&desktop, button] { postMouseRelease(desktop, button); });
  postMousePress(desktop, button, modifierFlags);
  runner.runQueuedInput();
}

void clickButton(Runner& runner, MouseButton button, std::uint64_t modifierFlags) {
  auto& desktop = runner.ensureDesktop();
  // A control that tracks the press in a nested loop takes the release from there.
  runner.queueInput([&desktop, button] { postMouseRelease(desktop, button); });
  postMousePress(desktop, button, modifierFlags);
  runner.runQueuedInput();
}

}  // namespace sim

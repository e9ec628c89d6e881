// The runner's commands at a glance.
#include "sim/runner/Help.h"

#include <ostream>

#include "sim/runner/Runner.h"

namespace sim {

// The text is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::string& invocationSummary() {
  // The seven spaces that open the later lines match the width of "usage: ", which keeps the
  // program names in one column. The last line ends in a newline, so whoever prints the text need
  // not add one.
  static const std::string text =
      "usage: velmora-sim demo\n"
      "       velmora-sim help\n"
      "       velmora-sim run SCRIPT [--shots DIR] [--root DIR]\n"
      "       velmora-sim shell [--shots DIR] [--root DIR]\n";
  return text;
}

// Maintained by hand: registering a command or a print with the runner does not change this text,
// so a new or altered one has to be entered here as well.
const std::string& commandSummary() {
  // A raw string, printed exactly as it stands, with its quotes, blank lines and indentation. The
  // first line starts right after the opening parenthesis so that the output has no blank line on
  // top. A closing parenthesis directly followed by a double quote would end the literal early, so
  // that pair must not appear inside the text.
  static const std::string text = R"(One command a line; a line starting with # is a comment. "TEXT" is a JSON string;
JSON is one JSON value, to the end of the line when it comes last. The whole reference: docs/runner.md.

Set-up and program
  desktop [FILE]                       load a fixture (relative to the script's folder), or the demo desktop
  defaults write KEY JSON | defaults delete KEY | defaults read KEY
  launch                               start the program (on the plain desktop when no desktop was loaded)
  status                               running or terminated
  wait SECONDS                         move the virtual clock
  answer alert "BUTTON" ["TEXT" | FIELDS] | answer sheet "BUTTON" [FIELDS]
  answer panel ["PATH", ...] | answer panel cancel
  help                                 this list

The simulated desktop
  activate BUNDLEID                    make a running application frontmost
  appearance light|dark
  pasteboard JSON                      another application writes the pasteboard
  xattr write PATH NAME JSON | xattr delete PATH NAME
  trust certificate "FILE"             before launch
  disk plug JSON | disk unplug DISK
  reopen                               the program's Dock icon is clicked
  open-urls ["URL", ...]               another application opens URLs with the program
  fault NAME ...                       the platform misbehaves on purpose; `fault` alone lists them

Input
  move X Y | move to TARGET | move by DX DY
  press BUTTON [MODS] | release BUTTON | click BUTTON [MODS] | hold BUTTON SECONDS [MODS]
  drag BUTTON to X Y
  scroll up|down POINTS                turn the scroll wheel at the pointer
  key KEYS | hotkey KEYS
  choose A > B > C | choose dock-menu "A > B"
  hover A > B > C
  push TARGET [BUTTON] [MODS]          move to TARGET, then click
  select TARGET "ITEM"                 pick ITEM of a pop-up or pull-down
  fill "TEXT"                          replace the text of the front window's field
  hit return|escape
  close window "TITLE"
  drop JSON at X Y | drop JSON on TARGET

The program's callers, stood in for
  show menu at X Y | show launcher at X Y | show customisation | show saved-copies | show behaviour
  menu show X Y JSON | menu dismiss
  status-menu "TITLE"                  choose in the status item's menu
  disk prepare PATH | disk validate PATH | disk erase "NAME" "FORMAT"
  present erase PATH at X Y [keep] | present rename|eject|trash "TEXT" at X Y [keep]
  track popovers

Pictures (into --shots DIR, else the current folder)
  shot FILE.png | shot window "TITLE" FILE.png | shot dock FILE.png

print WHAT
  program: controller, behaviour IDENTITY, target X Y, tap, log, alerts, sheet
  menus: menu, item A > B, row IDENTIFIER [frames], info, menu-events
  desktop: events, native-menus, ax-calls, pasteboard, pointer, beeps, app BUNDLEID, app-windows, spaces
  windows: window "TITLE", popovers, callbacks, launcher, launcher-items, launcher-requests
  services: status-menu, opened, dock, dock-displays, dock-menu, updater, update-checks, login-item
  disks: disk-result, volumes, tool-runs [sorted], backup PATH, disk-images, notifications

BUTTON is left, right or middle. MODS joins command, option, control and shift with "+"; KEYS joins
modifiers and one key (a letter, a digit, return, tab, space, delete, escape, an arrow, f1 to f12):
command+c. TARGET is "TEXT" [N] or "TABLE" row N [top|bottom].
)";
  // Returned by reference to the static, so repeated calls share one string and copy nothing.
  return text;
}

// Makes the same summary available inside a script or shell, where it goes to the runner's own
// output stream.
void registerHelpCommand(Runner& runner) {
  runner.addCommand("help", [](Runner& r, const auto& words, const auto&) {
    // The command's own name is the only word allowed: `help disk` has two words and gets the
    // usage error, as there is no help for a single command.
    if (words.size() != 1) return r.fail("usage: help");
    // Written without a newline of its own, because the summary already ends in one.
    r.out() << commandSummary();
    return true;
  });
}

}  // namespace sim

#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ProgramWindows.h"
#include "sim/runner/Help.h"

namespace host::gfx {
class Bitmap;
}
namespace host::ui {
class Menu;
class MenuItem;
}  // namespace host::ui

namespace sim {

class Runner;
struct TitleStep;

// The longest time one `wait` or `hold` may pass: a day.
inline constexpr double kMaxWaitSeconds = 86400;
// SECONDS of `wait` or `hold` (the command's name): 0 to a day. Reports a bad number itself, with
// the command's usage when it is no number.
std::optional<double> parseSeconds(Runner& runner, const std::string& text, const std::string& command,
                                   const std::string& usage);

// Presses and releases a button with no time passing, settling in between.
void clickButton(Runner& runner, MouseButton button, std::uint64_t modifierFlags);
// Presses, lets the time pass, and releases.
void holdButton(Runner& runner, MouseButton button, double seconds, std::uint64_t modifierFlags);

// The `number`-th visible item of the menu with the step's title; separators are never found.
std::shared_ptr<host::ui::MenuItem> findStep(const host::ui::Menu& menu, const TitleStep& step);

// Each group of runner commands lives beside what it drives and registers itself here.
void registerProgramCommands(Runner& runner);
void registerDesktopCommands(Runner& runner);
void registerInputCommands(Runner& runner);
void registerMenuCommands(Runner& runner);
void registerPointerCommands(Runner& runner);
void registerShotCommands(Runner& runner);
void registerAppCommands(Runner& runner);
void registerWindowCommands(Runner& runner);
void registerDiskCommands(Runner& runner);
void registerDiskOperationCommands(Runner& runner);
void registerServiceCommands(Runner& runner);
// `fault update-check`, `fault updater-start`, `fault login-item-refuse` and `fault
// login-item-approval`; the words begin with "fault".
bool isServiceFault(const std::string& what);
bool serviceFault(Runner& runner, const std::vector<std::string>& words);
// `fill`, `hit` and `print popovers`.
void registerPopoverCommands(Runner& runner);
// `present …`, `track popovers` and `print callbacks`: the stand-ins for the disk popovers' callers.
void registerPresentCommands(Runner& runner);
// The status item, reopening, URLs opened with the program and the workspace's record.
void registerShellCommands(Runner& runner);
// `print launcher`: the launcher chain the program shows.
void registerLauncherCommands(Runner& runner);
// `xattr write` and `xattr delete`.
void registerAttributeCommands(Runner& runner);
// `disk prepare PATH`, `disk validate PATH` and `disk erase "NAME" "FORMAT"`; the words begin with
// "disk".
bool diskOperation(Runner& runner, const std::vector<std::string>& words);

class CommandLineReader;
// `fault tool JSON`, `fault swap-disk DISK` and `fault missing-tool NAME`, the reader past WHAT.
bool diskFault(Runner& runner, const std::string& what, CommandLineReader& reader);

// `pasteboard JSON` and `drop JSON at X Y|on TARGET`: another application's pasteboard and drags.
void registerPasteboardCommands(Runner& runner);

// `answer alert|sheet|panel` and `print sheet`.
void registerSheetCommands(Runner& runner);
struct AlertRecord;
// One alert, sheet or open panel as `print alerts` prints it, with its accessory's lines.
void printAlertRecord(std::ostream& out, const AlertRecord& alert);

// `show customisation`: the runner's stand for the customisation content.
bool showCustomisation(Runner& runner);

// `show behaviour`: the "Context Menu Priority" window as the settings window's button shows it,
// its master-switch callback recorded for `print callbacks`.
bool showBehaviourWindow(Runner& runner);
// Adds a line for `print callbacks`.
void recordStandInCallback(std::string line);

// `print dock`, `print dock-displays` and `print dock-menu`.
void registerDockCommands(Runner& runner);
// Whether `choose`'s arguments choose in the Dock menu: they begin with the bare word dock-menu.
bool isDockMenuChoice(std::string_view arguments);
// `choose dock-menu "A > B"`, given `choose`'s arguments.
bool chooseDockMenu(Runner& runner, std::string_view arguments);
// `shot dock FILE.png`.
bool shotDock(Runner& runner, const std::string& name);
// Writes a picture of a `shot` command into the shots folder; reports a name outside it, or a file
// that cannot be written, itself.
bool writeShot(Runner& runner, const std::string& name, const host::gfx::Bitmap& picture);

inline void registerAllCommands(Runner& runner) {
  registerProgramCommands(runner);
  registerDesktopCommands(runner);
  registerInputCommands(runner);
  registerMenuCommands(runner);
  registerPointerCommands(runner);
  registerShotCommands(runner);
  registerAppCommands(runner);
  registerWindowCommands(runner);
  registerDiskCommands(runner);
  registerDiskOperationCommands(runner);
  registerServiceCommands(runner);
  registerPopoverCommands(runner);
  registerPresentCommands(runner);
  registerShellCommands(runner);
  registerAttributeCommands(runner);
  registerSheetCommands(runner);
  registerLauncherCommands(runner);
  registerDockCommands(runner);
  registerPasteboardCommands(runner);
  registerHelpCommand(runner);
}

}  // namespace sim

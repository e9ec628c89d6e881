#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/ax/Element.h"
#include "host/core/UUID.h"
#include "host/gfx/Geometry.h"
#include "main/menu/OpenMenu.h"

namespace host::core {
class Timer;
}
namespace host::ui {
class Button;
class Menu;
}  // namespace host::ui

namespace velmora {

class KeystrokePoster;
class MenuQuickActionButton;
class SavedCopiesController;

// When a screenshot button is enabled: never, always, or for Finder and over a window.
enum class ScreenshotEnabling { off = 0, on = 1, automatic = 2 };

// The quick actions row of the open menu: its buttons, the quick commands they run, and the press
// hooks every quick and desktop button shares. It keeps how the button pressed last asked for the
// menu's re-opening after a desktop switch, the token of the probes that read the buttons' states
// again after an Adjust press, and the Saved Copies shelf its "Copy" button can copy to. Main thread
// only; deferred work holds it weakly.
class QuickActions final : public std::enable_shared_from_this<QuickActions> {
 public:
  explicit QuickActions(MenuRowContext& context);
  QuickActions(const QuickActions&) = delete;
  QuickActions& operator=(const QuickActions&) = delete;

  // The poster the commands send their keys with; none in a session made alone.
  KeystrokePoster* poster() const { return context_.poster; }

  // The row. The Edit-menu buttons (Undo, Redo, Select All, and with the clipboard Cut, Copy and
  // Paste) in that order; the screenshot button; and the row that lays buttons out in up to two
  // lines and adds itself with a separator to the menu, or adds nothing.
  std::vector<std::shared_ptr<host::ui::Button>> makeEditMenuQuickActions(
      const std::vector<host::ax::Element>& menuBarItems, std::int32_t pid, bool withClipboard);
  void buildFinderQuickActions(const std::vector<host::ax::Element>& menuBarItems,
                               const std::shared_ptr<host::ui::Menu>& menu, std::int32_t pid, bool hasSelection,
                               bool overEmptySpace);
  std::shared_ptr<host::ui::Button> makeScreenshotButton(const std::optional<std::string>& bundleID,
                                                         ScreenshotEnabling enabling);
  void addQuickActionsRow(const std::vector<std::shared_ptr<host::ui::Button>>& buttons,
                          const std::shared_ptr<host::ui::Menu>& menu, bool offerNewFolder, bool finder,
                          bool keepUndoRedoInFirstLine);
  // The button that presses Mail's or Outlook's delete command for the selected messages.
  std::shared_ptr<host::ui::Button> makeMailDeleteButton(const std::vector<host::ax::Element>& menuBarItems);
  // One quick button, whatever its command: hidden when the user hid it, bound through a closure
  // target the open menu keeps, with the press hooks and, when it has one, the probe that refreshes
  // its state.
  std::shared_ptr<MenuQuickActionButton> makeQuickButton(const std::string& toolTip, bool enabled,
                                                         std::function<void()> command,
                                                         std::function<bool()> probe = {});

  // Quick commands, which close the menu and have the poster send their keys. Finder's Cut files and
  // Copy files (both Command-C; a cut is remembered for the paste) and its Paste files, which moves
  // what was cut.
  void scheduleFinderCutCopy(bool cut, bool hasSelection, std::int32_t pid);
  void pasteFinderFiles(bool hasSelection);
  // The screenshot tool's desktop or window capture; the window is the one under the menu.
  void takeScreenshot(bool desktop);
  // Shift-Command-N to Finder, in the captured window.
  void createFinderFolder(bool enabled, std::optional<host::ax::Element> window);

  // Noted before every press of a quick or desktop button: whether the menu is to be kept open and
  // re-opened after a desktop switch (a left press closes it, an Adjust press keeps it), and where the
  // pointer was, in framework coordinates. A desktop switch takes it, once.
  void noteQuickButtonPress(bool keepMenuOpen, host::gfx::Point anchor);
  const std::optional<bool>& keepMenuOpen() const { return keepMenuOpen_; }
  const std::optional<host::gfx::Point>& anchorPoint() const { return anchorPoint_; }
  std::pair<std::optional<bool>, std::optional<host::gfx::Point>> takeQuickButtonReopening();
  // Run after every left press of a quick or desktop button.
  void dismissAfterQuickAction();

  // The probes that read the open menu's quick buttons again after an Adjust press. Each carries the
  // token it was started with and stops once the token is renewed (by a newer press, or when the
  // tap stops), the menu is another or the build generation moved on; a counterpart that was
  // disabled and reads enabled now renews it too.
  const host::core::UUID& probeToken() const { return probeToken_; }
  // After an action that left the menu open: the probes at 0.05, 0.15, 0.25, 0.4 and 0.6 s, each
  // stopping early once the Undo or Redo counterpart of the action's title reads enabled. Nothing
  // without a menu but the renewed token.
  void afterAdjustAction(const std::shared_ptr<host::ui::Menu>& menu, const std::optional<std::string>& title);
  void renewProbeToken() { probeToken_ = host::core::UUID::make(); }
  static void probeQuickActionStates(const std::weak_ptr<QuickActions>& row, const std::weak_ptr<host::ui::Menu>& menu,
                                     const host::core::UUID& token, const host::core::UUID& generation,
                                     bool wasDisabled, const std::optional<std::string>& counterpart,
                                     host::core::Timer& timer);

  // Whether the open menu's quick button under the mouse has exactly this tool tip.
  bool isQuickActionUnderPointer(std::string_view toolTip) const;
  // The Option-left or middle press on the "Copy" quick button under the pointer: on the next turn of
  // the main queue the button's action copies, the Saved Copies shelf captures what reaches the
  // pasteboard, and the menu closes. Nothing for a disabled button or one without an action.
  void adjustOptionCopyUnderPointerToSavedCopies();
  // Whether the pointer lies in the visible Saved Copies shelf; its location is asked for only while
  // the shelf is on screen.
  bool isPointerInSavedCopiesPanel(const std::function<host::gfx::Point()>& pointer) const;

 private:
  // Sets the button's enabled state from the probe and restyles it; nothing once the button is gone.
  void refreshQuickButtonState(const std::weak_ptr<MenuQuickActionButton>& button, const std::function<bool()>& probe);
  void adjustOptionCopyToSavedCopies(const std::shared_ptr<MenuQuickActionButton>& button);
  // The Saved Copies controller, asked of the process once while it lives: the tap reads its panel
  // on every event.
  std::shared_ptr<SavedCopiesController> savedCopiesShelf() const;

  MenuRowContext& context_;
  std::optional<bool> keepMenuOpen_;
  std::optional<host::gfx::Point> anchorPoint_;
  host::core::UUID probeToken_ = host::core::UUID::make();
  mutable std::weak_ptr<SavedCopiesController> savedCopiesShelf_;
};

// The name a Saved Copy records for the application of the menu: the running application's name,
// else its bundle identifier, else "Application".
std::string savedCopySourceName(const std::string& bundleID);

// A quick button's press hooks (the press is noted, the menu closes after the action), both holding
// the row weakly, and its 28-point square.
void attachQuickButtonPressHooks(const std::shared_ptr<MenuQuickActionButton>& button,
                                 std::weak_ptr<QuickActions> quickActions);

// What an Edit-menu button keeps from the menu's build: the row that made it, its command's title
// ("Undo", "Redo", "Select All", "Cut", "Copy" or "Paste"), the application's element and the item
// found then.
struct EditMenuCommandContext {
  std::weak_ptr<QuickActions> quickActions;
  bool isUndoRedo = false;
  std::string title;
  host::ax::Element application;
  std::optional<host::ax::Element> item;
};

// The Edit-menu item a command means now. Undo and Redo are looked up again, since their titles
// follow the last edit ("Undo Typing"): the item titled exactly so, ignoring case, else the first
// whose title begins with the title and one space, depth first in the Edit menu; failing that, and
// for every other command, the item found at the build.
std::optional<host::ax::Element> resolveEditMenuItem(const EditMenuCommandContext& context);
// The button's enabled state: the item exists and does not read disabled.
bool editMenuItemEnabled(const EditMenuCommandContext& context);
// Undo, Redo and Cut post their keys whatever the item says; Select All posts Command-A, and Copy
// and Paste press their item, only while the item exists and does not read disabled.
void performEditMenuCommand(const EditMenuCommandContext& context);

// Mail's and Outlook's command that deletes the selected messages, anywhere in the menu bar:
// "Delete", else "Delete Message", else the first beginning "Move to Trash", else "Move to Bin".
std::optional<host::ax::Element> findMailDeleteCommand(const std::vector<host::ax::Element>& menuBarItems);

}  // namespace velmora

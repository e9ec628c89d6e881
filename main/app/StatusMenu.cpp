// The delegate's status item, its menu and the menu's commands.
#include <string>

#include "host/ui/Application.h"
#include "host/ui/Event.h"
#include "host/workspace/Bundle.h"
#include "main/app/AppDelegate.h"
#include "main/app/SettingsWindowController.h"
#include "main/interception/AccessibilityTrust.h"

namespace velmora {

namespace {

// The status menu's commands, by action name.
enum class StatusCommand {
  showSettings,
  showLauncherSettings,
  showSavedCopies,
  openHelpSupport,
  showAbout,
  openAccessibilitySettings,
  openFullDiskAccessSettings,
  showLauncherDiskAccessSetup,
  retryAccessibility,
  quit,
};

// Rows pair the action string a menu item carries with its command. The strings must match those
// passed to add in buildStatusMenu letter for letter. A new command needs an enumerator, a row
// here and a case in performAction; without the row, respondsToAction answers false and
// performAction returns without acting.
constexpr std::pair<const char*, StatusCommand> kCommands[] = {
    {"showSettings", StatusCommand::showSettings},
    {"showLauncherSettings", StatusCommand::showLauncherSettings},
    {"showSavedCopies", StatusCommand::showSavedCopies},
    {"openHelpSupport", StatusCommand::openHelpSupport},
    {"showAbout", StatusCommand::showAbout},
    {"openAccessibilitySettings", StatusCommand::openAccessibilitySettings},
    {"openFullDiskAccessSettings", StatusCommand::openFullDiskAccessSettings},
    {"showLauncherDiskAccessSetup", StatusCommand::showLauncherDiskAccessSetup},
    {"retryAccessibility", StatusCommand::retryAccessibility},
    {"quit", StatusCommand::quit},
};

// Comparing a string_view with a C string compares contents, so the match is exact and
// case-sensitive. An empty action, or one meant for another target such as "checkForUpdates:",
// gives nullopt.
std::optional<StatusCommand> commandNamed(std::string_view action) {
  for (const auto& [name, command] : kCommands) {
    if (action == name) return command;
  }
  return std::nullopt;
}

}  // namespace

// The two Dock actions have no row in kCommands because performDockAction handles them, so they
// are named here separately. This test has to stay in step with what performAction can carry out.
bool AppDelegate::respondsToAction(std::string_view action) const {
  return commandNamed(action).has_value() || action == kSelectDockFaceAction || action == kHideLauncherDockIconAction;
}

bool AppDelegate::validateMenuItem(const std::shared_ptr<host::ui::MenuItem>&) { return true; }

void AppDelegate::performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) {
  // Dock actions are tried first and are the only ones given the sender. A true result ends the
  // handling; otherwise the table is searched, and an unknown name is ignored.
  if (performDockAction(action, sender)) return;
  const auto command = commandNamed(action);
  if (!command) return;
  switch (*command) {
    case StatusCommand::showSettings:
      showSettings();
      break;
    case StatusCommand::showLauncherSettings:
      showLauncherSettings();
      break;
    case StatusCommand::showSavedCopies:
      showSavedCopies();
      break;
    case StatusCommand::openHelpSupport:
      openHelpSupport();
      break;
    case StatusCommand::showAbout:
      showAbout();
      break;
    case StatusCommand::openAccessibilitySettings:
      openAccessibilityPane();
      break;
    case StatusCommand::openFullDiskAccessSettings:
      openFullDiskAccessPane();
      break;
    case StatusCommand::showLauncherDiskAccessSetup:
      showLauncherDiskAccessSetup();
      break;
    case StatusCommand::retryAccessibility:
      retryAccessibility();
      break;
    case StatusCommand::quit:
      host::ui::Application::shared().terminate();
      break;
  }
}

void AppDelegate::retryAccessibility() {
  // Interception is stopped before startPointerHandler runs, so the retry starts from a stopped
  // tap instead of adding to one already running.
  controller->tap->stopInterception();
  startPointerHandler();
}

// Can be called repeatedly with the same value: the status item is created or removed only when
// its presence differs from the request. The checkbox is brought into line on every call, provided
// the settings window controller exists.
void AppDelegate::setStatusIconVisible(bool visible) {
  statusIconVisible = visible;
  if (!visible && statusItem) {
    // The status bar needs the item to remove it, so this precedes the reset. The null statusItem
    // afterwards is what lets a later call with true install a new one.
    host::ui::StatusBar::system().removeStatusItem(statusItem);
    statusItem.reset();
    stateItem.reset();
  } else if (visible && !statusItem) {
    installStatusItem();
    // A newly built menu reads "Velmora: Starting…", so the line is refreshed at once from whether
    // the event tap exists. This must follow installStatusItem, which creates stateItem.
    updateStatusLine(controller->tap->eventTap != nullptr);
  }
  if (settingsWindowController)
    settingsWindowController->showStatusIconCheckbox->state =
        visible ? host::ui::ControlStateValue::on : host::ui::ControlStateValue::off;
}

void AppDelegate::installStatusItem() {
  auto item = host::ui::StatusBar::system().statusItem(host::ui::StatusItem::variableLength);
  auto& button = item->button();
  auto bundle = host::workspace::Bundle::main();
  // A missing bundle and a missing image both end as nullopt, and the button then shows the letter
  // "V" so that there is still something to click.
  auto image = bundle ? bundle->imageForResource("MenuBarTemplate") : std::nullopt;
  if (image) {
    // A template image is drawn from its shape alone, letting the system colour it to suit a light
    // or dark menu bar.
    image->isTemplate = true;
    image->size = {18, 18};
    button.image = std::make_shared<host::gfx::Image>(std::move(*image));
    button.imagePosition = host::ui::ImagePosition::imageOnly;
    button.title.clear();
  } else {
    button.title = "V";
  }
  button.toolTip = "Velmora 1.6";
  item->menu = buildStatusMenu();
  statusItem = std::move(item);
}

std::shared_ptr<host::ui::Menu> AppDelegate::buildStatusMenu() {
  namespace flags = host::ui::EventModifierFlags;
  auto menu = host::ui::Menu::make();
  // Adds an item and returns it for further changes. An item with an empty action, like the state
  // line, gets no target; the others hold the delegate weakly, so the menu does not keep it alive.
  auto add = [&](const char* title, const char* action, const char* key = "") {
    auto item = host::ui::MenuItem::make(title, action, key);
    if (*action) item->target = weak_from_this();
    menu->addItem(item);
    return item;
  };
  add("Settings…", "showSettings", ",");
  add("Launcher Items…", "showLauncherSettings");
  add("View Copy Clipboard", "showSavedCopies");
  menu->addItem(host::ui::MenuItem::separatorItem());
  add("Help & Support…", "openHelpSupport");
  // Sent to the updater controller, held weakly: without one the item is disabled.
  auto check = host::ui::MenuItem::make("Check for Updates…", "checkForUpdates:");
  check->target = updaterController;
  menu->addItem(check);
  menu->addItem(host::ui::MenuItem::separatorItem());
  add("About Velmora", "showAbout");
  // Kept as a member so the text can be updated after the menu is built.
  stateItem = add("Velmora: Starting…", "");
  stateItem->enabled = false;
  accessibilityRecoveryMenuItem = add("Accessibility Permission Required…", "openAccessibilitySettings");
  // Trust is read once here, while the menu is being built; opening the menu does not run this
  // line again.
  accessibilityRecoveryMenuItem->hidden = accessibilityTrusted();
  menu->addItem(host::ui::MenuItem::separatorItem());
  auto quit = add("Quit Velmora", "quit", "q");
  // Together with the key "q" this makes the shortcut Control-Option-Command-Q, so plain Command-Q
  // does not trigger this item.
  quit->keyEquivalentModifierMask = flags::control | flags::option | flags::command;
  return menu;
}

}  // namespace velmora

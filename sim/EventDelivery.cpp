// Where events go once they leave the tap stream.
#include <algorithm>

#include "host/core/Clock.h"
#include "host/events/Event.h"
#include "host/ui/EventMonitor.h"
#include "host/ui/Screen.h"
#include "sim/AccessibilityServer.h"
#include "sim/Desktop.h"
#include "sim/FinderApp.h"
#include "sim/KeyCodes.h"

namespace sim {
namespace {

using host::events::EventField;
using host::events::EventType;

// Whether a menu item's shortcut is this key with exactly these modifiers.
bool shortcutMatches(const MenuItemModel& item, std::uint16_t keyCode, std::uint64_t flags) {
  if (item.key.empty() || item.separator || item.hasSubmenu) return false;
  auto code = keyCodeForName(item.key);
  if (!code || *code != keyCode) return false;
  KeyCombination wanted;
  for (const auto& m : item.modifiers) {
    if (m == "command") wanted.command = true;
    if (m == "option") wanted.option = true;
    if (m == "control") wanted.control = true;
    if (m == "shift") wanted.shift = true;
  }
  return wanted.eventFlags() == (flags & 0x1e0000);
}

// The first item, depth first, whose shortcut is this key with exactly these modifiers and that
// `usable` accepts.
template <typename Usable>
const MenuItemModel* findShortcut(const std::vector<MenuItemModel>& items, std::uint16_t keyCode, std::uint64_t flags,
                                  const Usable& usable) {
  for (const auto& item : items) {
    if (shortcutMatches(item, keyCode, flags) && usable(item)) return &item;
    if (item.hasSubmenu)
      if (auto found = findShortcut(item.items, keyCode, flags, usable)) return found;
  }
  return nullptr;
}

// A mouse event that goes to another application, as the program's global monitors see it.
void showToGlobalMonitors(const host::events::Event& event) {
  host::ui::Event shown;
  shown.type = static_cast<host::ui::EventType>(event.type());
  shown.locationInWindow = host::ui::frameworkPointFromEventPoint(event.location());
  shown.modifierFlags = event.flags();
  shown.buttonNumber = static_cast<int>(event.integerValueField(EventField::mouseEventButtonNumber));
  shown.clickCount = static_cast<int>(event.integerValueField(EventField::mouseEventClickState));
  shown.timestamp = host::core::Clock::now();
  host::ui::runGlobalMonitors(shown);
}

}  // namespace

std::vector<DeliveredEvent> Desktop::takeDeliveredEvents() {
  std::vector<DeliveredEvent> taken;
  taken.swap(delivered_);
  return taken;
}

std::vector<NativeMenuRecord> Desktop::takeNativeMenus() {
  std::vector<NativeMenuRecord> taken;
  taken.swap(nativeMenus_);
  return taken;
}

std::optional<std::int32_t> Desktop::applicationAt(host::gfx::Point point) const {
  for (const auto& w : windowStack()) {
    if (!w.frame.contains(point)) continue;
    if (w.kind == StackWindow::Kind::menuBar) {
      // The left of the strip is the frontmost application's menu bar.
      for (const auto& extra : menuExtraFrames())
        if (extra.contains(point)) return w.pid;
      return frontmostPid_ != 0 ? frontmostPid_ : w.pid;
    }
    return w.pid;
  }
  return std::nullopt;
}

void Desktop::entered(const host::events::Event& event) {
  const auto type = event.type();
  if (type == EventType::keyDown || type == EventType::keyUp || type == EventType::null) return;
  if (static_cast<std::uint32_t>(type) >= 0xFFFFFFFE) return;
  pointer = pointOnScreens(screens, event.location());
  // The program's posted presses and releases never change what the user's hands hold.
  auto& held = event.isSynthetic() ? syntheticButtonsDown_ : buttonsDown;
  if (host::events::isMouseDown(type)) held.insert(static_cast<int>(host::events::mouseButtonOf(event)));
  if (host::events::isMouseUp(type)) held.erase(static_cast<int>(host::events::mouseButtonOf(event)));
}

void Desktop::deliver(const std::shared_ptr<host::events::Event>& event) {
  const auto type = event->type();
  if (type == EventType::keyDown || type == EventType::keyUp) {
    deliverKey(*event);
    return;
  }
  if (type == EventType::mouseMoved || type == EventType::scrollWheel) {
    if (programWindowDelivery) programWindowDelivery(event);
    return;
  }
  if (!host::events::isMouseDown(type) && !host::events::isMouseUp(type) && !host::events::isMouseDragged(type)) return;
  const auto button = host::events::mouseButtonOf(*event);
  // The user's presses and the program's posted ones each have their owner, so a click the program
  // posts while the user holds the same button takes neither the user's drags nor its release.
  auto* owners = event->isSynthetic() ? &syntheticPressOwner_ : &pressOwner_;
  std::optional<std::int32_t> target;
  if (host::events::isMouseDown(type)) {
    // While a selection runs, the screenshot interface takes the left press wherever it is.
    if (type == EventType::leftMouseDown && captureMode_ != CaptureMode::none)
      if (auto* interface = screenshotInterface()) {
        (*owners)[button] = interface->pid;
        capturePress_ = event->location();
        openNativeMenu_.reset();
        showToGlobalMonitors(*event);
        noteDelivered(*interface, *event, 0);
        return;
      }
    // The program owns the press before its window sees it: a control may track the press in a
    // nested loop, and the drags and the release that come meanwhile are its own.
    if (programWindowDelivery) {
      (*owners)[button] = kProgramPid;
      if (programWindowDelivery(event)) return;
    }
    target = applicationAt(event->location());
    if (target)
      (*owners)[button] = *target;
    else
      owners->erase(button);
  } else {
    auto it = owners->find(button);
    if (it == owners->end() && event->isSynthetic()) {
      // A posted release without a posted press lets go of the user's press, as after a hold.
      owners = &pressOwner_;
      it = owners->find(button);
    } else if (it == owners->end()) {
      // The user's drags and release rewritten to follow a press the program posted in their place go
      // where that press went.
      owners = &syntheticPressOwner_;
      it = owners->find(button);
    }
    if (it != owners->end()) target = it->second;
    if (host::events::isMouseUp(type) && it != owners->end()) owners->erase(it);
    if (!target) target = applicationAt(event->location());
    // The toolkit sees every drag and release: its tracking areas follow a drag that began elsewhere.
    if (programWindowDelivery) programWindowDelivery(event);
    if (target == kProgramPid) return;
  }
  if (!target) return;
  if (const AppModel* receiver = this->app(*target); !receiver || receiver->terminated) return;
  // A monitor may change the world; the application is looked up again after it.
  showToGlobalMonitors(*event);
  AppModel* app = this->app(*target);
  if (!app || app->terminated) return;
  noteDelivered(*app, *event, 0);
  if (type == EventType::leftMouseUp && app->kind == AppKind::screenshot && captureMode_ != CaptureMode::none) {
    captureRelease(event->location());
  } else if (type == EventType::leftMouseDown) {
    openNativeMenu_.reset();
    // A click on an application's window brings it forward, except one with Command on its title bar.
    const bool staysBehind = beginWindowGesture(*app, *event);
    if (!staysBehind && app->kind != AppKind::dock && app->kind != AppKind::menubar &&
        app->kind != AppKind::screenshot) {
      for (const auto& w : windowStack())
        if (w.frame.contains(event->location())) {
          if (w.kind == StackWindow::Kind::application && w.pid == app->pid) {
            activateIfRunning(app->pid);
            raiseWindow(app->pid, w.number);
          }
          break;
        }
    }
    selectOnClick(*app, event->location(), event->flags());
  } else if (type == EventType::leftMouseDragged || type == EventType::leftMouseUp) {
    continueWindowGesture(*event);
  } else if (type == EventType::rightMouseDown && !menuBarFrame().contains(event->location())) {
    // A right press opens the application's own context menu there (the menu bar has none).
    openNativeMenu_ = app->pid;
    nativeMenus_.push_back({app->bundleID.value_or(app->name), event->location()});
  }
}

void Desktop::noteDelivered(const AppModel& to, const host::events::Event& event, std::int64_t keyCode) {
  delivered_.push_back(
      {to.bundleID.value_or(to.name), event.type(), event.location(), event.flags(), event.isSynthetic(), keyCode});
}

void Desktop::deliverKey(const host::events::Event& event) {
  const auto keyCode = static_cast<std::uint16_t>(event.integerValueField(EventField::keyboardEventKeycode));
  const bool down = event.type() == EventType::keyDown;
  // The system's space chords reach no application, and neither do their releases.
  if (down && takeSpaceChord(keyCode, event.flags())) {
    systemKeys_.insert(keyCode);
    return;
  }
  if (!down && systemKeys_.erase(keyCode) > 0) return;
  // Mission Control, while open, takes every key, and the release of every key whose press it took;
  // Escape closes it.
  if (auto* mc = missionControl(); mc && (missionControlOpen_ || (!down && missionControlKeys_.count(keyCode)))) {
    noteDelivered(*mc, event, keyCode);
    if (down)
      missionControlKeys_.insert(keyCode);
    else
      missionControlKeys_.erase(keyCode);
    if (down && keyCode == 53) missionControlOpen_ = false;
    return;
  }
  // The screenshot interface takes its chords whatever application is in front, every key while a
  // selection runs, and the release of every key whose press it took.
  if (auto* interface = screenshotInterface()) {
    if (!down && (captureKeys_.erase(keyCode) > 0 || captureMode_ != CaptureMode::none)) {
      noteDelivered(*interface, event, keyCode);
      return;
    }
    if (down) {
      const auto outcome = screenCaptureKey(captureMode_, keyCode, event.flags());
      if (outcome.taken) {
        captureKeys_.insert(keyCode);
        noteDelivered(*interface, event, keyCode);
        captureMode_ = outcome.next;
        if (outcome.captureScreen) saveScreenshot(renderMainScreen());
        return;
      }
    }
  }
  // A menu of the program that tracks takes every key, and the release of every key whose press it
  // took.
  if (!down && programKeys_.erase(keyCode) > 0) return;
  if (programKeyDelivery && programKeyDelivery(keyCode, down)) {
    if (down) programKeys_.insert(keyCode);
    return;
  }
  AppModel* app = this->app(frontmostPid_);
  if (!app || app->terminated) return;
  noteDelivered(*app, event, keyCode);
  if (!down) return;
  if (keyCode == 53 && openNativeMenu_) {  // Escape closes an open context menu
    openNativeMenu_.reset();
    return;
  }
  // A shortcut runs the command of its enabled menu item, as pressing the item would.
  auto enabled = [this, app](const MenuItemModel& item) {
    std::string title;
    bool isEnabled = false;
    menuItemState(*app, item, title, isEnabled);
    return isEnabled;
  };
  if (auto item = findShortcut(app->menus, keyCode, event.flags(), enabled)) {
    performMenuItem(*app, *item);
    return;
  }
  if (app->kind == AppKind::finder) finderKey(*this, *app, keyCode, event.flags());
}

}  // namespace sim

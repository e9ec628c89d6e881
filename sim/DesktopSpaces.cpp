// The desktops of each display, the window server's private interfaces over them, the space and
// Mission Control hot keys, and Mission Control.
#include "host/core/DispatchQueue.h"
#include "host/defaults/Defaults.h"
#include "sim/AccessibilityServer.h"
#include "sim/Desktop.h"
#include "sim/SymbolicHotKeys.h"

namespace sim {
namespace {

constexpr const char* kExposeNotification = "com.apple.expose.awake";

}  // namespace

std::size_t Desktop::displayAt(host::gfx::Point point) const {
  for (std::size_t i = 0; i < screens.size(); ++i)
    if (screens[i].frame.contains(point)) return i;
  return 0;
}

std::uint32_t Desktop::displayID(std::size_t display) const {
  if (display < screens.size() && screens[display].displayID != 0) return screens[display].displayID;
  return static_cast<std::uint32_t>(display + 1);
}

std::uint64_t Desktop::spaceOf(const WindowModel& window) const {
  if (window.space != 0 && spaces.find(window.space)) return window.space;
  return spaces.current(displayAt({window.frame.midX(), window.frame.midY()}));
}

bool Desktop::isOnScreen(const WindowModel& window) const {
  return !window.minimized && spaces.isCurrent(spaceOf(window));
}

host::defaults::List Desktop::managedDisplaySpaces() const {
  std::vector<std::string> identifiers;
  for (std::size_t i = 0; i < screens.size(); ++i)
    identifiers.push_back(i == 0 ? std::string("Main") : "Display " + std::to_string(i + 1));
  return spaces.managedDisplaySpaces(identifiers);
}

std::vector<std::uint64_t> Desktop::spacesOfWindows(const std::vector<std::uint32_t>& numbers) const {
  std::vector<std::uint64_t> result;
  for (auto number : numbers)
    for (const auto& a : apps_)
      if (!a->terminated)
        for (const auto& window : a->windows)
          if (static_cast<std::uint32_t>(window.number) == number) result.push_back(spaceOf(window));
  return result;
}

host::ax::Error Desktop::windowNumberOfElement(const host::ax::Element& element, std::uint32_t& number) const {
  return ax_->windowNumberOf(element, number);
}

void Desktop::moveWindowsToSpace(const std::vector<std::uint32_t>& numbers, std::uint64_t spaceID) {
  const auto target = spaces.find(spaceID);
  if (moveDoesNothing || !target) return;
  for (auto number : numbers)
    for (auto& a : apps_)
      for (auto& window : a->windows) {
        if (static_cast<std::uint32_t>(window.number) != number) continue;
        // A space of another display takes the window to that display, at the same place on it.
        const auto from = displayAt({window.frame.midX(), window.frame.midY()});
        if (from != target->display) {
          const auto& old = screens[from].frame.origin;
          const auto& to = screens[target->display].frame.origin;
          window.frame.origin = {window.frame.origin.x + to.x - old.x, window.frame.origin.y + to.y - old.y};
        }
        window.space = spaceID;
      }
}

void Desktop::dockNotification(const std::string& name, std::int32_t) {
  if (name == kExposeNotification) openMissionControlLater();
}

AppModel* Desktop::missionControl() {
  auto* found = appOfKind(AppKind::missioncontrol);
  return found && !found->terminated ? found : nullptr;
}

void Desktop::openMissionControlLater() {
  auto* mc = missionControl();
  if (!mc) return;
  std::weak_ptr<int> alive = alive_;
  host::core::DispatchQueue::main().asyncAfter(mc->showDelay, [this, alive] {
    if (alive.lock() && missionControl()) missionControlOpen_ = true;
  });
}

void Desktop::missionControlAddPressed(std::size_t display) {
  auto* mc = missionControl();
  if (!mc) return;
  std::weak_ptr<int> alive = alive_;
  host::core::DispatchQueue::main().asyncAfter(mc->addDelay, [this, alive, display] {
    if (alive.lock()) spaces.appendDesktop(display);
  });
}

bool Desktop::takeSpaceChord(std::uint16_t keyCode, std::uint64_t flags) {
  // The system reads its preferences afresh, as the program does.
  auto domain = host::defaults::Defaults::domainNamed(kSymbolicHotKeysDomain);
  domain->synchronize();
  const auto value = domain->object("AppleSymbolicHotKeys");
  for (int identifier : {kSpaceLeftHotKey, kSpaceRightHotKey, kMissionControlHotKey}) {
    const auto hotKey = symbolicHotKey(value, identifier);
    if (!hotKey || !matchesChord(*hotKey, keyCode, flags)) continue;
    if (identifier == kMissionControlHotKey)
      openMissionControlLater();
    else
      spaces.step(displayAt(pointer), identifier == kSpaceLeftHotKey ? -1 : 1);
    return true;
  }
  return false;
}

}  // namespace sim

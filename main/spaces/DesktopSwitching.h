#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/ax/Element.h"
#include "host/gfx/Geometry.h"
#include "host/ui/Screen.h"
#include "main/spaces/SymbolicHotKeys.h"
#include "main/support/DesktopAnchorSide.h"

namespace velmora {

// One desktop switch handed over from a button: the shortcut pressed `count` times, and whether the
// menu then re-opens at the anchor (event coordinates) under the button of `side`, for the moved
// window when there is one.
struct DesktopShortcutRequest {
  int count = 1;
  MissionControlShortcut shortcut;
  bool reopenMenu = false;
  host::gfx::Point anchorPoint;
  DesktopAnchorSide side = DesktopAnchorSide::right;
  std::optional<host::ax::Element> window;
};

// When, counted from the request, each key press goes out and the menu re-opens: the presses 0.45 s
// apart (at least one), the re-open 0.45 s after the last.
struct DesktopShortcutSchedule {
  std::vector<double> presses;
  double reopen = 0;
};
DesktopShortcutSchedule desktopShortcutSchedule(int count);

// Mission Control's accessibility tree, as the add-desktop search reads it.
class MissionControlTree {
 public:
  virtual ~MissionControlTree() = default;
  // An element's children; none when they cannot be read.
  virtual std::vector<host::ax::Element> children(const host::ax::Element& element) const = 0;
  virtual std::optional<std::string> identifier(const host::ax::Element& element) const = 0;
  // "AXDisplayID" read as an unsigned 32-bit number.
  virtual std::optional<std::uint32_t> displayID(const host::ax::Element& element) const = 0;
};

// The elements the search collects breadth first from the application element: it stops expanding
// once the list holds more than this many.
inline constexpr std::size_t kMissionControlSearchBound = 4999;

// The add-desktop button ("mc.spaces.add") in the spaces group ("mc.spaces") of the display group
// ("mc.display") whose display number matches; when none matches and there is exactly one display
// group, that one's. Nothing when it is not there.
std::optional<host::ax::Element> findAddDesktopButtonIn(const host::ax::Element& application, std::uint32_t display,
                                                        const MissionControlTree& tree);
// The same over the running Mission Control ("com.apple.WindowManager"). Main thread.
std::optional<host::ax::Element> findAddDesktopButton(std::uint32_t display);

// The first screen whose frame holds the point (framework coordinates), else the main screen (the
// first of the list); nothing without screens.
std::optional<host::ui::Screen> screenContaining(const std::vector<host::ui::Screen>& screens, host::gfx::Point point);
// The screen under the mouse, by the same rule.
std::optional<host::ui::Screen> screenUnderPointer();
// A screen's "NSScreenNumber" as an unsigned 32-bit number; nothing when it has none or it is not a
// number.
std::optional<std::uint32_t> screenNumber(const host::ui::Screen& screen);

}  // namespace velmora

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/gfx/Geometry.h"
#include "main/disks/USBEraseFormat.h"
#include "main/disks/USBEraseSafetyError.h"

namespace velmora {

// The decisions behind the disk popovers, kept apart from the views so they can be tested as tables.

// The new volume's name and format as the erase setup popover accepts them: the name trimmed of
// white space and line breaks, at most 64 user-perceived characters, without "/", ":", any line
// break or a NUL, neither "." nor "..", and a format title that is a `USBEraseFormat` raw value. A
// refusal carries the sentence the popover shows.
SafetyResult<std::pair<std::string, USBEraseFormat>> checkEraseChoice(std::string_view nameText,
                                                                      std::string_view formatTitle);
// A volume's or item's new name as the rename popover accepts it: trimmed, not empty, without "/",
// ":", a line feed (other line breaks pass) or a NUL, neither "." nor "..".
SafetyResult<std::string> checkRenameName(std::string_view text);

// What a volume popover's confirming button hands its caller: whether the launcher stays open, and
// whether the launcher must swallow the right-button release that follows (it is only ever set,
// never cleared, by a confirmation).
struct VolumeActionKeep {
  bool keep = false;
  bool suppressLauncherAdjustMouseUp = false;
  bool operator==(const VolumeActionKeep&) const = default;
};
// The rename and eject wrappers suppress the release only after a right click; the Trash wrapper
// whenever the launcher stays open.
enum class VolumeActionWrapper { nameOrAction, trash };
VolumeActionKeep decideVolumeActionKeep(VolumeActionWrapper wrapper, bool rightClickActionInProgress,
                                        bool keepLauncherOpen);

// The height of a popover whose column (placed 14 points from the top) may outgrow its fixed size:
// the fixed height, or more when the column needs it, with `bottomMargin` below the column.
double popoverHeightFittingColumn(double fixedHeight, double columnHeight, double bottomMargin);
// How many of its `lineCount` lines, each `lineHeight` high, a text keeps so that a popover `height`
// tall with all of them comes within `heightLimit` (0: no limit): all when it fits, at least one.
int linesKeptWithinHeight(double height, double heightLimit, int lineCount, double lineHeight);

// The erase flow's invisible anchor: a 1 x 1 point rectangle whose origin is at the maximum x and the
// middle y of the pressed view's bounds on screen (framework coordinates).
host::gfx::Rect eraseAnchorRect(host::gfx::Rect viewBoundsOnScreen);

// Whether a popover's content, shown at these bounds on screen, grown by `margin` on every side,
// holds the point (minimum edges inside, maximum edges outside).
bool popoverAreaContains(host::gfx::Rect contentOnScreen, double margin, host::gfx::Point point);

// One step of watching the pointer leave a popover, once the shown popover is known: whether it is
// still the one tracked, the bounds of its content on screen (none while it has no content view in a
// window), and the pointer. `entered` is updated in place; `forgetTracked` tells the caller to stop
// tracking it; `left` answers that the pointer has left it after having been inside.
struct PointerExitStep {
  bool left = false;
  bool forgetTracked = false;
  bool operator==(const PointerExitStep&) const = default;
};
PointerExitStep stepPointerExit(bool isTracked, std::optional<host::gfx::Rect> contentOnScreen, host::gfx::Point point,
                                bool& entered);

// What the erase flow's right-button monitor does with an event before it looks for a popover:
// swallow the rest of a gesture whose press it turned into a button press (clearing the flag on the
// release), pass on everything that is not a right-button press, and look further for a right press.
enum class AdjustEventStep { pass, swallow, swallowAndStopSwallowing, lookForButton };
enum class AdjustEventKind { rightDown, rightUp, rightDragged, other };
AdjustEventStep stepAdjustEvent(bool swallowAdjustMouseUp, AdjustEventKind kind);

}  // namespace velmora

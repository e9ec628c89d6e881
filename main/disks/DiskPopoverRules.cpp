/*
 * Holds the decisions of the disk popovers as functions of their arguments: the name checks, the
 * height arithmetic and the steps of pointer and right-button tracking. No state is kept here
 * between calls: the pointer step writes the caller's `entered`, while the button step just tells
 * its caller when to stop swallowing. Both name checks trim first and test the trimmed text, so
 * the name they accept is the one they return.
 */
#include "main/disks/DiskPopoverRules.h"

#include <algorithm>
#include <cmath>

#include "host/coding/Text.h"
#include "host/gfx/Text.h"

namespace velmora {

namespace {

constexpr std::size_t kMaxVolumeNameCharacters = 64;
// Where `pinContentStack` puts a popover's column.
constexpr double kPopoverColumnTop = 14;

bool containsAny(std::string_view text, std::initializer_list<std::string_view> parts) {
  for (const auto part : parts)
    if (text.find(part) != std::string_view::npos) return true;
  return false;
}

// A name the checks above let through that still cannot name a volume or an item: "." and ".."
// name a folder itself and its parent (a volume named so would be mounted at "/Volumes/.."), and a
// NUL ends the name early where the system reads it.
std::optional<USBEraseSafetyError> refusalOfSpecialName(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return USBEraseSafetyError{"The name cannot hold a null character."};
  if (name == "." || name == "..") return USBEraseSafetyError{"The name cannot be \u201c.\u201d or \u201c..\u201d."};
  return std::nullopt;
}

}  // namespace

SafetyResult<std::pair<std::string, USBEraseFormat>> checkEraseChoice(std::string_view nameText,
                                                                      std::string_view formatTitle) {
  auto name = host::coding::trimmingWhitespaceAndNewlines(nameText);
  if (name.empty()) return USBEraseSafetyError{"Enter a name for the new volume."};
  if (host::gfx::countOfCharacters(name) > kMaxVolumeNameCharacters || containsAny(name, {"/", ":"}) ||
      host::coding::containsLineBreak(name))
    return USBEraseSafetyError{"Choose a shorter disk name without / or :"};
  if (auto refusal = refusalOfSpecialName(name)) return *refusal;
  const auto format = usbEraseFormatFromRawValue(formatTitle);
  if (!format) return USBEraseSafetyError{"Choose a format."};
  return std::pair{std::move(name), *format};
}

SafetyResult<std::string> checkRenameName(std::string_view text) {
  auto name = host::coding::trimmingWhitespaceAndNewlines(text);
  if (name.empty()) return USBEraseSafetyError{"Enter a name."};
  if (containsAny(name, {"/", ":", "\n"})) return USBEraseSafetyError{"The name cannot contain / or :"};
  if (auto refusal = refusalOfSpecialName(name)) return *refusal;
  return name;
}

VolumeActionKeep decideVolumeActionKeep(VolumeActionWrapper wrapper, bool rightClickActionInProgress,
                                        bool keepLauncherOpen) {
  const bool keep = rightClickActionInProgress || keepLauncherOpen;
  // With the launcher kept open and no right click, `nameOrAction` gives {true, false} and `trash`
  // gives {true, true}.
  return {keep, wrapper == VolumeActionWrapper::trash ? keep : rightClickActionInProgress};
}

double popoverHeightFittingColumn(double fixedHeight, double columnHeight, double bottomMargin) {
  // With a fixed height of 150, a column of 160 and a margin of 12 the popover becomes 14 + 160 +
  // 12 = 186 high; a column of 100 needs only 126 and leaves it at 150.
  return std::max(fixedHeight, kPopoverColumnTop + columnHeight + bottomMargin);
}

int linesKeptWithinHeight(double height, double heightLimit, int lineCount, double lineHeight) {
  if (heightLimit <= 0 || height <= heightLimit || lineHeight <= 0) return lineCount;
  // For a height of 500, a limit of 440 and lines of 16, 60 / 16 = 3.75 rounds up to 4 dropped
  // lines, so 10 lines become 6. The tiny subtraction keeps a quotient that rounding put just
  // above a whole number from costing another line.
  const auto dropped = static_cast<int>(std::ceil((height - heightLimit) / lineHeight - 1e-9));
  return std::max(1, lineCount - dropped);
}

host::gfx::Rect eraseAnchorRect(host::gfx::Rect viewBoundsOnScreen) {
  return {{viewBoundsOnScreen.maxX(), viewBoundsOnScreen.midY()}, {1, 1}};
}

bool popoverAreaContains(host::gfx::Rect contentOnScreen, double margin, host::gfx::Point point) {
  return contentOnScreen.insetBy(-margin, -margin).contains(point);
}

PointerExitStep stepPointerExit(bool isTracked, std::optional<host::gfx::Rect> contentOnScreen, host::gfx::Point point,
                                bool& entered) {
  // Otherwise a pointer outside the new popover would count as having left it, on the strength of
  // a visit to the previous one.
  if (!isTracked) entered = false;
  // Content without a window decides nothing; for a tracked popover `entered` stays as it was.
  if (!contentOnScreen) return {};
  if (popoverAreaContains(*contentOnScreen, 1, point)) {
    entered = true;
    return {};
  }
  // A popover that opens away from the pointer is not reported as left before the pointer has been
  // in it.
  if (!entered) return {};
  entered = false;
  return {true, true};
}

AdjustEventStep stepAdjustEvent(bool swallowAdjustMouseUp, AdjustEventKind kind) {
  // A new right press is not swallowed even while the flag is set: it falls through to the button
  // search.
  if (swallowAdjustMouseUp) {
    if (kind == AdjustEventKind::rightDragged) return AdjustEventStep::swallow;
    if (kind == AdjustEventKind::rightUp) return AdjustEventStep::swallowAndStopSwallowing;
  }
  return kind == AdjustEventKind::rightDown ? AdjustEventStep::lookForButton : AdjustEventStep::pass;
}

}  // namespace velmora

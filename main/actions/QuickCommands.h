#pragma once

#include <cstdint>
#include <optional>

#include "host/ax/Element.h"
#include "host/events/Event.h"

namespace velmora {

// The virtual key codes (ANSI layout) the quick commands post.
namespace QuickKey {
constexpr std::uint16_t a = 0;
constexpr std::uint16_t z = 6;
constexpr std::uint16_t x = 7;
constexpr std::uint16_t c = 8;
constexpr std::uint16_t v = 9;
constexpr std::uint16_t three = 20;
constexpr std::uint16_t four = 21;
constexpr std::uint16_t n = 45;
constexpr std::uint16_t space = 49;
constexpr std::uint16_t deleteKey = 51;
constexpr std::uint16_t escape = 53;
}  // namespace QuickKey

inline constexpr host::events::EventFlags kNoModifiers = 0;
inline constexpr host::events::EventFlags kCommand = host::events::kFlagCommand;
inline constexpr host::events::EventFlags kShiftCommand = host::events::kFlagShift | host::events::kFlagCommand;
inline constexpr host::events::EventFlags kOptionCommand = host::events::kFlagOption | host::events::kFlagCommand;

// What a Finder Cut files left behind for the paste: whether a cut waits, and the pasteboard's
// change count taken a moment after it (absent until then). Idle is neither.
struct FinderCutState {
  bool pending = false;
  std::optional<std::int64_t> changeCount;
  bool operator==(const FinderCutState&) const = default;
};

// Command-C went to Finder for a cut or a copy: a cut waits for its paste, a copy ends any cut.
FinderCutState finderCutCopySent(bool cut);
// The change count taken after a cut; nothing changes once the cut has ended.
FinderCutState finderCutRecorded(const FinderCutState& state, std::int64_t changeCount);
// Whether a paste now moves what was cut: while a cut waits and, once its count was taken, only
// while the pasteboard has not changed since.
bool finderPasteMoves(const FinderCutState& state, std::int64_t currentChangeCount);
// After a paste's keys: a move, or any paste while a cut waits, ends the cut.
FinderCutState finderPasteSent(const FinderCutState& state, bool moved);

// Whether Paste files may be pressed: nothing is selected and Finder's Paste item reads enabled.
bool pasteFilesEnabled(const std::optional<host::ax::Element>& pasteItem, bool hasSelection);
// Whether Finder's Show or Hide View Options item reads enabled.
bool viewOptionsItemEnabled(const host::ax::Element& item);
// Presses that item when it reads enabled, which shows or hides Finder's view options.
void pressViewOptionsItem(const host::ax::Element& item);

}  // namespace velmora

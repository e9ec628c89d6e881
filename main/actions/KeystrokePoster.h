#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "host/events/Event.h"
#include "host/gfx/Geometry.h"
#include "main/actions/QuickCommands.h"

namespace velmora {

// The one poster of synthetic key strokes (down, then up, at the HID level) and of a plain left click
// at an event point, and the Finder Cut it remembers for the paste. It posts nothing without the tap or
// with the feature gate closed. Main thread only; deferred work holds it weakly.
class KeystrokePoster : public std::enable_shared_from_this<KeystrokePoster> {
 public:
  // Whether the session tap runs, and the feature gate; both belong to the owner, which outlives the
  // poster.
  KeystrokePoster(std::function<bool()> tapRuns, const std::function<bool()>& gate);
  KeystrokePoster(const KeystrokePoster&) = delete;
  KeystrokePoster& operator=(const KeystrokePoster&) = delete;

  void postKeystroke(std::uint16_t keyCode, host::events::EventFlags flags);
  void postPlainLeftClick(host::gfx::Point point);
  // Finder's Cut files and Copy files, both Command-C to the frontmost Finder of `pid`; a cut is
  // remembered with the pasteboard's change count a moment later, for the paste.
  void sendFinderCutCopy(std::int32_t pid, bool cut);
  FinderCutState finderCutState() const { return {finderCutPending, finderCutPasteboardChangeCount}; }
  void storeFinderCutState(const FinderCutState& state);

  // A Cut in Finder waiting for its Paste.
  bool finderCutPending = false;
  std::optional<std::int64_t> finderCutPasteboardChangeCount;

 private:
  bool mayPost() const;

  std::function<bool()> tapRuns_;
  const std::function<bool()>& mayUseFeatures_;
};

}  // namespace velmora

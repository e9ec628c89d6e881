// The key-stroke poster and the Finder Cut it remembers.
#include "main/actions/KeystrokePoster.h"

#include <utility>

#include "host/core/DispatchQueue.h"
#include "host/core/Log.h"
#include "host/events/EventTap.h"
#include "host/system/Pasteboard.h"
#include "host/ui/Beep.h"
#include "host/workspace/Workspace.h"
#include "main/support/KnownApplications.h"

namespace velmora {
namespace {

using host::events::Event;
using host::events::EventSource;
using host::events::EventSourceStateID;
using host::events::EventType;

}  // namespace

// The gate is kept by reference and `tapRuns` by value, so the gate must be a lasting function
// object, not a temporary.
KeystrokePoster::KeystrokePoster(std::function<bool()> tapRuns, const std::function<bool()>& gate)
    : tapRuns_(std::move(tapRuns)), mayUseFeatures_(gate) {}

// Asked again at each post rather than cached; the gate is consulted only when the tap runs.
bool KeystrokePoster::mayPost() const { return tapRuns_() && mayUseFeatures_(); }

void KeystrokePoster::storeFinderCutState(const FinderCutState& state) {
  finderCutPending = state.pending;
  finderCutPasteboardChangeCount = state.changeCount;
}

void KeystrokePoster::postKeystroke(std::uint16_t keyCode, host::events::EventFlags flags) {
  if (!mayPost()) return;
  // Without a source the events are still made, as the platform makes them.
  auto source = EventSource::create(EventSourceStateID::hidSystemState);
  auto down = Event::createKeyboardEvent(source, keyCode, true);
  auto up = Event::createKeyboardEvent(source, keyCode, false);
  for (const auto& event : {down, up}) {
    if (!event) continue;
    // Set on both events, so press and release carry the same modifiers, those the caller asked
    // for.
    event->setFlags(flags);
    host::events::post(host::events::TapLocation::hid, event);
  }
}

void KeystrokePoster::postPlainLeftClick(host::gfx::Point point) {
  if (!mayPost()) return;
  auto source = EventSource::create(EventSourceStateID::hidSystemState);
  if (!source) return;
  auto down = Event::createMouseEvent(source, EventType::leftMouseDown, point, 0);
  auto up = Event::createMouseEvent(source, EventType::leftMouseUp, point, 0);
  // All or nothing: both events must exist before the first is posted, or a press could go out
  // without its release.
  if (!down || !up) return;
  for (const auto& event : {down, up}) {
    // No modifiers and a click state of 1 make this a plain single click.
    event->setFlags(0);
    event->setIntegerValueField(host::events::EventField::mouseEventClickState, 1);
  }
  host::events::post(host::events::TapLocation::hid, down);
  host::events::post(host::events::TapLocation::hid, up);
}

void KeystrokePoster::sendFinderCutCopy(std::int32_t pid, bool cut) {
  if (!mayPost()) return;
  const auto front = host::workspace::frontmostApplication();
  // On this path the remembered cut stays as it was.
  if (!front || front->processIdentifier != pid || front->bundleIdentifier != kFinderBundleID) {
    host::core::Log::write("Velmora Finder Cut/Copy not sent: Finder is not frontmost");
    host::ui::beep();
    return;
  }
  // Finder has no Cut for files: both are Command-C, and the paste decides whether they move.
  postKeystroke(QuickKey::c, kCommand);
  // Stored for a copy too, so the state of an earlier cut is replaced.
  storeFinderCutState(finderCutCopySent(cut));
  if (!cut) return;
  // Finder handles the posted Command-C later, so a change count read now could still be the old
  // one. After 0.08 seconds the count is combined with the state as it is then, not as it was when
  // sent. A poster destroyed meanwhile records nothing.
  host::core::DispatchQueue::main().asyncAfter(0.08, [weakSelf = weak_from_this()] {
    if (auto self = weakSelf.lock())
      self->storeFinderCutState(
          finderCutRecorded(self->finderCutState(), host::system::Pasteboard::general().changeCount()));
  });
}

}  // namespace velmora

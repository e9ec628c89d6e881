/*
 * Keeps the process's event handlers and registered hot keys in one shared state and turns a key
 * press into calls to those handlers. A press is matched on key code and modifiers, and the
 * match's identifier travels as the direct object of an event. Dispatch offers that event to the
 * handlers of its class and kind, and a handler reads the identifier back out of it. The lists are
 * changed without locking here, so callers must keep to the main thread.
 */
#include "host/system/HotKeys.h"

#include <algorithm>
#include <vector>

#include "host/core/ProcessGlobals.h"

namespace host::system {
namespace {

struct Handler {
  EventHandlerRef ref;
  EventHandlerProcPtr proc;
  EventTypeSpec type;
  void* userData;
};

struct Registration {
  EventHotKeyRef ref;
  std::uint32_t keyCode;
  std::uint32_t modifiers;
  EventHotKeyID id;
};

struct HotKeyState {
  std::vector<Handler> handlers;
  std::vector<Registration> registrations;
  // Handlers and hot keys share this counter: installing a handler first gives 1, registering a
  // hot key next gives 2. Starting at 1 keeps 0 free to mean none.
  std::uint64_t nextRef = 1;
};

HotKeyState& state() { return core::ProcessGlobals::state<HotKeyState>(); }

}  // namespace

OSStatus getEventParameterHotKeyID(const Event& event, EventHotKeyID* out) {
  if (!out) return paramErr;
  // The event's type is not looked at, and `out` keeps its old value on failure.
  if (!event.directObject_) return eventParameterNotFoundErr;
  *out = *event.directObject_;
  return noErr;
}

OSStatus installApplicationEventHandler(EventHandlerProcPtr handler, EventTypeSpec type, void* userData,
                                        EventHandlerRef* out) {
  if (!handler || !out) return paramErr;
  auto& s = state();
  *out = s.nextRef++;
  s.handlers.push_back({*out, handler, type, userData});
  return noErr;
}

OSStatus removeEventHandler(EventHandlerRef handler) {
  auto& s = state();
  // An unchanged size means the reference was unknown, so removing the same handler twice gives
  // `paramErr` the second time.
  auto before = s.handlers.size();
  std::erase_if(s.handlers, [&](const Handler& h) { return h.ref == handler; });
  return s.handlers.size() == before ? paramErr : noErr;
}

OSStatus registerEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers, EventHotKeyID id, std::uint32_t,
                             EventHotKeyRef* out) {
  if (!out) return paramErr;
  auto& s = state();
  // Modifiers must be equal, not merely overlap: one key with 0x0100 and with 0x0300 makes two
  // separate hot keys.
  const bool taken = std::any_of(s.registrations.begin(), s.registrations.end(), [&](const Registration& r) {
    return r.keyCode == keyCode && r.modifiers == modifiers;
  });
  // The backend is asked only when this process has not taken the combination itself.
  if (taken || (hotKeyBackend() && hotKeyBackend()->isHotKeyTakenElsewhere(keyCode, modifiers))) {
    *out = 0;
    return eventHotKeyExistsErr;
  }
  *out = s.nextRef++;
  s.registrations.push_back({*out, keyCode, modifiers, id});
  return noErr;
}

OSStatus unregisterEventHotKey(EventHotKeyRef key) {
  auto& s = state();
  auto before = s.registrations.size();
  std::erase_if(s.registrations, [&](const Registration& r) { return r.ref == key; });
  return s.registrations.size() == before ? paramErr : noErr;
}

OSStatus dispatchApplicationEvent(const Event& event) {
  // Copy first: a handler may remove itself or others.
  auto handlers = state().handlers;
  OSStatus status = eventNotHandledErr;
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    if (it->type.eventClass != event.type().eventClass || it->type.eventKind != event.type().eventKind) continue;
    // Any status but `eventNotHandledErr` ends the walk, an error included.
    status = it->proc(nullptr, &event, it->userData);
    if (status != eventNotHandledErr) break;
  }
  return status;
}

bool pressHotKey(std::uint32_t keyCode, std::uint32_t modifiers) {
  const auto& registrations = state().registrations;
  auto it = std::find_if(registrations.begin(), registrations.end(),
                         [&](const Registration& r) { return r.keyCode == keyCode && r.modifiers == modifiers; });
  if (it == registrations.end()) return false;
  // The event holds its own copy of the identifier, so a handler may unregister this hot key. The
  // status is dropped: a registered key counts as pressed even when no handler took it.
  dispatchApplicationEvent(Event({kEventClassKeyboard, kEventHotKeyPressed}, it->id));
  return true;
}

const HotKeyBackend* hotKeyBackend() { return core::ProcessGlobals::backends().hotKeys; }

}  // namespace host::system

#pragma once

#include <cstdint>
#include <optional>

namespace host::system {

using OSStatus = std::int32_t;
constexpr OSStatus noErr = 0;
constexpr OSStatus paramErr = -50;
constexpr OSStatus eventParameterNotFoundErr = -9870;
constexpr OSStatus eventNotHandledErr = -9874;
constexpr OSStatus eventHotKeyExistsErr = -9878;

constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

constexpr std::uint32_t kEventClassKeyboard = fourCharCode("keyb");
constexpr std::uint32_t kEventHotKeyPressed = 5;

// Modifier bits of hot keys (not those of mouse and key events).
constexpr std::uint32_t cmdKey = 0x0100;
constexpr std::uint32_t shiftKey = 0x0200;
constexpr std::uint32_t optionKey = 0x0800;
constexpr std::uint32_t controlKey = 0x1000;

struct EventTypeSpec {
  std::uint32_t eventClass;
  std::uint32_t eventKind;
};

struct EventHotKeyID {
  std::uint32_t signature;
  std::uint32_t id;
  bool operator==(const EventHotKeyID&) const = default;
};

// An application event. A hot-key event carries the pressed key's identifier as its direct-object
// parameter; that parameter may be missing.
class Event {
 public:
  Event(EventTypeSpec type, std::optional<EventHotKeyID> directObject) : type_(type), directObject_(directObject) {}
  EventTypeSpec type() const { return type_; }

 private:
  friend OSStatus getEventParameterHotKeyID(const Event&, EventHotKeyID*);
  EventTypeSpec type_;
  std::optional<EventHotKeyID> directObject_;
};

// Reads the direct-object parameter as a hot-key identifier: noErr, or eventParameterNotFoundErr
// when the event has none.
OSStatus getEventParameterHotKeyID(const Event& event, EventHotKeyID* out);

struct OpaqueEventHandlerCallRef;
using EventHandlerCallRef = OpaqueEventHandlerCallRef*;
using EventHandlerProcPtr = OSStatus (*)(EventHandlerCallRef, const Event*, void* userData);

// References handed out by installing a handler and registering a hot key; 0 is none.
using EventHandlerRef = std::uint64_t;
using EventHotKeyRef = std::uint64_t;

// Installs a handler for one event type on the application event target. Main thread.
OSStatus installApplicationEventHandler(EventHandlerProcPtr handler, EventTypeSpec type, void* userData,
                                        EventHandlerRef* out);
OSStatus removeEventHandler(EventHandlerRef handler);

// Registers a system-wide hot key on the application event target. eventHotKeyExistsErr when the
// combination is already taken (by this process or another). Main thread.
OSStatus registerEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers, EventHotKeyID id, std::uint32_t options,
                             EventHotKeyRef* out);
OSStatus unregisterEventHotKey(EventHotKeyRef key);

// Delivers an event to the application's handlers for its type, newest first, until one handles
// it. Returns the last status (eventNotHandledErr when none handled it).
OSStatus dispatchApplicationEvent(const Event& event);

// The user pressed a key combination: when it is a registered hot key, its hot-key-pressed event
// is dispatched. Returns whether it was a registered hot key.
bool pressHotKey(std::uint32_t keyCode, std::uint32_t modifiers);

// What the desktop behind the host says about hot keys that other processes hold.
class HotKeyBackend {
 public:
  virtual ~HotKeyBackend() = default;
  virtual bool isHotKeyTakenElsewhere(std::uint32_t keyCode, std::uint32_t modifiers) const = 0;
};
// The backend installed now (`core::ProcessGlobals`); null when none is.
const HotKeyBackend* hotKeyBackend();

}  // namespace host::system

#pragma once

#include <optional>

#include "host/system/HotKeys.h"

namespace velmora {

// The Control+Option+Command+Q hot key that always ends the program.
inline constexpr std::uint32_t kEmergencyQuitKeyCode = 12;  // Q
inline constexpr std::uint32_t kEmergencyQuitModifiers =
    host::system::cmdKey | host::system::optionKey | host::system::controlKey;
inline constexpr host::system::EventHotKeyID kEmergencyQuitHotKeyID{host::system::fourCharCode("VLMQ"), 1};

class VelmoraEmergencyQuitHotkey {
 public:
  std::optional<host::system::EventHotKeyRef> registeredKey;
  std::optional<host::system::EventHandlerRef> handler;
};

// Ends the program on a later main-queue turn when the event is the emergency-quit hot key;
// otherwise reports the event as not handled so that it travels on.
host::system::OSStatus handleEmergencyQuitHotKey(const host::system::Event& event);

// The plain function installed for the hot-key-pressed event.
host::system::OSStatus emergencyQuitEventHandler(host::system::EventHandlerCallRef, const host::system::Event* event,
                                                 void* userData);

}  // namespace velmora

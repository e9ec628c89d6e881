/*
 * Turns one particular hot-key press into a queued request to terminate: the installed handler
 * screens out a null event, then the function it calls checks the key's identifier.
 */
#include "main/interception/EmergencyQuit.h"

#include "host/core/DispatchQueue.h"
#include "host/ui/Application.h"

namespace velmora {

host::system::OSStatus handleEmergencyQuitHotKey(const host::system::Event& event) {
  host::system::EventHotKeyID id{};
  // The read is tested first, so the comparison only sees an identifier that was filled in.
  if (host::system::getEventParameterHotKeyID(event, &id) != host::system::noErr || !(id == kEmergencyQuitHotKeyID))
    return host::system::eventNotHandledErr;
  // Terminate on a later turn, so the handler has returned before the application goes.
  host::core::DispatchQueue::main().async([] { host::ui::Application::shared().terminate(); });
  return host::system::noErr;
}

host::system::OSStatus emergencyQuitEventHandler(host::system::EventHandlerCallRef, const host::system::Event* event,
                                                 void*) {
  if (!event) return host::system::eventNotHandledErr;
  return handleEmergencyQuitHotKey(*event);
}

}  // namespace velmora

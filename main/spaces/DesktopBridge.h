#pragma once

#include <cstdint>

#include "host/ax/Element.h"

// The desktop (Spaces) bridge to the window server's private interfaces, opened at run time: which
// desktop is active, what lies left and right of it, moving a window to another desktop, and opening
// Mission Control. Plain functions that answer a code, never throw, log or show anything. A
// direction is 1 (the next space, to the right) or -1 (the previous one). Main thread only.

// Moves the window to the nearest desktop in the direction on its display, passing over full-screen
// spaces, and checks that it went there.
//   n >= 1  the window moved; the target lies n positions away
//   0       no desktop lies that way (also when its space is on no display, or the target reads 0)
//   -1      no window, or the direction is neither 1 nor -1
//   -2      SkyLight did not open
//   -3      SLSMainConnectionID, SLSCopySpacesForWindows, SLSCopyManagedDisplaySpaces or
//           _AXUIElementGetWindow is missing
//   -4      the window's number could not be read, or is 0
//   -5      the window's spaces could not be read, or there are none
//   -6      the managed display spaces could not be read
//   -7      the move operation's class is missing
//   -8      the move operation could not be made
//   -9      the move did not take effect: the window is still on its space afterwards (a failed
//           second reading of its spaces answers n)
std::int32_t VLMMoveAXWindowToAdjacentSpace(const host::ax::Element* window, std::int32_t direction);

// Whether an ordinary desktop lies in the direction from the active space, passing over full-screen
// spaces: 1 yes; 0 no, or the active space is on no display; -1 a bad direction; -2 SkyLight did not
// open; -3 SLSMainConnectionID, SLSGetActiveSpace or SLSCopyManagedDisplaySpaces is missing; -4 no
// active space; -5 the managed display spaces could not be read.
std::int32_t VLMCurrentSpaceHasAdjacentDesktop(std::int32_t direction);

// Whether any space at all is the active space's immediate neighbour in the direction. Codes as
// VLMCurrentSpaceHasAdjacentDesktop; an active space that no display lists falls back to the first
// display's current space that its display lists.
std::int32_t VLMCurrentSpaceHasAdjacentSpace(std::int32_t direction);

// Asks the Dock to open Mission Control: 1 the request went out (nothing confirms it opened); -1
// HIServices did not open; -2 CoreDockSendNotification is missing.
std::int32_t VLMOpenMissionControl();

// The number of the current desktop of the main display: n >= 1 for its n-th desktop from the left;
// 0 when the current space is not an ordinary desktop; -1 for any failure.
std::int32_t VLMCurrentDesktopIndex();

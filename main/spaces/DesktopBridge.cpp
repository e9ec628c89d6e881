/*
 * Moves a window to a neighbouring desktop, tells whether the current space has a neighbour,
 * numbers the current desktop and opens Mission Control, all through private system entry points
 * found at run time. Each exported function opens its library, looks up what it needs and returns
 * a negative code when a step fails, so no missing symbol is ever called. Space lists are fetched
 * anew on each call, and the choice of neighbour is left to the velmora helpers. Only the two
 * library handles are kept between calls.
 */
#include "main/spaces/DesktopBridge.h"

#include <algorithm>
#include <optional>
#include <string>

#include "host/core/ProcessGlobals.h"
#include "host/windows/PrivateInterfaces.h"
#include "main/spaces/DisplaySpaces.h"

namespace {

namespace windows = host::windows;
using host::defaults::List;

// The two libraries, each kept once it opened; a failed open leaves its handle empty, so the next
// call tries again. Entry points are looked up afresh at every call, as the interfaces may change.
struct BridgeLibraries {
  windows::Library skyLight;
  windows::Library hiServices;
};

constexpr int kOpenMode = windows::kLoadNow | windows::kLoadLocal;
constexpr std::int32_t kAllSpacesMask = 7;

const windows::Library& cachedLibrary(windows::Library& handle, const char* path) {
  if (!handle) handle = windows::openLibrary(path, kOpenMode);
  return handle;
}

const windows::Library& skyLight() {
  return cachedLibrary(host::core::ProcessGlobals::state<BridgeLibraries>().skyLight, windows::kSkyLightPath);
}

const windows::Library& hiServices() {
  return cachedLibrary(host::core::ProcessGlobals::state<BridgeLibraries>().hiServices, windows::kHIServicesPath);
}

bool validDirection(std::int32_t direction) { return direction == 1 || direction == -1; }

// The first space a window is on, as the window server lists it; nothing when it lists none.
std::optional<std::uint64_t> firstSpace(const std::optional<List>& spaces) {
  if (!spaces || spaces->empty()) return std::nullopt;
  const auto& first = spaces->front();
  if (const auto* i = first.asInteger()) return static_cast<std::uint64_t>(*i);
  // The bounds keep the cast defined: 1.8e19 lies just below 2^64 (about 1.845e19), and a negative
  // value or NaN fails the comparisons.
  if (const auto* r = first.asReal(); r && *r >= 0 && *r < 1.8e19) return static_cast<std::uint64_t>(*r);
  // An entry of an unusable kind gives 0, not nothing, so callers can still tell it from an empty
  // list.
  return 0;
}

// The facts both adjacency questions read, or the failure code.
struct ActiveSpaceFacts {
  std::uint64_t activeSpace = 0;
  List displays;
};
// Returns 0 once facts is filled, or a code from -1 to -5 for the first step that failed. After -5
// activeSpace is already set but displays is still empty, so facts should be used only on 0.
std::int32_t readActiveSpaceFacts(std::int32_t direction, ActiveSpaceFacts& facts) {
  if (!validDirection(direction)) return -1;
  const auto& library = skyLight();
  if (!library) return -2;
  auto connection = windows::lookUp<windows::MainConnectionIDFunction>(library, "SLSMainConnectionID");
  auto activeSpace = windows::lookUp<windows::GetActiveSpaceFunction>(library, "SLSGetActiveSpace");
  auto copyDisplays =
      windows::lookUp<windows::CopyManagedDisplaySpacesFunction>(library, "SLSCopyManagedDisplaySpaces");
  if (!connection || !activeSpace || !copyDisplays) return -3;
  const auto cid = (*connection)();
  facts.activeSpace = (*activeSpace)(cid);
  if (facts.activeSpace == 0) return -4;
  auto displays = (*copyDisplays)(cid);
  if (!displays) return -5;
  facts.displays = std::move(*displays);
  return 0;
}

}  // namespace

// Returns a positive number after a move, 0 when there is no desktop that way, or a code from -1
// to -9 for the step that failed. Codes down to -8 are returned before the operation is performed,
// so the window has not been touched; -9 comes after an attempt.
std::int32_t VLMMoveAXWindowToAdjacentSpace(const host::ax::Element* window, std::int32_t direction) {
  if (!window || !*window || !validDirection(direction)) return -1;
  const auto& library = skyLight();
  if (!library) return -2;
  auto connection = windows::lookUp<windows::MainConnectionIDFunction>(library, "SLSMainConnectionID");
  auto spacesForWindows = windows::lookUp<windows::CopySpacesForWindowsFunction>(library, "SLSCopySpacesForWindows");
  auto copyDisplays =
      windows::lookUp<windows::CopyManagedDisplaySpacesFunction>(library, "SLSCopyManagedDisplaySpaces");
  // Searched for in the default namespace, among what the process has already loaded, and not
  // through the SkyLight handle.
  auto getWindow = windows::lookUp<windows::AXUIElementGetWindowFunction>(windows::Library::defaultNamespace(),
                                                                          "_AXUIElementGetWindow");
  if (!connection || !spacesForWindows || !copyDisplays || !getWindow) return -3;

  std::uint32_t windowNumber = 0;
  // A window number of 0 counts as failure even when the call itself reports success.
  if ((*getWindow)(*window, &windowNumber) != host::ax::Error::success || windowNumber == 0) return -4;
  const auto cid = (*connection)();
  const List windowList{static_cast<std::int64_t>(windowNumber)};
  const auto space = firstSpace((*spacesForWindows)(cid, kAllSpacesMask, windowList));
  if (!space) return -5;
  const auto displays = (*copyDisplays)(cid);
  if (!displays) return -6;
  const auto target = velmora::nearestDesktop(*displays, *space, direction);
  // Having nowhere to go is an ordinary answer, not an error, so it gets 0 and no negative code.
  if (!target || target->identifier == 0) return 0;

  const auto moveClass = windows::classFromString("SLSBridgedMoveWindowsToManagedSpaceOperation");
  if (!moveClass) return -7;
  auto operation = moveClass->allocInitWithWindowsSpaceID(windowList, target->identifier);
  if (!operation) return -8;
  operation->performWithWMBridgeDelegate();
  operation.reset();
  // The operation reports nothing: a window still on its space did not move.
  if (const auto after = firstSpace((*spacesForWindows)(cid, kAllSpacesMask, windowList)); after && *after == *space)
    return -9;
  // 0 already means that there was no desktop to move to, so a completed move reports at least 1:
  // positions of 0 becomes 1, while 2 stays 2.
  return std::max(target->positions, 1);
}

std::int32_t VLMCurrentSpaceHasAdjacentDesktop(std::int32_t direction) {
  ActiveSpaceFacts facts;
  // Any non-zero result is a failure code and is passed on unchanged. Callers must compare the
  // answer with 1, since a code such as -3 would also test as true.
  if (const auto failure = readActiveSpaceFacts(direction, facts)) return failure;
  return velmora::nearestDesktop(facts.displays, facts.activeSpace, direction) ? 1 : 0;
}

std::int32_t VLMCurrentSpaceHasAdjacentSpace(std::int32_t direction) {
  ActiveSpaceFacts facts;
  if (const auto failure = readActiveSpaceFacts(direction, facts)) return failure;
  return velmora::hasImmediateNeighbour(facts.displays, facts.activeSpace, direction) ? 1 : 0;
}

std::int32_t VLMOpenMissionControl() {
  const auto& library = hiServices();
  if (!library) return -1;
  auto send = windows::lookUp<windows::CoreDockSendNotificationFunction>(library, "CoreDockSendNotification");
  if (!send) return -2;
  (*send)("com.apple.expose.awake", 0);
  // Says only that the notification was sent; nothing here confirms that Mission Control appeared.
  return 1;
}

// Unlike the functions above, this one gives -1 for a missing library, a missing entry point and a
// missing display list alike, so the code does not tell which step failed.
std::int32_t VLMCurrentDesktopIndex() {
  const auto& library = skyLight();
  if (!library) return -1;
  auto connection = windows::lookUp<windows::MainConnectionIDFunction>(library, "SLSMainConnectionID");
  auto copyDisplays =
      windows::lookUp<windows::CopyManagedDisplaySpacesFunction>(library, "SLSCopyManagedDisplaySpaces");
  if (!connection || !copyDisplays) return -1;
  const auto displays = (*copyDisplays)((*connection)());
  if (!displays) return -1;
  return velmora::mainDisplayDesktopNumber(*displays);
}

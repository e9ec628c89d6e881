#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "host/ax/Element.h"
#include "host/ax/Value.h"
#include "host/defaults/Value.h"

// The window server's private interfaces, as a run-time library stand-in: nothing of them is linked
// at build time. A library is opened by its path, each entry point is looked up by name (it may be
// missing on its own), and a class is looked up by name. What the entry points answer comes from the
// desktop behind the host. Main thread.
namespace host::windows {

// The libraries that open; any other path fails.
inline constexpr const char* kSkyLightPath = "/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight";
inline constexpr const char* kHIServicesPath =
    "/System/Library/Frameworks/ApplicationServices.framework/Versions/A/Frameworks/HIServices.framework/Versions/A/"
    "HIServices";

// The loader's modes, numbered as the platform numbers them.
inline constexpr int kLoadLazy = 1;
inline constexpr int kLoadNow = 2;
inline constexpr int kLoadLocal = 4;
inline constexpr int kLoadGlobal = 8;

// The call forms of the entry points.
//
// SLSMainConnectionID: this process's connection to the window server.
using MainConnectionIDFunction = std::function<std::int32_t()>;
// SLSGetActiveSpace(connection): the active space's identifier (the current space of the display
// under the pointer); 0 for a connection that is not this process's.
using GetActiveSpaceFunction = std::function<std::uint64_t(std::int32_t connection)>;
// SLSCopyManagedDisplaySpaces(connection): one dictionary per display, in screen order:
//   "Display Identifier": text, "Main" for the main display, "Display N" for the others;
//   "Current Space": a dictionary with "id64" (integer) and "type" (integer);
//   "Spaces": the display's spaces from left to right, each a dictionary with "id64" (integer) and
//   "type" (integer: 0 for a desktop, 4 for a full-screen space).
// Identifiers are integers as host/defaults types them (read them as unsigned 64-bit). Nothing for a
// connection that is not this process's.
using CopyManagedDisplaySpacesFunction = std::function<std::optional<defaults::List>(std::int32_t connection)>;
// SLSCopySpacesForWindows(connection, mask, window numbers): the identifiers of the spaces the listed
// windows are on (integers), in the order of the windows. Mask 7 asks for every space a window is on,
// and is the only mask answered. An unknown window adds nothing, so the answer may be an empty list.
// Nothing for a connection that is not this process's, another mask, or a list that holds no number.
using CopySpacesForWindowsFunction = std::function<std::optional<defaults::List>(
    std::int32_t connection, std::int32_t mask, const defaults::List& windowNumbers)>;
// _AXUIElementGetWindow(element, &windowNumber): the window-server number of the window an
// accessibility element is or lies in. ax::Error::success, with the number written; otherwise an
// error (illegalArgument for a null element or pointer, invalidUIElement for an element that is gone,
// failure for one that lies in no window), with nothing written.
using AXUIElementGetWindowFunction = std::function<ax::Error(const ax::Element& element, std::uint32_t* windowNumber)>;
// CoreDockSendNotification(name, argument): sends the Dock a notification; "com.apple.expose.awake"
// with 0 opens Mission Control (after its own delay). Other names are ignored. Nothing confirms it.
using CoreDockSendNotificationFunction = std::function<void(const std::string& name, std::int32_t argument)>;

// An entry point as a lookup finds it: one of the call forms above.
using EntryPoint =
    std::variant<MainConnectionIDFunction, GetActiveSpaceFunction, CopyManagedDisplaySpacesFunction,
                 CopySpacesForWindowsFunction, AXUIElementGetWindowFunction, CoreDockSendNotificationFunction>;

// A library handle. An empty handle is what a failed open gives.
class Library {
 public:
  Library() = default;
  // The process's default symbol namespace (the loader's RTLD_DEFAULT): what every program links,
  // which holds HIServices' entry points (_AXUIElementGetWindow, CoreDockSendNotification) but not
  // SkyLight's, which are opened locally.
  static Library defaultNamespace();

  explicit operator bool() const { return open_; }
  // The path it was opened from; empty for the default namespace and for an empty handle.
  const std::string& path() const { return path_; }

 private:
  friend Library openLibrary(std::string_view path, int mode);
  Library(std::string path, bool open) : path_(std::move(path)), open_(open) {}
  std::string path_;
  bool open_ = false;
};

// Opens a library by its path (dlopen). The two paths above open unless the desktop has made that
// library missing; every other path fails. An empty handle on failure; opening again tries again.
Library openLibrary(std::string_view path, int mode);

// Looks an entry point up by name in an open library (dlsym), afresh at every call. Nothing for an
// empty handle, a name the library does not export, or an entry point the desktop has made missing
// (also in a library opened before it was made missing). SkyLight exports SLSMainConnectionID,
// SLSGetActiveSpace, SLSCopyManagedDisplaySpaces and SLSCopySpacesForWindows; HIServices (and so
// the default namespace) exports _AXUIElementGetWindow and CoreDockSendNotification.
std::optional<EntryPoint> lookUpEntryPoint(const Library& library, std::string_view name);

// The entry point of that name when it has the call form F, as a cast of the looked-up address
// gives it; nothing when it is missing or has another form.
template <typename F>
std::optional<F> lookUp(const Library& library, std::string_view name) {
  auto entry = lookUpEntryPoint(library, name);
  if (!entry) return std::nullopt;
  if (auto* function = std::get_if<F>(&*entry)) return *function;
  return std::nullopt;
}

// An object of a class found at run time: the window server's bridged move operation.
class MoveOperation {
 public:
  virtual ~MoveOperation() = default;
  // performWithWMBridgeDelegate: moves the windows to the space at once. It reports nothing (the
  // desktop may make it do nothing, as a fault).
  virtual void performWithWMBridgeDelegate() = 0;
};

// A class looked up by name (NSClassFromString).
class RuntimeClass {
 public:
  const std::string& name() const { return name_; }
  // alloc, then initWithWindows:spaceID: with a list of window numbers (integers) and the target
  // space's identifier. No object when the class does not answer that initialiser, the list is empty
  // or holds anything but numbers, or the space identifier is 0.
  std::shared_ptr<MoveOperation> allocInitWithWindowsSpaceID(const defaults::List& windowNumbers,
                                                             std::uint64_t spaceID) const;

 private:
  friend std::optional<RuntimeClass> classFromString(std::string_view name);
  explicit RuntimeClass(std::string name) : name_(std::move(name)) {}
  std::string name_;
};

// The class of that name: "SLSBridgedMoveWindowsToManagedSpaceOperation", unless the desktop has
// made it missing. Nothing for any other name.
std::optional<RuntimeClass> classFromString(std::string_view name);

}  // namespace host::windows

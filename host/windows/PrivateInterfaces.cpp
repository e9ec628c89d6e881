/*
 * Answers lookups of private libraries, their entry points and one class by name, and turns calls
 * on what was found into calls on the installed backend. A caller opens a library, looks an entry
 * point up in it and calls the function in the result; a move goes from class to object to
 * perform. The backend is not kept anywhere: it is fetched again at each lookup and each call, so
 * a function obtained earlier follows whichever backend is installed when it runs. The space
 * queries also need the connection number that the backend reports as its own.
 */
#include "host/windows/PrivateInterfaces.h"

#include <utility>

#include "host/windows/Backend.h"

namespace host::windows {
namespace {

constexpr const char* kSkyLight = "SkyLight";
constexpr const char* kHIServices = "HIServices";
constexpr const char* kMoveOperationClass = "SLSBridgedMoveWindowsToManagedSpaceOperation";
constexpr std::int32_t kAllSpacesMask = 7;

// The library a path names, by the name the desktop's faults use; none for any other path.
const char* libraryName(std::string_view path) {
  if (path == kSkyLightPath) return kSkyLight;
  if (path == kHIServicesPath) return kHIServices;
  return nullptr;
}

// With no backend every name counts as missing, so opening and looking up both fail.
bool missing(std::string_view name) {
  auto* b = backend();
  return !b || b->isPrivateInterfaceMissing(name);
}

// Window numbers from a list of numbers; nothing when it holds anything else.
std::optional<std::vector<std::uint32_t>> windowNumbers(const defaults::List& list) {
  // One value that is not a number discards the whole list. A real loses its fraction and both
  // kinds keep only their low 32 bits: 42.9 gives 42, and the integer 4294967297 gives 1.
  std::vector<std::uint32_t> numbers;
  for (const auto& value : list) {
    if (auto i = value.asInteger())
      numbers.push_back(static_cast<std::uint32_t>(*i));
    else if (auto r = value.asReal())
      numbers.push_back(static_cast<std::uint32_t>(static_cast<std::int64_t>(*r)));
    else
      return std::nullopt;
  }
  return numbers;
}

// True also means that a backend is installed, which is why the callers below use `backend()`
// without a null check of their own.
bool isOwnConnection(std::int32_t connection) {
  auto* b = backend();
  return b && connection == b->connectionID();
}

std::optional<EntryPoint> skyLightEntry(std::string_view name) {
  if (name == "SLSMainConnectionID")
    return EntryPoint(MainConnectionIDFunction([]() -> std::int32_t {
      auto* b = backend();
      return b ? b->connectionID() : 0;
    }));
  if (name == "SLSGetActiveSpace")
    return EntryPoint(GetActiveSpaceFunction([](std::int32_t connection) -> std::uint64_t {
      return isOwnConnection(connection) ? backend()->activeSpace() : 0;
    }));
  if (name == "SLSCopyManagedDisplaySpaces")
    return EntryPoint(CopyManagedDisplaySpacesFunction([](std::int32_t connection) -> std::optional<defaults::List> {
      if (!isOwnConnection(connection)) return std::nullopt;
      return backend()->managedDisplaySpaces();
    }));
  if (name == "SLSCopySpacesForWindows")
    return EntryPoint(CopySpacesForWindowsFunction(
        [](std::int32_t connection, std::int32_t mask, const defaults::List& list) -> std::optional<defaults::List> {
          if (!isOwnConnection(connection) || mask != kAllSpacesMask) return std::nullopt;
          auto numbers = windowNumbers(list);
          // An empty request gives nothing, whereas a request whose windows are all unknown gives
          // an empty list.
          if (!numbers || numbers->empty()) return std::nullopt;
          defaults::List spaces;
          // The cast to signed keeps the bits, so reading the integer back as unsigned 64-bit
          // restores the identifier.
          for (auto space : backend()->spacesOfWindows(*numbers)) spaces.emplace_back(static_cast<std::int64_t>(space));
          return spaces;
        }));
  return std::nullopt;
}

std::optional<EntryPoint> hiServicesEntry(std::string_view name) {
  if (name == "_AXUIElementGetWindow")
    return EntryPoint(AXUIElementGetWindowFunction([](const ax::Element& element, std::uint32_t* number) {
      if (!element || !number) return ax::Error::illegalArgument;
      auto* b = backend();
      if (!b) return ax::Error::failure;
      // The backend writes to a local, so the caller's number stays untouched on an error even if
      // the backend has stored something.
      std::uint32_t found = 0;
      const auto error = b->windowNumberOfElement(element, found);
      if (error == ax::Error::success) *number = found;
      return error;
    }));
  if (name == "CoreDockSendNotification")
    return EntryPoint(CoreDockSendNotificationFunction([](const std::string& notification, std::int32_t argument) {
      if (auto* b = backend()) b->dockNotification(notification, argument);
    }));
  return std::nullopt;
}

// Owns its copy of the window numbers and looks for the backend only when performed; with none
// installed by then, the move does nothing.
class BridgedMoveOperation final : public MoveOperation {
 public:
  BridgedMoveOperation(std::vector<std::uint32_t> windows, std::uint64_t space)
      : windows_(std::move(windows)), space_(space) {}
  void performWithWMBridgeDelegate() override {
    if (auto* b = backend()) b->moveWindowsToSpace(windows_, space_);
  }

 private:
  std::vector<std::uint32_t> windows_;
  std::uint64_t space_;
};

}  // namespace

Library Library::defaultNamespace() { return Library("", true); }

Library openLibrary(std::string_view path, int) {
  // The path must match exactly, and the mode plays no part. The handle keeps the path because
  // lookups identify the library by it.
  const char* name = libraryName(path);
  if (!name || missing(name)) return {};
  return Library(std::string(path), true);
}

std::optional<EntryPoint> lookUpEntryPoint(const Library& library, std::string_view name) {
  // A closed handle has to be turned away first: its path is empty too, and the next line would
  // take it for the default namespace.
  if (!library || missing(name)) return std::nullopt;
  if (library.path().empty()) return hiServicesEntry(name);
  // A library made missing after it was opened answers nothing more.
  const char* libraryMissing = libraryName(library.path());
  if (!libraryMissing || missing(libraryMissing)) return std::nullopt;
  return library.path() == kSkyLightPath ? skyLightEntry(name) : hiServicesEntry(name);
}

std::shared_ptr<MoveOperation> RuntimeClass::allocInitWithWindowsSpaceID(const defaults::List& list,
                                                                         std::uint64_t spaceID) const {
  if (name_ != kMoveOperationClass || spaceID == 0) return nullptr;
  auto numbers = windowNumbers(list);
  if (!numbers || numbers->empty()) return nullptr;
  return std::make_shared<BridgedMoveOperation>(std::move(*numbers), spaceID);
}

std::optional<RuntimeClass> classFromString(std::string_view name) {
  if (name != kMoveOperationClass || missing(name)) return std::nullopt;
  return RuntimeClass(std::string(name));
}

}  // namespace host::windows

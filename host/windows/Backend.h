#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ax/Element.h"
#include "host/ax/Value.h"
#include "host/defaults/Value.h"

namespace host::windows {

// What the desktop behind the host answers for the window server: its window list, and what the
// private interfaces (PrivateInterfaces.h) carry out. Main thread, but for the window list.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::optional<std::vector<defaults::Dictionary>> windowList(std::uint32_t options) = 0;

  // The private interfaces. A desktop without them has every library, entry point and class
  // missing, so the program sees what a system without them gives.
  //
  // Whether the desktop has made a private library ("SkyLight", "HIServices"), an entry point or a
  // class, by its name, missing.
  virtual bool isPrivateInterfaceMissing(std::string_view) const { return true; }
  // The program's connection to the window server.
  virtual std::int32_t connectionID() const { return 0; }
  // The current space of the display under the pointer; 0 for none.
  virtual std::uint64_t activeSpace() const { return 0; }
  // The displays and their spaces, in the form SLSCopyManagedDisplaySpaces gives.
  virtual defaults::List managedDisplaySpaces() const { return {}; }
  // The space of each window known by that number, in order; unknown windows add nothing.
  virtual std::vector<std::uint64_t> spacesOfWindows(const std::vector<std::uint32_t>&) const { return {}; }
  // The number of the window an accessibility element is or lies in.
  virtual ax::Error windowNumberOfElement(const ax::Element&, std::uint32_t&) const { return ax::Error::failure; }
  // Puts the windows on the space at once (unless the desktop makes the move do nothing).
  virtual void moveWindowsToSpace(const std::vector<std::uint32_t>&, std::uint64_t) {}
  virtual void dockNotification(const std::string&, std::int32_t) {}
};

// The backend installed now (`core::ProcessGlobals`); null when none is.
Backend* backend();

}  // namespace host::windows

#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "main/actions/KeystrokePoster.h"
#include "main/interception/PointerTap.h"
#include "main/menu/MenuSession.h"
#include "main/settings/PointerMenuSettings.h"
#include "main/spaces/DesktopSwitcher.h"

namespace velmora {

// The one central controller: it owns the copies of the pointer and menu settings and the feature
// gate, and the objects that do the work: the pointer tap (`tap`), which reaches the open menu only
// through `TapMenu`; the open menu's session (`menu`), which reaches the tap only through `MenuTap`;
// the key-stroke poster (`poster`); and desktop switching (`desktops`). Created once at start-up; main thread only.
class VelmoraController : public std::enable_shared_from_this<VelmoraController> {
 public:
  VelmoraController();
  ~VelmoraController();
  VelmoraController(const VelmoraController&) = delete;
  VelmoraController& operator=(const VelmoraController&) = delete;

  // Copies of the pointer and menu settings, which the tap and the menu read. The tap's switches
  // follow the standard domain from the controller's making on.
  PointerMenuSettings settings;
  // The feature gate; asked before any pointer work.
  std::function<bool()> mayUseFeatures = [] { return false; };
  // The open menu's session.
  std::shared_ptr<MenuSession> menu;

 private:
  // The standard domain's change notice, which keeps the tap's switches in `settings`.
  std::uint64_t settingsObserver_ = 0;

 public:
  // The session event tap and what it keeps; the key-stroke poster, which posts only while the tap
  // runs; and desktop switching, which posts through the poster and re-opens the menu.
  std::shared_ptr<PointerTap> tap;
  std::shared_ptr<KeystrokePoster> poster;
  std::shared_ptr<DesktopSwitcher> desktops;
};

}  // namespace velmora

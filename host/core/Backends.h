#pragma once

namespace host::ax {
class Backend;
}
namespace host::events {
class Backend;
}
namespace host::fs {
class ListingBackend;
class VolumesBackend;
}  // namespace host::fs
namespace host::net {
class TrustBackend;
}
namespace host::process {
class Backend;
}
namespace host::system {
class HotKeyBackend;
class LoginItemBackend;
class PasteboardBackend;
class UpdaterBackend;
}  // namespace host::system
namespace host::ui {
class Backend;
}
namespace host::windows {
class Backend;
}
namespace host::workspace {
class Backend;
class VolumeBackend;
}  // namespace host::workspace

namespace host::core {

// What answers for each facility: the desktop behind the host. A facility without one answers as
// the platform does when a call fails. A desktop installs the whole table at once and takes it out
// again (`ProcessGlobals`); each facility reads its own entry through its `backend()`.
struct Backends {
  ax::Backend* accessibility = nullptr;
  events::Backend* events = nullptr;
  const system::HotKeyBackend* hotKeys = nullptr;
  system::PasteboardBackend* pasteboard = nullptr;
  system::LoginItemBackend* loginItems = nullptr;
  system::UpdaterBackend* updates = nullptr;
  const net::TrustBackend* trust = nullptr;
  process::Backend* process = nullptr;
  fs::VolumesBackend* volumes = nullptr;
  fs::ListingBackend* listings = nullptr;
  ui::Backend* ui = nullptr;
  windows::Backend* windows = nullptr;
  workspace::Backend* workspace = nullptr;
  workspace::VolumeBackend* workspaceVolumes = nullptr;

  bool operator==(const Backends&) const = default;
};

}  // namespace host::core

// The About alert, the Full Disk Access explanation and the System Settings panes.
#include <string>

#include "host/ui/Alert.h"
#include "host/ui/Application.h"
#include "host/workspace/Bundle.h"
#include "host/workspace/Workspace.h"
#include "main/app/AppDelegate.h"

namespace velmora {

namespace {

constexpr const char* kFullDiskAccessPane =
    "x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?Privacy_AllFiles";
constexpr const char* kOlderFullDiskAccessPane =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";
constexpr const char* kAccessibilityPane =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

// False when the text does not parse as a URL or the system does not open it, which lets a caller
// try another address.
bool openAddress(const char* address) {
  auto url = host::fs::URL::fromString(address);
  return url && host::workspace::openURL(*url);
}

}  // namespace

void openFullDiskAccessPane() {
  // The older address is tried only when the first one could not be opened, so at most one pane
  // appears.
  if (!openAddress(kFullDiskAccessPane)) openAddress(kOlderFullDiskAccessPane);
}

void openAccessibilityPane() { openAddress(kAccessibilityPane); }

void AppDelegate::showAbout() {
  auto bundle = host::workspace::Bundle::main();
  auto version = bundle ? bundle->infoValue("CFBundleShortVersionString") : std::nullopt;
  // Points into version, which therefore has to outlive the text built below. With version 1.6 the
  // alert starts "Version 1.6"; with no bundle, no value or a value that is not text it starts
  // "Version ?".
  const auto* text = version ? version->asText() : nullptr;
  host::ui::Alert alert;
  alert.alertStyle = host::ui::AlertStyle::Informational;
  alert.messageText = "Velmora";
  alert.informativeText =
      "Version " + (text ? *text : std::string("?")) + "\n" + "A menu-bar utility for your mouse and your files.";
  alert.addButton("OK");
  alert.runModal();
}

void AppDelegate::showLauncherDiskAccessSetup() {
  host::ui::Alert alert;
  alert.alertStyle = host::ui::AlertStyle::Informational;
  alert.messageText = "Allow Velmora to browse your files?";
  alert.informativeText =
      "For uninterrupted Launcher browsing, enable Velmora in Full Disk Access. This avoids repeated macOS "
      "permission requests for folders and drives.\n\nFull Disk Access also permits access to other private data "
      "on your Mac, so macOS requires you to enable it yourself. You can choose Not Now and approve folders "
      "individually instead.";
  alert.addButton("Open Settings");
  alert.addButton("Not Now");
  alert.addButton("Find App…");
  // Brings the application forward before the alert blocks, so the alert is not left behind
  // another program's windows.
  host::ui::Application::shared().activate(true);
  // Responses count up from firstButtonReturn in the order the buttons were added: Open Settings
  // is +0, Not Now +1 and Find App… +2. Not Now matches neither branch, so nothing further
  // happens. Reordering the buttons would change what each does.
  const int response = alert.runModal();
  if (response == host::ui::Alert::firstButtonReturn) {
    openFullDiskAccessPane();
  } else if (response == host::ui::Alert::firstButtonReturn + 2) {
    // Without a bundle there is no file to reveal, but the settings pane still opens.
    if (auto bundle = host::workspace::Bundle::main())
      host::workspace::activateFileViewerSelectingURLs({bundle->bundleURL()});
    openFullDiskAccessPane();
  }
}

}  // namespace velmora

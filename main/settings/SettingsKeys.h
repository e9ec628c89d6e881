#pragma once

namespace velmora {

// Settings of the pointer side and of the menu, in the standard user-defaults domain.
inline constexpr const char* kVelmoraEnabled = "VelmoraEnabled";
inline constexpr const char* kOstrelEnabled = "OstrelEnabled";
inline constexpr const char* kOstrelTriggerMode = "OstrelTriggerMode";
inline constexpr const char* kOstrelHoldDelay = "OstrelHoldDelay";
inline constexpr const char* kMenuHoldDelay = "MenuHoldDelay";
inline constexpr const char* kMouseButtonLayout = "MouseButtonLayout";
inline constexpr const char* kMenuTriggerMode = "MenuTriggerMode";
inline constexpr const char* kFocusTargetApplication = "FocusTargetApplication";
inline constexpr const char* kShowQuickActions = "ShowQuickActions";
inline constexpr const char* kShowFileFolderActions = "ShowFileFolderActions";
inline constexpr const char* kShowDesktopControls = "ShowDesktopControls";
inline constexpr const char* kShowAppleMenu = "ShowAppleMenu";
inline constexpr const char* kHideHelp = "HideHelp";
inline constexpr const char* kShowQuickTagsFlags = "ShowQuickTagsFlags";
inline constexpr const char* kQuickTagsFlagsRowLayout = "QuickTagsFlagsRowLayout";
inline constexpr const char* kMenuSectionOrder = "MenuSectionOrder";
inline constexpr const char* kAppMenuBehaviourDefault = "AppMenuBehaviourDefault";
inline constexpr const char* kAppMenuBehaviourOverrides = "AppMenuBehaviourOverrides";
inline constexpr const char* kAppMenuManualApplications = "AppMenuManualApplications";
// Where stored manual applications that could not be read go before a new list replaces them.
inline constexpr const char* kAppMenuManualApplicationsUnreadable = "AppMenuManualApplicationsUnreadable";
inline constexpr const char* kMacOSMenuFirst = "MacOSMenuFirst";
inline constexpr const char* kUseMacOSDefaultMenuInFinder = "UseMacOSDefaultMenuInFinder";
inline constexpr const char* kShowLauncherInDock = "ShowLauncherInDock";
inline constexpr const char* kClockForLauncherIcon = "ClockForLauncherIcon";

// The program's display name with its version.
inline constexpr const char* kVelmoraTitle = "Velmora 1.6";

}  // namespace velmora

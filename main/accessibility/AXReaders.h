#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/ax/Element.h"
#include "host/defaults/Defaults.h"
#include "host/gfx/Geometry.h"
#include "main/settings/SettingsModel.h"
#include "main/support/AXAttributes.h"

namespace velmora {

// Roles and actions that make an element something the user can operate.
const std::unordered_set<std::string>& interactiveRoles();
const std::unordered_set<std::string>& interactiveActions();
const std::unordered_set<std::string>& menuBarRoles();

// Points are in event coordinates (origin top left) unless a name says otherwise.
std::optional<std::pair<host::ax::Element, std::int32_t>> axElementAtPoint(double x, double y);
std::optional<std::int32_t> windowOwnerPidAtPoint(bool includeOwnWindows, double x, double y);
std::optional<host::ax::Element> windowAtPoint(std::int32_t processIdentifier, double x, double y);
void focusApplicationWindow(std::int32_t processIdentifier, double x, double y);
// (x, y) in event coordinates; (frameworkX, frameworkY) the same point in framework coordinates.
bool isPointOverMenuBar(double x, double y, bool useCurrentPointer, double frameworkX, double frameworkY);
bool isScreenshotInterfaceAtPoint(double x, double y);
bool isDockAtPoint(double x, double y);
AppMenuBehaviour behaviourUnderPointer(double x, double y);
bool canMoveWindow(const host::ax::Element& window);
void appendCandidate(std::optional<std::int32_t> processIdentifier, std::int32_t ownProcessIdentifier,
                     std::vector<std::int32_t>& candidates);

}  // namespace velmora

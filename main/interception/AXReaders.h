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

namespace velmora {

// Roles and actions that make an element something the user can operate.
const std::unordered_set<std::string>& interactiveRoles();
const std::unordered_set<std::string>& interactiveActions();
const std::unordered_set<std::string>& menuBarRoles();

// One attribute of an element; absent on any failure or when the value has another kind.
std::optional<std::string> axStringAttribute(const host::ax::Element& element, const std::string& attribute);
std::optional<bool> axBoolAttribute(const host::ax::Element& element, const std::string& attribute);
std::vector<host::ax::Element> axChildren(const host::ax::Element& element);
std::optional<host::gfx::Point> axPosition(const host::ax::Element& element);
std::optional<host::gfx::Size> axSize(const host::ax::Element& element);
std::optional<host::ax::Element> axElementAttribute(const host::ax::Element& element, const char* name);
// The elements of a list attribute; empty when it cannot be read or holds something else.
std::vector<host::ax::Element> axElementList(const host::ax::Element& element, const char* attribute);
// The bundle identifier of a running application; nothing for an unknown process or a bare executable.
std::optional<std::string> bundleIdentifierOf(std::int32_t pid);
std::optional<host::gfx::Rect> axFrame(const host::ax::Element& element);
// A number of a window-list entry or its bounds, integer or real.
std::optional<double> axNumberIn(const host::defaults::Dictionary& dictionary, const char* key);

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

#pragma once

#include <memory>
#include <string>

#include "host/ui/Appearance.h"
#include "host/ui/Menu.h"

namespace host::ui {
class Object;
class Popover;
class View;
}  // namespace host::ui

namespace velmora {

// The state a checkbox or switch shows for a Boolean.
host::ui::ControlStateValue stateFor(bool on);
// Whether an action's sender is a button or switch that is on.
bool isOn(const std::shared_ptr<host::ui::Object>& sender);
// The user-interface identifier of an action's sender; empty when it is not a view.
std::string identifierOf(const std::shared_ptr<host::ui::Object>& sender);
// Whether an appearance draws dark.
bool isDark(host::ui::AppearanceName appearance);

// An empty view for stacks that stretches before its neighbours do (hugging and compression
// resistance of 250 along the row).
std::shared_ptr<host::ui::View> flexibleSpacer();
// Makes `view` as wide as `other`.
void equalWidths(const std::shared_ptr<host::ui::View>& view, const std::shared_ptr<host::ui::View>& other);
// Whether the menu's last item is a separator.
bool lastIsSeparator(const host::ui::Menu& menu);
// Closes the popover, when there is one, and lets go of it.
void closeAndForget(std::shared_ptr<host::ui::Popover>& popover);

}  // namespace velmora

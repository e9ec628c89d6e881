#pragma once

#include <optional>
#include <string_view>

namespace velmora {

// How the launcher is triggered; stored by case name under `OstrelTriggerMode`.
enum class OstrelTriggerMode { optionClick, leftHold };

std::optional<OstrelTriggerMode> ostrelTriggerModeFromString(std::string_view text);
const char* toString(OstrelTriggerMode mode);

}  // namespace velmora

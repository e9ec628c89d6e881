/*
 * Maps the two trigger modes to their stored names and back; matching is exact and case-sensitive,
 * and other text gives nothing.
 */
#include "main/settings/OstrelTriggerMode.h"

namespace velmora {

std::optional<OstrelTriggerMode> ostrelTriggerModeFromString(std::string_view text) {
  if (text == "optionClick") return OstrelTriggerMode::optionClick;
  if (text == "leftHold") return OstrelTriggerMode::leftHold;
  return std::nullopt;
}

const char* toString(OstrelTriggerMode mode) {
  return mode == OstrelTriggerMode::optionClick ? "optionClick" : "leftHold";
}

}  // namespace velmora

#pragma once

#include <initializer_list>
#include <optional>

namespace host::ui {

enum class AppearanceName { aqua, darkAqua };

// The best match for an appearance among the named ones: itself when it is listed, otherwise none.
inline std::optional<AppearanceName> bestMatch(AppearanceName appearance, std::initializer_list<AppearanceName> names) {
  for (auto name : names)
    if (name == appearance) return name;
  return std::nullopt;
}

}  // namespace host::ui

#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Whether two texts are equal when Unicode case is folded ("File" and "FILE"). Any thread.
bool equalsIgnoringCase(const std::string& a, const std::string& b);
// The text with A-Z made a-z and every other byte kept: for identifiers, extensions and names
// that are compared in ASCII. Any thread.
std::string asciiLowercased(std::string text);

// The enumeration case whose name is `text`, names given in the order of the cases.
template <typename Enum, std::size_t N>
std::optional<Enum> enumFromName(std::string_view text, const std::array<const char*, N>& names) {
  for (std::size_t i = 0; i < N; ++i)
    if (text == names[i]) return static_cast<Enum>(i);
  return std::nullopt;
}

}  // namespace velmora

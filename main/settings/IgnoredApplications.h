#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace velmora {

// The two fixed sets of applications that never get the own menu, built once.
void buildIgnoredApplicationSets();
const std::unordered_set<std::string>& ignoredBundleIdentifiers();
const std::unordered_set<std::string>& ignoredNormalisedNames();

// Lower case, with every character that is not a letter or a digit removed.
std::string normalisedApplicationName(std::string_view displayName);

}  // namespace velmora

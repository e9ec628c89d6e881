#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// The general pasteboard of the simulated desktop: plain text, and beside it the files a Finder copy
// puts there (paths of the program's tree, offered as file URLs).
struct Clipboard {
  std::optional<std::string> text;
  std::vector<std::string> files;
  std::int64_t changeCount = 0;

  // Every write replaces the contents and counts once, also when they stay the same.
  std::int64_t write(std::optional<std::string> newText, std::vector<std::string> newFiles = {}) {
    text = std::move(newText);
    files = std::move(newFiles);
    return ++changeCount;
  }
};

}  // namespace sim

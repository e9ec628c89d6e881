#pragma once

#include <string>
#include <vector>

#include "host/gfx/Text.h"

namespace host::ui {

// Greedy wrapping of one paragraph at spaces into `out`; a word wider than the width is broken
// between its characters (grapheme clusters), as many on a line as fit and at least one, as the
// platform's word wrapping does. `widthOf` measures a candidate line.
template <typename Measure>
void wrapAtSpaces(const std::string& paragraph, const Measure& widthOf, double width, std::vector<std::string>& out) {
  std::string line;
  bool started = false;
  // Starts a line with a word, after the lines of its pieces that fill their lines.
  auto startLine = [&](const std::string& word) {
    line.clear();
    if (widthOf(word) <= width) {
      line = word;
      return;
    }
    for (const auto& character : gfx::charactersOf(word)) {
      if (!line.empty() && widthOf(line + character) > width) {
        out.push_back(line);
        line.clear();
      }
      line += character;
    }
  };
  std::size_t start = 0;
  while (start <= paragraph.size()) {
    auto end = paragraph.find(' ', start);
    if (end == std::string::npos) end = paragraph.size();
    const std::string word = paragraph.substr(start, end - start);
    if (!started) {
      startLine(word);
      started = true;
    } else if (widthOf(line + " " + word) <= width) {
      line += " " + word;
    } else {
      out.push_back(line);
      startLine(word);
    }
    start = end + 1;
  }
  out.push_back(line);
}

}  // namespace host::ui

#pragma once

#include <string>
#include <vector>

namespace host::ui {

// Greedy wrapping of one paragraph at spaces into `out`; a word wider than the width keeps a line of
// its own. `widthOf` measures a candidate line.
template <typename Measure>
void wrapAtSpaces(const std::string& paragraph, const Measure& widthOf, double width, std::vector<std::string>& out) {
  std::string line;
  bool started = false;
  std::size_t start = 0;
  while (start <= paragraph.size()) {
    auto end = paragraph.find(' ', start);
    if (end == std::string::npos) end = paragraph.size();
    const std::string word = paragraph.substr(start, end - start);
    if (!started) {
      line = word;
      started = true;
    } else if (widthOf(line + " " + word) <= width) {
      line += " " + word;
    } else {
      out.push_back(line);
      line = word;
    }
    start = end + 1;
  }
  out.push_back(line);
}

}  // namespace host::ui

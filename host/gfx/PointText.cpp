/*
 * Writes points as text and reads them back, without using the locale. Writing uses the shortest
 * digits that read back as the same double; reading scans for numbers and ignores the punctuation
 * around them.
 */
#include "host/gfx/PointText.h"

#include <charconv>
#include <cmath>

namespace host::gfx {
namespace {

bool startsNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }

}  // namespace

std::string shortestNumberText(double value) {
  if (!std::isfinite(value)) return "0";
  char text[32];
  // Adding 0.0 turns negative zero into plain zero, so it prints "0" and not "-0".
  const auto [end, problem] = std::to_chars(text, text + sizeof text, value + 0.0);
  return problem == std::errc() ? std::string(text, end) : std::string("0");
}

std::string stringFromPoint(Point point) {
  return "{" + shortestNumberText(point.x) + ", " + shortestNumberText(point.y) + "}";
}

Point pointFromString(std::string_view text) {
  double numbers[2] = {0, 0};
  int found = 0;
  std::size_t i = 0;
  while (i < text.size() && found < 2) {
    if (!startsNumber(text[i])) {
      ++i;
      continue;
    }
    // from_chars takes no leading plus.
    const std::size_t start = text[i] == '+' ? i + 1 : i;
    double value = 0;
    const auto [end, problem] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (problem != std::errc() && problem != std::errc::result_out_of_range) {
      // A lone sign or dot is stepped over: "a-b 3, 4" gives (3, 4).
      ++i;
      continue;
    }
    // A number out of range still takes its place, so "{1e999, 4}" gives (0, 4).
    numbers[found++] = problem == std::errc() && std::isfinite(value) ? value : 0;
    i = static_cast<std::size_t>(end - text.data());
  }
  return {numbers[0], numbers[1]};
}

}  // namespace host::gfx

// The figures scripts/compare gathers, how a ratio reads, and where the chart puts each bar: pure
// functions, so the table and the chart say the same thing.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tools {

// One comparison: the program's figure against the tool's, lower being better for both (time or
// instructions), in the same unit.
struct Comparison {
  std::string name;
  double program = 0;
  double tool = 0;
  std::string unit;
  std::string toolName;
};

// The program's figure over the tool's: above 1 the program is slower.
inline double ratioOf(const Comparison& c) { return c.program / c.tool; }

// A whole number with commas between thousands.
inline std::string withThousands(long long value) {
  std::string digits = std::to_string(value < 0 ? -value : value), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

// How many times one side beats the other: "2.6", "61.5", "8,670".
inline std::string factorText(double ratio) {
  const double factor = ratio >= 1 ? ratio : 1 / ratio;
  if (factor >= 100) return withThousands(std::llround(factor));
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", factor);
  return text;
}

// "2.6× slower than du -s", "1.8× faster than ls", or "as fast as ls" when they are within 5%.
inline std::string verdictOf(const Comparison& c) {
  const double ratio = ratioOf(c);
  if (ratio < 1.05 && ratio > 1 / 1.05) return "as fast as " + c.toolName;
  return factorText(ratio) + "\u00d7 " + (ratio > 1 ? "slower" : "faster") + " than " + c.toolName;
}

// A figure with its unit: times to four significant digits, counts whole with thousands.
inline std::string figureText(double value, const std::string& unit) {
  if (unit != "ms") return withThousands(std::llround(value)) + " " + unit;
  std::ostringstream text;
  text.precision(value >= 1000 ? 6 : 4);
  text << value << " ms";
  return text.str();
}

// One line `NAME<TAB>PROGRAM<TAB>TOOL<TAB>UNIT<TAB>TOOL NAME`; nothing when the line is not that, or
// a figure is not a positive finite number.
inline std::optional<Comparison> parseComparison(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  if (fields.size() != 5) return std::nullopt;
  for (const auto* text : {&fields[0], &fields[3], &fields[4]})
    if (text->empty()) return std::nullopt;
  Comparison c{fields[0], 0, 0, fields[3], fields[4]};
  for (auto [text, figure] : {std::pair{&fields[1], &c.program}, std::pair{&fields[2], &c.tool}}) {
    std::size_t used = 0;
    try {
      *figure = std::stod(*text, &used);
    } catch (const std::exception&) {
      return std::nullopt;
    }
    if (used != text->size() || !std::isfinite(*figure) || *figure <= 0) return std::nullopt;
  }
  return c;
}

// The chart's horizontal axis: decades of the ratio, 10^low to 10^high, with 1× inside and at
// least one decade on either side of it.
struct ChartAxis {
  int low = -1;
  int high = 1;

  // Where a ratio lies between `left` and `left + width`.
  double x(double ratio, double left, double width) const {
    return left + (std::log10(ratio) - low) / (high - low) * width;
  }
};

inline ChartAxis axisFor(const std::vector<double>& ratios) {
  ChartAxis axis;
  for (const double ratio : ratios) {
    const double decade = std::log10(ratio);
    // A bar that ends on the last decade line keeps a little room beyond it.
    axis.low = std::min(axis.low, static_cast<int>(std::floor(decade - 0.05)));
    axis.high = std::max(axis.high, static_cast<int>(std::ceil(decade + 0.05)));
  }
  return axis;
}

// Where a bar's label goes: beyond the bar's end, on the far side from 1×, when it fits before the
// plot's edge; otherwise inside the bar, against its end, when the bar is long enough; otherwise on
// the near side of 1×, away from the bar.
struct LabelPlace {
  double x = 0;  // the label's left edge
  bool inside = false;
};

inline LabelPlace placeLabel(double one, double end, double textWidth, double plotLeft, double plotRight,
                             double pad = 6) {
  const bool slower = end >= one;
  if (slower ? end + pad + textWidth <= plotRight : end - pad - textWidth >= plotLeft)
    return {slower ? end + pad : end - pad - textWidth, false};
  if (std::abs(end - one) >= textWidth + 2 * pad) return {slower ? end - pad - textWidth : end + pad, true};
  return {slower ? one - pad - textWidth : one + pad, false};
}

}  // namespace tools

// compare-chart PNG [NOTE]: reads comparisons from standard input, one a line
// (`NAME<TAB>PROGRAM<TAB>TOOL<TAB>UNIT<TAB>TOOL NAME`), prints them as one table, and draws their
// ratios as a bar chart on a log scale around 1× into the PNG file, NOTE (the machine, say) under it.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "Comparison.h"

namespace {

// Gives exit status 2 for bad arguments or input, apart from the 1 that main returns when the
// picture cannot be written.
int usage(const std::string& why) {
  std::cerr << "compare-chart: " << why << "\n"
            << "usage: compare-chart PNG [NOTE] < FIGURES\n";
  return 2;
}

// Characters shown, not bytes: the table lines up with "×" in it.
std::size_t shownWidth(const std::string& text) {
  std::size_t width = 0;
  // In UTF-8 the bytes after a character's first have 10 as their top bits and are skipped, so the
  // two bytes of "×" count as one.
  for (const unsigned char c : text) width += (c & 0xC0) != 0x80;
  return width;
}

std::string padded(const std::string& text, std::size_t width) {
  const auto shown = shownWidth(text);
  // The comparison comes before the subtraction because the sizes are unsigned: a text wider than
  // the column would otherwise ask for an enormous number of spaces.
  return text + std::string(shown < width ? width - shown : 0, ' ');
}

// All rows are built as text before anything is printed, since a column's width depends on its
// widest cell, the heading included.
void printTable(const std::vector<tools::Comparison>& comparisons) {
  std::vector<std::vector<std::string>> rows{{"comparison", "program", "tool", "ratio", ""}};
  for (const auto& c : comparisons) {
    const double r = tools::ratioOf(c);
    char ratio[32];
    // Decimals shrink as the ratio grows: 8670 prints whole, 61.5 with one decimal, and 0.3873 to
    // three significant digits as 0.387.
    std::snprintf(ratio, sizeof ratio, r >= 100 ? "%.0f" : r >= 10 ? "%.1f" : "%.3g", r);
    rows.push_back({c.name, tools::figureText(c.program, c.unit),
                    tools::figureText(c.tool, c.unit) + " (" + c.toolName + ")", ratio, tools::verdictOf(c)});
  }
  std::vector<std::size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows)
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], shownWidth(row[i]));
  for (const auto& row : rows) {
    std::string line;
    // Columns are three spaces apart and the last is not padded. The heading's last cell is empty,
    // so the trimming below removes the gap left before it.
    for (std::size_t i = 0; i < row.size(); ++i) line += padded(row[i], i + 1 < row.size() ? widths[i] + 3 : 0);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::cout << line << "\n";
  }
}

struct Colour {
  double r, g, b;
};
constexpr Colour kInk{0.13, 0.14, 0.16}, kMuted{0.42, 0.44, 0.48}, kGrid{0.86, 0.87, 0.89};
constexpr Colour kSlower{0.87, 0.45, 0.20}, kFaster{0.20, 0.58, 0.36};

void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// Measures with the font and size set on the context at that moment, so set them before calling.
// The advance is how far the pen moves, which suits aligning text better than the inked width.
double textWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

void showText(cairo_t* cr, double x, double baseline, const std::string& text) {
  cairo_move_to(cr, x, baseline);
  cairo_show_text(cr, text.c_str());
}

// Decade 3 reads "1,000×" and -2 reads "1/100×".
std::string decadeLabel(int decade) {
  if (decade == 0) return "1\u00d7";
  const std::string power =
      tools::withThousands(static_cast<long long>(std::llround(std::pow(10.0, std::abs(decade)))));
  return decade > 0 ? power + "\u00d7" : "1/" + power + "\u00d7";
}

// Draws from top to bottom: headings, decade lines, then one row per comparison over them, and the
// note last. Font, size and colour stay set on the context between steps, so moving a step can
// change how later text looks. The result tells whether the PNG was written.
bool drawChart(const std::vector<tools::Comparison>& comparisons, const std::string& note, const std::string& file) {
  constexpr double kWidth = 1200, kLabels = 330, kRight = 50, kTop = 86, kRow = 50, kBar = 24, kBottom = 84;
  // The picture grows with the rows: three of them make 86 + 150 + 84 = 320.
  const double height = kTop + kRow * static_cast<double>(comparisons.size()) + kBottom;
  // With these sizes the plot runs from 350 to 1150, 800 wide.
  const double plotLeft = kLabels + 20, plotWidth = kWidth - kRight - plotLeft, plotRight = plotLeft + plotWidth;
  std::vector<double> ratios;
  for (const auto& c : comparisons) ratios.push_back(tools::ratioOf(c));
  const auto axis = tools::axisFor(ratios);
  // Bars start at 1×, not at the plot's left edge. On an axis from -1 to 1 that is the middle, 350
  // + 400 = 750.
  const double one = axis.x(1, plotLeft, plotWidth);

  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(kWidth), static_cast<int>(height));
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 20);
  setColour(cr, kInk);
  showText(cr, 24, 36, "Velmora against the tools people know");
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 13);
  setColour(cr, kMuted);
  showText(cr, 24, 60,
           "The program's figure over the tool's, on a log scale: left of 1\u00d7 the program is faster, right of it "
           "slower.");

  // Decade lines, 1× darker, with their labels under the rows.
  const double rowsBottom = kTop + kRow * static_cast<double>(comparisons.size());
  cairo_set_line_width(cr, 1);
  for (int decade = axis.low; decade <= axis.high; ++decade) {
    // A line one unit wide centred on a half coordinate fills a single column of pixels; on a
    // whole one it would blur across two.
    const double x = std::round(axis.x(std::pow(10.0, decade), plotLeft, plotWidth)) + 0.5;
    setColour(cr, decade == 0 ? kInk : kGrid);
    cairo_move_to(cr, x, kTop - 8);
    cairo_line_to(cr, x, rowsBottom + 4);
    cairo_stroke(cr);
    const std::string label = decadeLabel(decade);
    setColour(cr, kMuted);
    showText(cr, x - textWidth(cr, label) / 2, rowsBottom + 22, label);
  }
  setColour(cr, kFaster);
  const std::string faster = "\u2190 program faster", slower = "program slower \u2192";
  showText(cr, one - 10 - textWidth(cr, faster), rowsBottom + 44, faster);
  setColour(cr, kSlower);
  showText(cr, one + 10, rowsBottom + 44, slower);

  for (std::size_t i = 0; i < comparisons.size(); ++i) {
    const auto& c = comparisons[i];
    const double middle = kTop + kRow * (static_cast<double>(i) + 0.5);
    cairo_set_font_size(cr, 14);
    setColour(cr, kInk);
    // Names are right-aligned, ending 20 before the plot; a longer name reaches further left.
    showText(cr, kLabels - textWidth(cr, c.name), middle + 5, c.name);

    const double ratio = ratios[i], end = axis.x(ratio, plotLeft, plotWidth);
    setColour(cr, ratio >= 1 ? kSlower : kFaster);
    // The bar spans from 1× to the ratio in either direction. It is at least 2 wide, so a ratio of
    // exactly 1 still leaves a mark.
    cairo_rectangle(cr, std::min(one, end), middle - kBar / 2, std::max(std::abs(end - one), 2.0), kBar);
    cairo_fill(cr);

    cairo_set_font_size(cr, 13);
    const std::string verdict = tools::verdictOf(c);
    // The verdict is measured at size 13, set just above and used again to show it; another size
    // in between would make the fit wrong.
    const auto place = tools::placeLabel(one, end, textWidth(cr, verdict), plotLeft, plotRight);
    if (place.inside)
      cairo_set_source_rgb(cr, 1, 1, 1);
    else
      setColour(cr, kInk);
    showText(cr, place.x, middle + 5, verdict);
  }

  cairo_set_font_size(cr, 12);
  setColour(cr, kMuted);
  showText(cr, 24, height - 14, note);
  // The context goes first, while the surface keeps its own reference until the PNG is written.
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const bool written = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) return usage("a PNG path is needed");
  const std::string file = argv[1], note = argc == 3 ? argv[2] : "";
  std::vector<tools::Comparison> comparisons;
  std::string line;
  // Blank lines are skipped but still counted, so the number in the message matches the line in
  // the input.
  for (int number = 1; std::getline(std::cin, line); ++number) {
    if (line.empty()) continue;
    auto comparison = tools::parseComparison(line);
    if (!comparison)
      return usage("line " + std::to_string(number) + " is not NAME, two positive figures, UNIT and TOOL");
    comparisons.push_back(*comparison);
  }
  if (comparisons.empty()) return usage("no comparisons on standard input");
  // The table is printed before the chart is tried, so the figures still come out when the PNG
  // cannot be written.
  printTable(comparisons);
  if (!drawChart(comparisons, note, file)) {
    std::cerr << "compare-chart: cannot write " << file << "\n";
    return 1;
  }
  return 0;
}

#pragma once

#include <vector>

#include "host/gfx/Color.h"

namespace host::gfx {

// A colour at a place of a gradient, from 0 (its start) to 1 (its end).
struct GradientStop {
  Color color;
  double location = 0;
  bool operator==(const GradientStop&) const = default;
};

// Colours blended between their stops, in the order of their locations. Outside the first and the
// last stop nothing is drawn.
struct Gradient {
  std::vector<GradientStop> stops;
  bool operator==(const Gradient&) const = default;
};

}  // namespace host::gfx

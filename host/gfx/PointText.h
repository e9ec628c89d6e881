#pragma once

#include <string>
#include <string_view>

#include "host/gfx/Geometry.h"

namespace host::gfx {

// A number in its shortest form ("214", "0.5", "-3"), as the point text writes each coordinate; a
// number that is not finite is "0". Any thread.
std::string shortestNumberText(double value);

// A point as text, "{x, y}", each number in its shortest form ("{214, 408}", "{0.5, -3}"), as the
// platform's point-string function writes it. Any thread.
std::string stringFromPoint(Point point);
// The point such a text names, read as the platform reads it: the first two numbers found in the
// text are x and y; a number that is missing, or not finite, reads as 0, so text without numbers
// gives the zero point. Any thread.
Point pointFromString(std::string_view text);

}  // namespace host::gfx

/*
 * Lets GoogleTest print a Value in failure messages as sim::jsonText writes it.
 */
#pragma once

#include <ostream>

#include "host/defaults/Value.h"
#include "sim/Notation.h"

namespace host::defaults {
inline void PrintTo(const Value& value, std::ostream* out) { *out << sim::jsonText(value); }
}  // namespace host::defaults

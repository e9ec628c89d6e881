#pragma once

#include <string_view>

namespace velmora {

// Orders two titles as the launcher lists them: en_GB collation, ignoring letter case. Negative,
// zero or positive. Any thread.
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b);
// The same, with runs of digits compared by their numeric value ("Disk 9" before "Disk 10").
int localizedStandardCompare(std::string_view a, std::string_view b);

}  // namespace velmora

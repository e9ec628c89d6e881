#pragma once

#include <cstdint>
#include <string>

namespace host::coding {

// A number of bytes as the platform's byte-count formatter writes it in its file style: decimal
// units (1 KB is 1,000 bytes); 0 is "Zero KB"; "1 byte" and "N bytes" below 1 KB; KB without
// fraction digits, MB with one, GB and larger units with two, rounded half up and without
// trailing zeros ("32.01 GB", "16 GB", "1.5 MB"); a value that rounds to 1,000 of a unit is
// written in the next ("1 MB"). A negative count is its size with a minus sign. Any thread.
std::string stringFromByteCount(std::int64_t byteCount);

}  // namespace host::coding

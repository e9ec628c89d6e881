#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host/defaults/Value.h"

namespace host::coding {

enum class PropertyListFormat { XML, Binary };

// The deepest nesting of arrays and dictionaries a property list may have, read or written.
inline constexpr int kMaximumPropertyListDepth = 256;
// The most values one decoded property list may hold, counting each value a shared reference in a
// binary list reaches as often as it is reached.
inline constexpr std::size_t kMaximumPropertyListValues = std::size_t{1} << 20;

// Decodes an XML or binary property list. Nothing when the bytes are not one, nest deeper than
// kMaximumPropertyListDepth or hold more than kMaximumPropertyListValues values; such input never
// reaches a recursive step. Both ways, text and keys that are not valid UTF-8 (a binary list's may
// hold any bytes) are taken byte for byte as Latin-1, and a NUL character, which neither form can
// write, as U+FFFD, so nothing is cut short. With PropertyListText::Exact text and keys are taken as
// they are stored, for a reader that must tell whether what it read would be written back unchanged.
enum class PropertyListText { Readable, Exact };
std::optional<defaults::Value> decodePropertyList(std::string_view bytes,
                                                  PropertyListText form = PropertyListText::Readable);
// Encodes a value as a property list in the given format; empty for a value nested deeper than
// kMaximumPropertyListDepth, and for XML holding a date that isWritableAsXML refuses. Binary keeps
// every date as its double; XML writes a date only as the platform's reader and other strict readers
// take it, "YYYY-MM-DDTHH:MM:SSZ" (decoding also reads a fraction after the seconds, as other writers
// may put one there).
std::string encodePropertyList(const defaults::Value& value, PropertyListFormat format);
// Whether XML can carry every date in the value: whole seconds from the start of year 1 to the end of
// year 9999. Binary carries any.
bool isWritableAsXML(const defaults::Value& value);
// Whether the value nests no deeper than kMaximumPropertyListDepth.
bool isWithinDepthLimit(const defaults::Value& value);

}  // namespace host::coding

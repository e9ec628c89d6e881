#pragma once

#include <string>
#include <string_view>

struct UCollator;

namespace velmora {

// The order the Finder sorts names in: letter case ignored, runs of digits compared by their
// numeric value ("f9" before "f10"), and names that still tie ordered by case and then by their
// bytes, so no two different names ever compare equal. One instance per thread.
class FinderNameOrder {
 public:
  FinderNameOrder();
  ~FinderNameOrder();
  FinderNameOrder(const FinderNameOrder&) = delete;
  FinderNameOrder& operator=(const FinderNameOrder&) = delete;

  // Appends the name's key, whose byte order is the order of the names, ties apart: sort many names
  // by their keys, then by the names themselves.
  void appendSortKey(std::string_view name, std::string& keys) const;
  // The same for a name of printable ASCII characters alone, made without the collator and several
  // times faster: a key of another kind, in the same order. False, appending nothing, for any other
  // name or when the collator's order is not the one this key assumes. Never compare keys of the two
  // kinds with each other.
  bool appendAsciiSortKey(std::string_view name, std::string& keys) const;
  // Whether a comes before b.
  bool less(std::string_view a, std::string_view b) const;

 private:
  UCollator* collator_ = nullptr;
};

}  // namespace velmora

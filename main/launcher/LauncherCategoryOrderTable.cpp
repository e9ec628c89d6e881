#include "main/launcher/LauncherCategoryOrderTable.h"

#include <algorithm>
#include <charconv>

namespace velmora {

std::optional<long long> parseCategoryOrderIndex(std::string_view text) {
  // One sign at most: from_chars takes a "-" itself, so a "+" is removed first and may not leave a sign.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
  }
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::size_t> categoryOrderSourceRow(const std::optional<std::string>& payload, std::size_t count) {
  if (!payload) return std::nullopt;
  const auto index = parseCategoryOrderIndex(*payload);
  if (!index || *index < 0 || static_cast<unsigned long long>(*index) >= count) return std::nullopt;
  return static_cast<std::size_t>(*index);
}

bool categoryOrderDropAllowed(int proposedRow, const std::optional<std::string>& payload, std::size_t count) {
  if (proposedRow < 0 || static_cast<std::size_t>(proposedRow) > count) return false;
  return categoryOrderSourceRow(payload, count).has_value();
}

std::optional<std::size_t> moveLauncherCategory(std::vector<LauncherItemKind>& order, std::size_t source, int row) {
  if (source >= order.size()) return std::nullopt;
  const auto kind = order[source];
  order.erase(order.begin() + static_cast<std::ptrdiff_t>(source));
  // Removing the dragged row shifts every row below it up by one.
  long long destination = static_cast<long long>(source) < row ? static_cast<long long>(row) - 1 : row;
  destination = std::clamp<long long>(destination, 0, static_cast<long long>(order.size()));
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(destination), kind);
  return static_cast<std::size_t>(destination);
}

}  // namespace velmora

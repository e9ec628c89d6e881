#pragma once

#include <string>
#include <variant>
#include <vector>

#include "host/fs/URL.h"
#include "main/launcher/LauncherValues.h"

namespace velmora {

// One row of a launcher. A value: a group holds its own list of rows.
struct LauncherPopoverItem {
  enum class Case { item, group, separator, manage };

  // An application, folder, file, website or volume; choosing it opens the URL.
  static LauncherPopoverItem item(std::string title, host::fs::URL url) {
    LauncherPopoverItem row(Case::item);
    row.title = std::move(title);
    row.url = std::move(url);
    return row;
  }
  // A whole section folded into one row titled by its kind.
  static LauncherPopoverItem group(LauncherItemKind kind, std::vector<LauncherPopoverItem> rows) {
    LauncherPopoverItem row(Case::group);
    row.kind = kind;
    row.rows = std::move(rows);
    return row;
  }
  static LauncherPopoverItem separator() { return LauncherPopoverItem(Case::separator); }
  // The row that opens the Launcher Contents window.
  static LauncherPopoverItem manage() { return LauncherPopoverItem(Case::manage); }

  Case which = Case::separator;
  LauncherItemKind kind{};                // group
  std::string title;                      // item
  host::fs::URL url;                      // item
  std::vector<LauncherPopoverItem> rows;  // group

  bool isItem() const { return which == Case::item; }
  bool isGroup() const { return which == Case::group; }
  bool isSeparator() const { return which == Case::separator; }
  bool isManage() const { return which == Case::manage; }

  bool operator==(const LauncherPopoverItem&) const = default;

 private:
  explicit LauncherPopoverItem(Case c) : which(c) {}
};

}  // namespace velmora

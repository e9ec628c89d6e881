#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/Desktop.h"
#include "sim/GeneratedTree.h"

namespace testing_support {

// A mail program (Mail, or Outlook with its identifier) in front, answering accessibility calls at
// once, with one window at [100, 100, 800, 600] and the menus given (Mail's own by default: Edit
// with Delete, Message with Flag and its colours; the first colour marked). Its window's content is
// a message list the test describes (`MailList`).
inline std::string mailFixture(const std::string& bundleID = "com.apple.mail", const std::string& menus = "",
                               const std::string& defaults = "{}") {
  const std::string stockMenus = R"([{"title": "Mail", "items": [{"title": "About Mail"}]},
      {"title": "Edit", "items": [{"title": "Undo"}, {"title": "Redo"}, "-", {"title": "Cut"}, {"title": "Copy"},
                                  {"title": "Paste"}, {"title": "Delete"}, {"title": "Select All"}]},
      {"title": "Message", "items": [{"title": "Reply"}, {"title": "Flag", "items": [
          {"title": "Red", "mark": "\u2713"}, {"title": "Orange"}, {"title": "Yellow"}, {"title": "Green"},
          {"title": "Blue"}, {"title": "Purple"}, {"title": "Gray"}, "-", {"title": "Clear Flag"}]}]},
      {"title": "Window", "items": [{"title": "Minimise"}]}])";
  return R"({"defaults": )" + defaults + R"(, "apps": [{"bundleID": ")" + bundleID +
         R"(", "name": "Mail", "frontmost": true, "axLatency": 0,
      "windows": [{"title": "Inbox", "frame": [100, 100, 800, 600]}],
      "menus": )" +
         (menus.empty() ? stockMenus : menus) + "}]}";
}

// The message list of the mail program's window: an "AXTable" "Mail.messageList" below the title
// bar, one "AXRow" of two "AXStaticText" cells per message, row i at y 128 + 20 i, 20 high. What it
// reports is the test's to change at any time; `checks` counts the reads of the rows' "AXSelected".
struct MailList {
  std::vector<std::string> subjects{"Invoice", "Lunch", "Report"};
  std::vector<int> selected{0};  // the rows reading "AXSelected" true
  bool rowsReportSelected = true;
  // The list's selection lists, or none for a list without them.
  std::optional<std::vector<int>> selectedRows;
  std::optional<std::vector<int>> selectedChildren;
  // From this many reads of a row's "AXSelected" on, `selectOnCheck` reads selected too.
  int selectOnCheck = -1;
  int selectRow = -1;
  int checks = 0;

  static host::gfx::Point rowPoint(int row) { return {200, 138.0 + 20 * row}; }

  bool isSelected(int row) const {
    if (row == selectRow && selectOnCheck >= 0 && checks >= selectOnCheck) return true;
    for (int s : selected)
      if (s == row) return true;
    return false;
  }

  std::vector<sim::GenNode> content() {
    auto table = sim::genNode("AXTable", host::gfx::Rect{{100, 128}, {800, 572}});
    table.attributes["AXIdentifier"] = std::string("Mail.messageList");
    for (int i = 0; i < static_cast<int>(subjects.size()); ++i) {
      const double y = 128.0 + 20 * i;
      auto row = sim::genNode("AXRow", host::gfx::Rect{{100, y}, {800, 20}});
      if (rowsReportSelected)
        row.deferred["AXSelected"] = [this, i] {
          ++checks;
          return host::ax::Value(isSelected(i));
        };
      auto subject = sim::genNode("AXStaticText", host::gfx::Rect{{110, y}, {300, 20}});
      subject.attributes["AXValue"] = subjects[static_cast<std::size_t>(i)];
      row.add(subject);
      row.add(sim::genNode("AXStaticText", host::gfx::Rect{{420, y}, {200, 20}}));
      table.add(row);
    }
    table.selectedRows = selectedRows;
    table.selectedChildren = selectedChildren;
    return {table};
  }

  // Shows this list in the mail program's window; the list must outlive the desktop's use of it.
  void install(sim::Desktop& desktop, const std::string& bundleID = "com.apple.mail") {
    const int window = desktop.appWithBundleID(bundleID)->windows[0].number;
    desktop.customWindowContent[window] = [this] { return content(); };
  }
};

}  // namespace testing_support

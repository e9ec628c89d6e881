/*
 * Lays out the Inbox messages as rows, answers for and runs the menu commands that act on them,
 * and builds the accessibility elements of the window that shows them. Everything is worked out
 * from the AppModel at each call, and only mailPerform changes it. Rows count Inbox messages
 * alone, so mailListedMessages is what leads from a row back to an index in the full message
 * vector. Elements, hit testing and message frames all take their rows from mailRowPlace, which
 * keeps them in agreement.
 */
#include "sim/MailApp.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "sim/FinderViews.h"
#include "sim/WindowAnatomy.h"

namespace sim {
namespace {

using host::gfx::Rect;

constexpr const char* kInbox = "Inbox";
constexpr const char* kTrash = "Trash";
constexpr const char* kCheckMark = "\u2713";

std::string lowerASCII(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool isListed(const MessageModel& message) { return message.mailbox == kInbox; }

// First in message order, not in the order of selecting; a selected message outside the Inbox does
// not count. The pointer leads into the message vector and lasts only as long as that is not
// resized.
const MessageModel* firstSelected(const AppModel& mail) {
  for (const auto& message : mail.messages)
    if (isListed(message) && message.selected) return &message;
  return nullptr;
}

GenNode staticText(const Rect& frame, const std::string& text) {
  GenNode node = genNode("AXStaticText", frame);
  node.attributes["AXValue"] = text;
  return node;
}

}  // namespace

// The lowest number decides, wherever that window stands in the vector, so reordering the windows
// does not move the list to another one.
const WindowModel* mailListWindow(const AppModel& mail) {
  const auto first = std::min_element(mail.windows.begin(), mail.windows.end(),
                                      [](const WindowModel& a, const WindowModel& b) { return a.number < b.number; });
  return first == mail.windows.end() ? nullptr : &*first;
}

// A window shorter than its title bar gets a list of height 0, not a negative one.
Rect mailListFrame(const Rect& f) {
  return {{f.minX(), f.minY() + kWindowTitleBarHeight},
          {std::min(kMailListWidth, f.size.width), std::max(0.0, f.size.height - kWindowTitleBarHeight)}};
}

// The 28 is the 20 points before the text plus the 8 after it. In a list 360 wide starting at y
// 100, row 2 starts at y 180 and its lines, 332 wide, at 184 and 200. Rows are not clipped to the
// list's height.
MailRowPlace mailRowPlace(const Rect& list, std::size_t row) {
  const double y = list.minY() + kMailRowHeight * static_cast<double>(row);
  const double textWidth = std::max(0.0, list.size.width - 28);
  return {{{list.minX(), y}, {list.size.width, kMailRowHeight}},
          {{list.minX() + 20, y + 4}, {textWidth, 16}},
          {{list.minX() + 20, y + 20}, {textWidth, 16}}};
}

// A point 85 points below the list's top gives 85 / 40 = 2.125, so row 2, or nothing when there
// are only two rows.
std::optional<std::size_t> mailRowAt(const Rect& list, std::size_t count, host::gfx::Point p) {
  if (!list.contains(p)) return std::nullopt;
  const double row = std::floor((p.y - list.minY()) / kMailRowHeight);
  if (!(row >= 0) || row >= static_cast<double>(count)) return std::nullopt;
  const auto index = static_cast<std::size_t>(row);
  // The division can round across a row's edge, so the row's own frame has the last word.
  if (!mailRowPlace(list, index).frame.contains(p)) return std::nullopt;
  return index;
}

std::vector<std::size_t> mailListedMessages(const AppModel& mail) {
  std::vector<std::size_t> listed;
  for (std::size_t i = 0; i < mail.messages.size(); ++i)
    if (isListed(mail.messages[i])) listed.push_back(i);
  return listed;
}

// The result keeps one slot per message, while the row advances only for listed ones: Inbox,
// Trash, Inbox gives row 0, nothing, row 1.
std::vector<std::optional<Rect>> mailMessageFrames(const AppModel& mail) {
  std::vector<std::optional<Rect>> frames(mail.messages.size());
  const auto* window = mailListWindow(mail);
  if (!window || window->minimized) return frames;
  const auto list = mailListFrame(window->frame);
  std::size_t row = 0;
  for (std::size_t i = 0; i < frames.size(); ++i)
    if (isListed(mail.messages[i])) frames[i] = mailRowPlace(list, row++).frame;
  return frames;
}

// Returns the colour as mailFlagColours spells it, not as the title does, so that it can be stored
// as a flag and compared exactly.
std::optional<std::string> mailFlagColourOf(const std::string& title) {
  const std::string wanted = lowerASCII(title) == "grey" ? "gray" : lowerASCII(title);
  for (const auto& colour : mailFlagColours())
    if (lowerASCII(colour) == wanted) return colour;
  return std::nullopt;
}

bool isMailTrashCommand(const std::string& title) {
  return title == "Delete" || title == "Delete Message" || title.starts_with("Move to Trash") ||
         title.starts_with("Move to Bin");
}

// Can only turn an item off: one that arrives disabled stays so, and titles not handled here keep
// their state.
void mailMenuItemState(const AppModel& mail, const MenuItemModel& item, bool& enabled) {
  const std::string& command = item.title;
  if (isMailTrashCommand(command) || mailFlagColourOf(command) || command == "Clear Flag")
    enabled = enabled && firstSelected(mail) != nullptr;
  else if (command == "Select All")
    enabled = enabled && !mailListedMessages(mail).empty();
}

// When the selected messages carry different flags, the first one alone decides the mark.
std::string mailMenuItemMark(const AppModel& mail, const MenuItemModel& item) {
  const auto colour = mailFlagColourOf(item.title);
  if (!colour) return item.mark;
  const auto* first = firstSelected(mail);
  return first && first->flag == *colour ? kCheckMark : "";
}

// Returns true for a known command even when no message is selected and nothing changes. Trashed
// messages stay in the vector, so the indices of the others hold.
bool mailPerform(AppModel& mail, const std::string& command) {
  const auto colour = mailFlagColourOf(command);
  const bool toTrash = isMailTrashCommand(command);
  if (!toTrash && !colour && command != "Clear Flag" && command != "Select All") return false;
  for (auto& message : mail.messages) {
    if (!isListed(message)) continue;
    if (command == "Select All") {
      message.selected = true;
    } else if (message.selected) {
      if (toTrash) {
        message.mailbox = kTrash;
        // Without this the message would stay selected after leaving the list.
        message.selected = false;
      } else {
        // "Clear Flag" names no colour, so it stores the empty flag here.
        message.flag = colour.value_or("");
      }
    }
  }
  return true;
}

std::vector<GenNode> mailWindowChildren(const AppModel& mail, const WindowModel& window) {
  const auto* listWindow = mailListWindow(mail);
  if (!listWindow || listWindow->number != window.number) return plainWindowChildren(window);
  const Rect& f = window.frame;
  const Rect list = mailListFrame(f);
  // The rows read the messages when asked, so the content must not outlive the application.
  auto listed = std::make_shared<const std::vector<std::size_t>>(mailListedMessages(mail));
  // These are row numbers, not message indices: a selected Inbox message behind one in the Trash
  // is row 0, though its index is 1.
  std::vector<int> selected;
  for (std::size_t row = 0; row < listed->size(); ++row)
    if (mail.messages[(*listed)[row]].selected) selected.push_back(static_cast<int>(row));
  GenNode scroll = genNode("AXScrollArea", list);
  GenNode table = genNode("AXTable", list);
  table.attributes["AXIdentifier"] = std::string("Mail.messageList");
  auto made = std::make_shared<MadeChildren>();
  made->count = listed->size();
  // The choice of rows is fixed when the content is built, but each row's text and selection are
  // read when it is made. A message trashed in between keeps its row until the content is built
  // again.
  made->make = [&mail, listed, list](std::size_t i) {
    const auto& message = mail.messages[(*listed)[i]];
    const auto place = mailRowPlace(list, i);
    GenNode row = genNode("AXRow", place.frame);
    row.attributes["AXSelected"] = message.selected;
    row.add(staticText(place.subject, message.subject));
    row.add(staticText(place.sender, message.from));
    return row;
  };
  made->indexAt = [list, count = listed->size()](host::gfx::Point p) { return mailRowAt(list, count, p); };
  table.made = std::move(made);
  // Copied here because the next line moves the vector away.
  table.selectedRows = selected;
  table.selectedChildren = std::move(selected);
  scroll.add(std::move(table));
  std::vector<GenNode> children{std::move(scroll)};
  if (f.size.width > list.size.width)
    children.push_back(
        genNode("AXGroup", Rect{{list.maxX(), list.minY()}, {f.size.width - list.size.width, list.size.height}}));
  return children;
}

}  // namespace sim

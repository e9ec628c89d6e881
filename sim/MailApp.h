#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "sim/Applications.h"
#include "sim/GeneratedTree.h"

namespace sim {

// Mail's message list lies in its first window (the first the fixture lists), below the title bar at
// the window's left edge, 360 points wide or the window's width when narrower; one row 40 points
// high per message of the Inbox, from the list's top. A row shows its subject 4 points down and its
// sender 20 points down, each an "AXStaticText" 16 points high from 20 points in to 8 points short
// of the row's right edge; the rest of the row (the gutter on its left, the strips above and below
// the lines) is the row itself. Right of the list lies the message view.
inline constexpr double kMailListWidth = 360;
inline constexpr double kMailRowHeight = 40;

// The window that holds the message list: the first one of the application's, if any.
const WindowModel* mailListWindow(const AppModel& mail);
// The message list over that window's frame (event coordinates).
host::gfx::Rect mailListFrame(const host::gfx::Rect& windowFrame);
// Row r of a list, and its subject and sender.
struct MailRowPlace {
  host::gfx::Rect frame, subject, sender;
};
MailRowPlace mailRowPlace(const host::gfx::Rect& list, std::size_t row);
// The row of `count` rows whose frame holds a point of the list, if any.
std::optional<std::size_t> mailRowAt(const host::gfx::Rect& list, std::size_t count, host::gfx::Point point);

// The messages the list shows (those of the Inbox), as indices into the application's messages, in
// list order.
std::vector<std::size_t> mailListedMessages(const AppModel& mail);
// Where each message's row lies on screen, in the order of the application's messages; nothing for
// a message that is not shown: not in the Inbox, or the list's window missing or minimised.
std::vector<std::optional<host::gfx::Rect>> mailMessageFrames(const AppModel& mail);

// The flag colour a menu item's title names ("Red", …, "Gray"; any letter case, "Grey" for
// "Gray"), if any.
std::optional<std::string> mailFlagColourOf(const std::string& title);
// Whether a title names a command that moves the selected messages to the Trash.
bool isMailTrashCommand(const std::string& title);

// Mail's commands, by item title, on its own menus and on menus a fixture gives: the Trash commands,
// the flag colours and "Clear Flag" act on the selected messages and are enabled only while one is
// selected; Select All selects every listed message.
void mailMenuItemState(const AppModel& mail, const MenuItemModel& item, bool& enabled);
// The mark an item shows: "✓" on the colour of the first selected message's flag and none on the
// other colours; an item that is no colour keeps its own.
std::string mailMenuItemMark(const AppModel& mail, const MenuItemModel& item);
// Runs the command of a menu item by its title; false when Mail has none for it.
bool mailPerform(AppModel& mail, const std::string& title);

// A window's content: the message list and the message view in the list's window, a plain group in
// any other. The rows read the application's messages when they are made, so the content must not
// outlive the application.
std::vector<GenNode> mailWindowChildren(const AppModel& mail, const WindowModel& window);

}  // namespace sim

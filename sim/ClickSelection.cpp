// How clicks select items in Finder and Mail, and when the application takes them in.
#include "sim/ClickSelection.h"

#include <algorithm>
#include <set>

#include "host/core/DispatchQueue.h"
#include "host/events/Event.h"
#include "sim/AccessibilityServer.h"
#include "sim/Desktop.h"
#include "sim/FinderViews.h"
#include "sim/MailApp.h"

namespace sim {
namespace {

// Runs `change` that many main-queue turns from now, each turn queueing the next, unless the desktop
// has gone by then.
void afterTurns(int turns, std::weak_ptr<int> alive, std::function<void()> change) {
  host::core::DispatchQueue::main().async([turns, alive, change]() {
    if (!alive.lock()) return;
    if (turns <= 1)
      change();
    else
      afterTurns(turns - 1, alive, change);
  });
}

// A click on one of Finder's views, by the name of the item it hit (none on empty space). An item
// gone before the selection changes leaves it as it is. Names of items the view does not show stay
// selected through a Command or Shift click and go with a plain one.
void selectFinderItems(std::vector<std::string>& selection, const FolderItems& items,
                       const std::optional<std::string>& clickedName, ClickSelecting kind) {
  std::optional<std::size_t> clicked;
  if (clickedName) {
    clicked = items.indexOf(*clickedName);
    if (!clicked) return;
  }
  const std::set<std::string> names(selection.begin(), selection.end());
  std::vector<bool> flags(items.items.size());
  for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = names.count(items.items[i].file) > 0;
  const auto after = selectionAfterClick(std::move(flags), clicked, kind);
  std::vector<std::string> next;
  if (kind != ClickSelecting::plain)
    for (const auto& name : selection)
      if (!items.indexOf(name)) next.push_back(name);
  for (std::size_t i = 0; i < after.size(); ++i)
    if (after[i]) next.push_back(items.items[i].file);
  selection = std::move(next);
}

// A click on Mail's message list, by the message it hit (none on empty space). A message that has
// left the list before the selection changes leaves it as it is.
void selectMessages(AppModel& mail, std::optional<std::size_t> clickedMessage, ClickSelecting kind) {
  const auto listed = mailListedMessages(mail);
  std::optional<std::size_t> clicked;
  if (clickedMessage) {
    const auto it = std::find(listed.begin(), listed.end(), *clickedMessage);
    if (it == listed.end()) return;
    clicked = static_cast<std::size_t>(it - listed.begin());
  }
  std::vector<bool> flags;
  for (const auto i : listed) flags.push_back(mail.messages[i].selected);
  const auto after = selectionAfterClick(std::move(flags), clicked, kind);
  for (std::size_t row = 0; row < listed.size(); ++row) mail.messages[listed[row]].selected = after[row];
}

}  // namespace

ClickSelecting clickSelectingOf(std::uint64_t flags) {
  if (flags & host::events::kFlagCommand) return ClickSelecting::toggle;
  if (flags & host::events::kFlagShift) return ClickSelecting::extend;
  return ClickSelecting::plain;
}

std::vector<bool> selectionAfterClick(std::vector<bool> selected, std::optional<std::size_t> clicked,
                                      ClickSelecting kind) {
  const bool hit = clicked.has_value() && *clicked < selected.size();
  const std::size_t at = hit ? *clicked : 0;
  if (kind == ClickSelecting::plain) {
    std::fill(selected.begin(), selected.end(), false);
    if (hit) selected[at] = true;
    return selected;
  }
  if (!hit) return selected;
  if (kind == ClickSelecting::toggle) {
    selected[at] = !selected[at];
    return selected;
  }
  // From the nearest selected item (the earlier one of two as near), or the clicked item alone.
  std::optional<std::size_t> nearest;
  for (std::size_t i = 0; i < selected.size(); ++i) {
    if (!selected[i]) continue;
    const auto distance = [at](std::size_t j) { return j > at ? j - at : at - j; };
    if (!nearest || distance(i) < distance(*nearest)) nearest = i;
  }
  const std::size_t from = std::min(at, nearest.value_or(at)), to = std::max(at, nearest.value_or(at));
  for (std::size_t i = from; i <= to; ++i) selected[i] = true;
  return selected;
}

void Desktop::selectOnClick(AppModel& clicked, host::gfx::Point at, std::uint64_t flags) {
  if (clicked.selectionTurns < 0 || (clicked.kind != AppKind::finder && clicked.kind != AppKind::mail)) return;
  // The click lands on the topmost window there: one of this application's, or Finder's desktop.
  std::optional<StackWindow> under;
  for (const auto& shown : windowStack())
    if (shown.frame.contains(at)) {
      under = shown;
      break;
    }
  if (!under || under->pid != clicked.pid) return;
  const auto kind = clickSelectingOf(flags);
  const std::int32_t pid = clicked.pid;
  std::function<void()> change;
  auto& listings = accessibility().folderListings();
  if (clicked.kind == AppKind::finder && under->kind == StackWindow::Kind::desktop) {
    const auto screen = screens.front().frame;
    const auto items = listings.items(homeFolder() + "/Desktop");
    std::optional<std::string> name;
    if (auto i = desktopItemAt(screen, items->items.size(), at)) name = items->items[*i].file;
    change = [this, name, kind]() {
      selectFinderItems(desktopSelection, *accessibility().folderListings().items(homeFolder() + "/Desktop"), name,
                        kind);
    };
  } else if (clicked.kind == AppKind::finder && under->kind == StackWindow::Kind::application) {
    const auto window = std::find_if(clicked.windows.begin(), clicked.windows.end(),
                                     [&](const WindowModel& w) { return w.number == under->number; });
    if (window == clicked.windows.end() || !window->informationOn.empty()) return;
    const auto area = finderViewArea(window->frame);
    if (!area.contains(at)) return;
    const auto items = listings.items(window->folder.empty() ? homeFolder() : window->folder);
    std::optional<std::string> name;
    if (auto i = finderItemAt(window->view, area, items->items.size(), at)) name = items->items[*i].file;
    change = [this, pid, number = window->number, name, kind]() {
      auto* finder = app(pid);
      if (!finder) return;
      for (auto& w : finder->windows)
        if (w.number == number)
          selectFinderItems(w.selection,
                            *accessibility().folderListings().items(w.folder.empty() ? homeFolder() : w.folder), name,
                            kind);
    };
  } else if (clicked.kind == AppKind::mail && under->kind == StackWindow::Kind::application) {
    const auto* window = mailListWindow(clicked);
    if (!window || window->number != under->number) return;
    const auto list = mailListFrame(window->frame);
    if (!list.contains(at)) return;
    const auto listed = mailListedMessages(clicked);
    std::optional<std::size_t> message;
    if (auto row = mailRowAt(list, listed.size(), at)) message = listed[*row];
    change = [this, pid, message, kind]() {
      if (auto* mail = app(pid)) selectMessages(*mail, message, kind);
    };
  } else {
    return;
  }
  if (clicked.selectionTurns == 0)
    change();
  else
    afterTurns(clicked.selectionTurns, alive_, std::move(change));
}

}  // namespace sim

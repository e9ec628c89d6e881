// Selecting the Mail message or Finder item under the pointer before its menu is shown: a plain left
// click, then checks until the application reports the selection.
#include "main/menu/SelectionBeforeMenu.h"

#include <algorithm>

#include "host/ax/Accessibility.h"
#include "host/core/DispatchQueue.h"
#include "host/core/Log.h"
#include "host/workspace/Workspace.h"
#include "main/accessibility/AXReaders.h"
#include "main/accessibility/FinderElementURLs.h"
#include "main/accessibility/FinderItemUnderPointer.h"
#include "main/interception/MenuTap.h"
#include "main/support/KnownApplications.h"

namespace velmora {
namespace {

using host::ax::Element;

constexpr const char* kMailBundleID = "com.apple.mail";
// The row and its message list lie within this many elements of the element under the pointer.
constexpr int kMailAncestorLimit = 18;

bool contains(const std::vector<Element>& list, const Element& element) {
  return std::find(list.begin(), list.end(), element) != list.end();
}

// A pid without a running application answers false, just like one that belongs to another bundle.
bool hasBundleIdentifier(std::int32_t pid, const char* bundleID) {
  auto running = host::workspace::runningApplication(pid);
  return running && running->bundleIdentifier == bundleID;
}

bool sameFilePath(const std::optional<host::fs::URL>& url, const std::string& path) {
  return url && standardizedFilePath(*url) == path;
}

}  // namespace

// Evidence is weighed from strongest to weakest. A row that reads selected, or stands in either
// list, needs no click. If the lists name only other elements, the click is needed even when the
// row's own state is unreadable. With both lists empty, only an explicit false asks for a click;
// an unreadable state does not, so the menu is then shown without changing the selection.
bool mailListRowNeedsSelection(std::optional<bool> rowSelected, const std::vector<Element>& selectedRows,
                               const std::vector<Element>& selectedChildren, const Element& row) {
  if (rowSelected == true) return false;
  if (contains(selectedRows, row) || contains(selectedChildren, row)) return false;
  if (!selectedRows.empty() || !selectedChildren.empty()) return true;
  return rowSelected == false;
}

// Only a reference to the context is kept, so the context must outlive this object.
SelectionBeforeMenu::SelectionBeforeMenu(MenuRowContext& context, ShowMenu showMenu)
    : context_(context), showMenu_(std::move(showMenu)) {}

void SelectionBeforeMenu::show(std::int32_t pid, MenuPlacement placement, double x, double y) {
  showMenu_(pid, placement.desktopButton(), {x, y});
}

// True tells the caller not to show the menu itself, because the queued work will do so later or,
// for a Finder column, may withhold it. The click is left to a later main-queue turn instead of
// being posted inside this call.
bool SelectionBeforeMenu::queueSelectionBeforeMenu(const std::optional<std::string>& bundleID, std::int32_t pid,
                                                   MenuPlacement placement, double x, double y) {
  // The object must be owned by a shared_ptr: otherwise this pointer is empty and the queued
  // closures do nothing.
  std::weak_ptr<SelectionBeforeMenu> weakSelf = weak_from_this();
  auto& main = host::core::DispatchQueue::main();
  if (bundleID == kMailBundleID && mailRowNeedsSelection(pid, x, y)) {
    main.async([weakSelf, pid, placement, x, y] {
      if (auto self = weakSelf.lock()) self->selectMailRowThenShowMenu(pid, placement, x, y);
    });
    return true;
  }
  if (bundleID == kFinderBundleID && finderItemNeedsSelection(pid, x, y)) {
    // The column target is looked up before the click and passed along, so the click and the later
    // checks all refer to the same row.
    auto target = finderSelectionTarget(pid, x, y);
    main.async([weakSelf, target, pid, placement, x, y] {
      if (auto self = weakSelf.lock()) self->selectFinderItemThenShowMenu(target, pid, placement, x, y);
    });
    return true;
  }
  return false;
}

// Climbs from the element under the pointer towards the message list, remembering the nearest row
// on the way. The element must belong to the given pid, since another application's window may
// cover the point. Reaching the list without a row, or the end of the parents, answers false, so
// no click is made.
bool SelectionBeforeMenu::mailRowNeedsSelection(std::int32_t pid, double x, double y) {
  if (!hasBundleIdentifier(pid, kMailBundleID)) return false;
  auto found = axElementAtPoint(x, y);
  if (!found || found->second != pid) return false;
  std::optional<Element> row;
  Element current = found->first;
  // The count starts at 1 for the element under the pointer itself, so with a limit of 18 at most
  // 17 parents are followed.
  for (int looked = 1;; ++looked) {
    if (!row && axStringAttribute(current, "AXRole") == "AXRow") row = current;
    if (row && axStringAttribute(current, "AXIdentifier") == "Mail.messageList")
      return mailListRowNeedsSelection(axBoolAttribute(*row, "AXSelected"), axElementList(current, "AXSelectedRows"),
                                       axElementList(current, "AXSelectedChildren"), *row);
    if (looked == kMailAncestorLimit) return false;
    auto parent = host::ax::copyAttributeValue(current, "AXParent");
    const auto* next = parent.ok() ? parent.value->as<Element>() : nullptr;
    if (!next) return false;
    current = *next;
  }
}

// The selection is read once right after the click, and the menu appears at once if the row no
// longer needs selecting. Otherwise the repeated checks begin on the next main-queue turn.
void SelectionBeforeMenu::selectMailRowThenShowMenu(std::int32_t pid, MenuPlacement placement, double x, double y) {
  context_.tap->postSyntheticClick(0, 1, {x, y});
  if (!mailRowNeedsSelection(pid, x, y)) {
    show(pid, placement, x, y);
    return;
  }
  std::weak_ptr<SelectionBeforeMenu> weakSelf = weak_from_this();
  host::core::DispatchQueue::main().async([weakSelf, pid, placement, x, y] {
    if (auto self = weakSelf.lock()) self->waitForMailRowSelection(pid, placement, x, y, kSelectionTurnChecks);
  });
}

// Each check is a separate main-queue turn, which lets other main-thread work run in between.
// Starting from 96, the call with remaining 1 has left 0 and shows the menu whatever the row
// reports, so Mail's menu is delayed but not withheld.
void SelectionBeforeMenu::waitForMailRowSelection(std::int32_t pid, MenuPlacement placement, double x, double y,
                                                  int remaining) {
  const int left = remaining - 1;
  if (mailRowNeedsSelection(pid, x, y) && left > 0) {
    std::weak_ptr<SelectionBeforeMenu> weakSelf = weak_from_this();
    host::core::DispatchQueue::main().async([weakSelf, pid, placement, x, y, left] {
      if (auto self = weakSelf.lock()) self->waitForMailRowSelection(pid, placement, x, y, left);
    });
    return;
  }
  show(pid, placement, x, y);
}

// An empty result sends selectFinderItemThenShowMenu down the path for ordinary items, which asks
// finderItemNeedsSelection instead of examining a column row.
std::optional<FinderColumnSelectionTarget> SelectionBeforeMenu::finderSelectionTarget(std::int32_t pid, double x,
                                                                                      double y) {
  if (!hasBundleIdentifier(pid, kFinderBundleID)) return std::nullopt;
  auto found = axElementAtPoint(x, y);
  if (!found || found->second != pid) return std::nullopt;
  return findFinderColumnTarget(axAncestorChain(found->first, pid), x, y);
}

// With a column target the click goes to the target's own click point, while the menu still opens
// at the original x and y. Without one, the click lands at the pointer and the checks are the
// untimed ones.
void SelectionBeforeMenu::selectFinderItemThenShowMenu(const std::optional<FinderColumnSelectionTarget>& target,
                                                       std::int32_t pid, MenuPlacement placement, double x, double y) {
  // Whatever modifier keys the user holds, the click selects the one item alone.
  context_.tap->postSyntheticClick(0, 1, target ? target->clickPoint : host::gfx::Point{x, y});
  std::weak_ptr<SelectionBeforeMenu> weakSelf = weak_from_this();
  if (!target) {
    if (!finderItemNeedsSelection(pid, x, y)) {
      show(pid, placement, x, y);
      return;
    }
    host::core::DispatchQueue::main().async([weakSelf, pid, placement, x, y] {
      if (auto self = weakSelf.lock()) self->waitForFinderItemSelection(pid, placement, x, y, kSelectionTurnChecks);
    });
    return;
  }
  // The tap or the features can be switched off while the selection is pending; the column path
  // then ends without a menu.
  if (!context_.tap->isIntercepting() || !context_.mayUseFeatures()) return;
  if (isFinderColumnTargetSelected(*target)) {
    show(pid, placement, x, y);
    return;
  }
  // The target is copied into the closure because the parameter is a reference that need not
  // survive until the timer fires.
  host::core::DispatchQueue::main().asyncAfter(
      kColumnSelectionInterval, [weakSelf, pid, placement, x, y, column = *target] {
        if (auto self = weakSelf.lock())
          self->confirmColumnSelectionThenShowMenu(pid, placement, x, y, column, kColumnSelectionChecks);
      });
}

// The same countdown as for Mail: once the checks run out, the menu is shown even if Finder still
// does not report the item selected.
void SelectionBeforeMenu::waitForFinderItemSelection(std::int32_t pid, MenuPlacement placement, double x, double y,
                                                     int remaining) {
  const int left = remaining - 1;
  if (finderItemNeedsSelection(pid, x, y) && left > 0) {
    std::weak_ptr<SelectionBeforeMenu> weakSelf = weak_from_this();
    host::core::DispatchQueue::main().async([weakSelf, pid, placement, x, y, left] {
      if (auto self = weakSelf.lock()) self->waitForFinderItemSelection(pid, placement, x, y, left);
    });
    return;
  }
  show(pid, placement, x, y);
}

// Tries the row's own state, then its direct children, then the elements the list reports as
// selected. Those match by identity or by file path, so a different element that stands for the
// same file still counts as the target.
bool SelectionBeforeMenu::isFinderColumnTargetSelected(const FinderColumnSelectionTarget& target) {
  if (axBoolAttribute(target.row, "AXSelected") == true) return true;
  for (const auto& child : axChildren(target.row))
    if (axBoolAttribute(child, "AXSelected") == true) return true;
  const auto path = standardizedFilePath(target.url);
  for (const char* attribute : {"AXSelectedChildren", "AXSelectedRows"})
    for (const auto& element : axElementList(target.list, attribute)) {
      if (element == target.row || sameFilePath(axURL(element), path)) return true;
      for (const auto& child : axChildren(element)) {
        // The URL may sit on a child of the selected element rather than on the element itself. An
        // unreadable one becomes an empty optional, which sameFilePath answers with false.
        auto value = host::ax::copyAttributeValue(child, "AXURL");
        if (sameFilePath(axValueToFileURL(value.ok() ? std::optional(*value.value) : std::nullopt), path)) return true;
      }
    }
  return false;
}

// Unlike the other two waits, this one withholds the menu when the selection is never confirmed.
// With 12 checks spaced 0.012 s apart, the last comes no sooner than 0.144 s after the click; that
// call has left 0, so it writes the log line and stops.
void SelectionBeforeMenu::confirmColumnSelectionThenShowMenu(std::int32_t pid, MenuPlacement placement, double x,
                                                             double y, const FinderColumnSelectionTarget& target,
                                                             int remaining) {
  const int left = remaining - 1;
  if (!context_.tap->isIntercepting() || !context_.mayUseFeatures()) return;
  if (isFinderColumnTargetSelected(target)) {
    show(pid, placement, x, y);
    return;
  }
  if (left > 0) {
    std::weak_ptr<SelectionBeforeMenu> weakSelf = weak_from_this();
    host::core::DispatchQueue::main().asyncAfter(
        kColumnSelectionInterval, [weakSelf, pid, placement, x, y, target, left] {
          if (auto self = weakSelf.lock()) self->confirmColumnSelectionThenShowMenu(pid, placement, x, y, target, left);
        });
    return;
  }
  host::core::Log::write("Velmora: Finder Column View could not confirm selection after middle-click; menu withheld");
}

}  // namespace velmora

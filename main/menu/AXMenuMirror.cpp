// The mirror of another application's menus: one accessibility menu list becomes menu items; child
// menus are filled later by a pump that builds one per turn of the main queue.
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <sstream>

#include "host/ax/Accessibility.h"
#include "host/core/DispatchQueue.h"
#include "host/core/RunLoop.h"
#include "host/ui/Menu.h"
#include "main/accessibility/AXMenuActionTarget.h"
#include "main/accessibility/AXMenuSearch.h"
#include "main/accessibility/AXReaders.h"
#include "main/menu/MenuMirror.h"
#include "main/menu/PersistentMenu.h"
#include "main/support/Views.h"

namespace velmora {
namespace {

using host::ax::Element;

// Splits at whitespace and joins the words with single spaces: "  Save   As " becomes "Save As". A
// title of nothing but whitespace becomes empty, which the mirror treats as a separator.
std::string normalisedTitle(const std::string& title) {
  std::istringstream words(title);
  std::string word, result;
  while (words >> word) result += (result.empty() ? "" : " ") + word;
  return result;
}

// Goes through ICU because lowering single bytes would miss letters outside ASCII.
std::string lowercasedTitle(const std::string& text) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
  s.toLower(icu::Locale::getDefault());
  std::string out;
  s.toUTF8String(out);
  return out;
}

// Titles the system left unlocalised ("<<… unlocalized>>") are never shown.
bool isUnlocalisedTitle(const std::string& title) {
  return title.size() >= 4 && title.rfind("<<", 0) == 0 && title.compare(title.size() - 2, 2, ">>") == 0 &&
         lowercasedTitle(title).find("unlocalized") != std::string::npos;
}

// Makes "Save As..." and "Save As…" the same key, "save as…". The replacement holds no full stops,
// so the loop ends.
std::string mirrorKey(std::string title) {
  for (std::size_t at; (at = title.find("...")) != std::string::npos;) title.replace(at, 3, "\u2026");
  return lowercasedTitle(title);
}

// Character and glyph joined by a bar: "S|" for a character alone, "|27" for glyph 27 alone. Empty
// means no shortcut, which is never counted as a repeat.
std::string shortcutSignature(const Element& element) {
  const auto character = axStringAttribute(element, "AXMenuItemCmdChar").value_or("");
  std::string glyph;
  if (auto value = host::ax::copyAttributeValue(element, "AXMenuItemCmdGlyph"); value.ok()) {
    if (auto text = value.value->as<std::string>()) glyph = *text;
    if (auto number = value.value->as<double>()) glyph = std::to_string(static_cast<long long>(*number));
  }
  if (character.empty() && glyph.empty()) return "";
  return character + "|" + glyph;
}

// A missing, non-numeric or zero modifiers value counts as plain; another number does not.
bool isPlainCommand(const Element& element) {
  auto value = host::ax::copyAttributeValue(element, "AXMenuItemCmdModifiers");
  if (!value.ok()) return true;
  auto number = value.value->as<double>();
  return !number || *number == 0;
}

// What is compared between neighbouring items to spot repeats and alternates.
struct Remembered {
  std::string key;
  std::string signature;
};

// Climbs from `menu` through its supermenus; a menu counts as inside its own branch.
bool inBranch(const std::shared_ptr<host::ui::Menu>& menu, const std::shared_ptr<host::ui::Menu>& branch) {
  for (auto at = menu; at; at = at->supermenu())
    if (at == branch) return true;
  return false;
}

std::shared_ptr<host::ui::Menu> emptySubmenu(const std::string& title) {
  auto submenu = host::ui::Menu::make(title);
  // Otherwise the menu would work out the enabled states itself and override those copied from the
  // other application.
  submenu->autoenablesItems = false;
  return submenu;
}

}  // namespace

void MenuMirror::mirrorAXMenuChildren(const std::vector<Element>& elements, const std::shared_ptr<host::ui::Menu>& menu,
                                      int depth) {
  // `previous` is the last item that was not skipped, and `anchor` is set while the items just
  // passed were exact repeats of it.
  std::optional<Remembered> previous, anchor;
  for (const auto& element : elements) {
    const auto role = axStringAttribute(element, "AXRole").value_or("");
    const auto title = normalisedTitle(axStringAttribute(element, "AXTitle").value_or(""));
    if (isUnlocalisedTitle(title)) continue;
    const Remembered current{mirrorKey(title), shortcutSignature(element)};
    if (role != "AXMenuItem" || title.empty()) {
      previous.reset();
      anchor.reset();
    } else {
      // Take "Close" with signature "W|" listed twice, then "Close All" with "W|" and an extra
      // modifier. The second "Close" is dropped here and becomes the anchor; "Close All" is
      // dropped below, as its key starts with "close " and its modifiers are not zero. Items
      // without a shortcut are kept even when their titles repeat.
      if (previous && previous->key == current.key && !current.signature.empty() &&
          previous->signature == current.signature) {
        anchor = current;  // an exact repeat
        continue;
      }
      // The added space demands a whole word, so "closet" does not match "close". The anchor
      // survives this skip, so several alternates in a row are dropped.
      if (anchor && anchor->signature == current.signature && !isPlainCommand(element) &&
          current.key.rfind(anchor->key + " ", 0) == 0)
        continue;  // the alternate that follows a repeat
      previous = current;
    }

    if (title.empty()) {
      // A run of untitled elements gives one separator.
      if (!lastIsSeparator(*menu)) menu->addItem(host::ui::MenuItem::separatorItem());
      anchor.reset();
      previous.reset();
      continue;
    }
    auto item = host::ui::MenuItem::make(title);
    item->enabled = axBoolAttribute(element, "AXEnabled").value_or(true);
    if (auto mark = axStringAttribute(element, "AXMenuItemMarkChar"); mark && !mark->empty())
      item->state = host::ui::ControlStateValue::on;
    auto target = std::make_shared<AXMenuActionTarget>(element, nullptr);
    // The item holds its target weakly, so without this the target would be gone at the end of
    // this pass.
    context_.menu.targets().keep(target);
    item->target = target;
    if (auto child = firstAXMenuChild(element)) {
      auto submenu = emptySubmenu(title);
      item->setSubmenu(submenu);
      // The child's contents are not read here; the pump fills the empty submenu later, which
      // keeps a large menu from delaying this one.
      pendingAXSubmenuBuilds_.push_back({submenu, *child, depth + 1});
    } else {
      item->action = "invoke:";
    }
    menu->addItem(item);
    anchor.reset();
  }
  if (lastIsSeparator(*menu)) menu->removeItem(menu->itemArray().back());
  scheduleAXSubmenuPump();
}

// Keeps at most one pump queued. The block carries the build generation, so a turn queued for an
// earlier build can be told apart.
void MenuMirror::scheduleAXSubmenuPump() {
  if (!axSubmenuPumpMayRun_ || axSubmenuPumpScheduled_ || pendingAXSubmenuBuilds_.empty()) return;
  axSubmenuPumpScheduled_ = true;
  const auto generation = context_.menu.buildGeneration();
  std::weak_ptr<MenuMirror> weakSelf = weak_from_this();
  host::core::DispatchQueue::main().async([weakSelf, generation] {
    if (auto self = weakSelf.lock()) self->runAXSubmenuPump(generation);
  });
}

void MenuMirror::runAXSubmenuPump(const host::core::UUID& generation) {
  // Returns before clearing the flag, which by now may belong to a pump of the newer build.
  if (!(context_.menu.buildGeneration() == generation)) return;
  axSubmenuPumpScheduled_ = false;
  if (!pendingAXSubmenuBuilds_.empty()) {
    // A submenu inside the priority branch beats one outside it, whatever the depth: depth 3
    // inside goes before depth 1 outside. Within the same group the shallower wins, and on a tie
    // the earlier stays, as the comparison is strict.
    const auto branch = axPriorityBranch_.lock();
    std::size_t chosen = 0;
    bool chosenInBranch = branch && inBranch(pendingAXSubmenuBuilds_[0].menu, branch);
    for (std::size_t i = 1; i < pendingAXSubmenuBuilds_.size(); ++i) {
      const auto& entry = pendingAXSubmenuBuilds_[i];
      const bool entryInBranch = branch && inBranch(entry.menu, branch);
      if (entryInBranch != chosenInBranch) {
        if (entryInBranch) {
          chosen = i;
          chosenInBranch = true;
        }
        continue;
      }
      if (entry.depth < pendingAXSubmenuBuilds_[chosen].depth) chosen = i;
    }
    buildPendingAXSubmenu(chosen);
  }
  scheduleAXSubmenuPump();
}

void MenuMirror::buildPendingAXSubmenu(std::size_t index) {
  if (index >= pendingAXSubmenuBuilds_.size()) return;
  // Copied and erased before building, because `mirrorAXMenuChildren` appends to this same vector
  // and would invalidate a reference into it.
  const auto entry = pendingAXSubmenuBuilds_[index];
  pendingAXSubmenuBuilds_.erase(pendingAXSubmenuBuilds_.begin() + static_cast<std::ptrdiff_t>(index));
  // Already filled by another route; mirroring again would append the items twice.
  if (entry.menu->numberOfItems() > 0) return;
  mirrorAXMenuChildren(axChildren(entry.sourceMenuElement), entry.menu, entry.depth);
  entry.menu->update();
}

void MenuMirror::promotePendingAXSubmenu(const std::shared_ptr<host::ui::MenuItem>& item) {
  const auto submenu = item ? item->submenu() : nullptr;
  // Set even when null, which clears the priority. While a branch is set, the pump takes its
  // deeper submenus first.
  axPriorityBranch_ = submenu;
  if (!submenu) return;
  for (std::size_t i = 0; i < pendingAXSubmenuBuilds_.size(); ++i) {
    if (pendingAXSubmenuBuilds_[i].menu != submenu) continue;
    buildPendingAXSubmenu(i);
    scheduleAXSubmenuPump();
    return;
  }
}

void MenuMirror::refreshMirroredItems(const std::shared_ptr<host::ui::Menu>& menu) {
  if (!menu) return;
  for (const auto& item : menu->itemArray()) {
    auto target = std::dynamic_pointer_cast<AXMenuActionTarget>(item->target.lock());
    // Not a mirrored item, so its own state is left alone, but mirrored items may lie beneath it.
    if (!target) {
      if (item->hasSubmenu()) refreshMirroredItems(item->submenu());
      continue;
    }
    // An unreadable enabled state keeps the old value, whereas an unreadable mark below turns the
    // item off.
    if (auto enabled = axBoolAttribute(target->element, "AXEnabled")) item->enabled = *enabled;
    auto mark = axStringAttribute(target->element, "AXMenuItemMarkChar");
    item->state = mark && !mark->empty() ? host::ui::ControlStateValue::on : host::ui::ControlStateValue::off;
    auto childMenu = firstAXMenuChild(target->element);
    const auto children = childMenu ? axChildren(*childMenu) : std::vector<Element>{};
    if (!children.empty()) {
      if (!item->hasSubmenu()) {
        auto submenu = emptySubmenu(item->title);
        mirrorAXMenuChildren(children, submenu, 0);
        item->action.clear();
        item->setSubmenu(submenu);
      }
      // A submenu still waiting for the pump has no items yet, so this finds nothing to refresh
      // and the pump fills it later.
      refreshMirroredItems(item->submenu());
    } else if (item->hasSubmenu()) {
      // The children are gone, so the item becomes a plain command again and needs its action
      // back.
      item->setSubmenu(nullptr);
      item->action = "invoke:";
    }
  }
  menu->update();
  if (const auto panel = context_.menu.panel()) panel->redisplayRows();
}

void MenuMirror::scheduleMirroredItemRefresh(const std::shared_ptr<host::ui::Menu>& menu) {
  std::weak_ptr<MenuMirror> weakSelf = weak_from_this();
  std::weak_ptr<host::ui::Menu> weakMenu = menu;
  // Five one-shot refreshes, from 0.03 to 0.75 seconds after the call, catch states the other
  // application updates late. They are added in the event-tracking mode so that they fire while a
  // menu is being tracked.
  for (double delay : {0.03, 0.1, 0.25, 0.5, 0.75}) {
    auto timer = host::core::Timer::make(delay, false, [weakSelf, weakMenu](host::core::Timer&) {
      auto self = weakSelf.lock();
      auto shown = weakMenu.lock();
      if (self && shown && self->context_.menu.isShowingMenu()) self->refreshMirroredItems(shown);
    });
    host::core::RunLoop::main().addTimer(timer, host::core::RunLoopMode::EventTracking);
  }
}

void MenuMirror::reset() {
  pendingAXSubmenuBuilds_.clear();
  axPriorityBranch_.reset();
  axSubmenuPumpScheduled_ = false;
  // Until this is set again, `scheduleAXSubmenuPump` queues nothing, though submenus may still be
  // added to the list.
  axSubmenuPumpMayRun_ = false;
}

}  // namespace velmora

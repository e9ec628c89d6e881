// The customised section of the menu: the commands pinned for the menu's application, the custom
// folders that group them, and pinning and unpinning by Option-click.
#include "main/menu/CustomisedFolders.h"

#include <algorithm>

#include "host/gfx/Image.h"
#include "host/ui/Menu.h"
#include "main/accessibility/AXReaders.h"
#include "main/actions/MenuCustomisation.h"
#include "main/finder/FinderTagColourColumnView.h"
#include "main/finder/FinderTagColourRowView.h"
#include "main/menu/MenuMirror.h"
#include "main/menu/MenuPaths.h"
#include "main/menu/PersistentMenu.h"
#include "main/settings/SettingsModel.h"

namespace velmora {
namespace {

using host::ui::Menu;
using host::ui::MenuItem;

constexpr const char* kBoundaryIdentifier = "custom-boundary";
constexpr const char* kUnavailableTip = "Original command is currently unavailable";

// A folder-like item of the section (a custom folder, or Favourites) with its empty submenu.
std::shared_ptr<MenuItem> folderItem(const std::string& title, std::string identifier) {
  auto item = MenuItem::make(title);
  item->identifier = std::move(identifier);
  if (auto symbol = host::gfx::Image::systemSymbol("folder", title))
    item->image = std::make_shared<host::gfx::Image>(*symbol);
  auto submenu = Menu::make(title);
  submenu->autoenablesItems = false;
  item->setSubmenu(submenu);
  return item;
}

std::shared_ptr<MenuItem> disabledItem(const std::string& title) {
  auto item = MenuItem::make(title);
  item->enabled = false;
  return item;
}

// A new tag view like the item's, sharing its choices' callbacks; none for any other view, which is
// not copied.
std::shared_ptr<host::ui::View> copyTagView(const std::shared_ptr<host::ui::View>& view) {
  if (auto row = std::dynamic_pointer_cast<FinderTagColourRowView>(view)) {
    auto copy = std::make_shared<FinderTagColourRowView>(row->frame());
    copy->circleStrings = row->circleStrings;
    copy->selectedLabelNumbers = row->selectedLabelNumbers;
    copy->onOptionChoose = row->onOptionChoose;
    copy->onChooseMultiple = row->onChooseMultiple;
    copy->setNeedsDisplay(true);
    return copy;
  }
  if (auto column = std::dynamic_pointer_cast<FinderTagColourColumnView>(view)) {
    auto copy = std::make_shared<FinderTagColourColumnView>(column->frame());
    copy->entries = column->entries;
    copy->selectedLabelNumbers = column->selectedLabelNumbers;
    copy->onOptionChoose = column->onOptionChoose;
    copy->onChooseMultiple = column->onChooseMultiple;
    copy->setNeedsDisplay(true);
    return copy;
  }
  return nullptr;
}

}  // namespace

void CustomisedFolders::buildCustomisedFolders(const std::shared_ptr<Menu>& menu, const std::string& bundleID) {
  for (const auto& item : std::vector(menu->itemArray()))
    if (isCustomisedMenuItem(*item) && item->identifier != kBoundaryIdentifier) menu->removeItem(item);

  const auto model = MenuCustomisation::shared();
  // Copies: resolving talks to the other application, and the lists must not move meanwhile.
  const auto pins = model->pins;
  const auto folders = model->folders;

  // Outside a folder a pin that cannot be found says why; inside one it stays quiet.
  auto pinItem = [&](const MenuShortcut& pin, bool inFolder) {
    std::shared_ptr<MenuItem> item;
    if (auto found = resolvePinnedPath(pin.path, menu)) {
      item = copyMenuItem(found);
    } else {
      item = disabledItem(pin.path.empty() ? "Unavailable" : pin.path.back().title);
      if (!inFolder) item->toolTip = kUnavailableTip;
    }
    item->hidden = false;
    item->identifier = std::string(kCustomPinPrefix) + pin.id;
    return item;
  };

  std::vector<std::shared_ptr<MenuItem>> section;
  if (readBoolSetting(*model->defaults, kFavouritesInFolder, false)) {
    auto favourites = folderItem("Favourites", "custom-favourites");
    for (const auto& pin : pins)
      if (pin.bundleID == bundleID) favourites->submenu()->addItem(pinItem(pin, false));
    if (favourites->submenu()->numberOfItems() == 0)
      favourites->submenu()->addItem(disabledItem("Option-click a command to add a favourite"));
    section.push_back(favourites);
  } else {
    for (const auto& pin : pins)
      if (pin.bundleID == bundleID && !pin.folderID) section.push_back(pinItem(pin, false));
    const auto automatic = model->defaults->stringForKey(kAutomaticApplicationMenuFolder);
    for (const auto& folder : folders) {
      const auto inFolder = [&](const MenuShortcut& pin) { return pin.folderID == folder.id; };
      if (automatic == folder.id && std::none_of(pins.begin(), pins.end(), inFolder)) continue;
      auto item = folderItem(folder.name, "custom-folder:" + folder.id);
      for (const auto& pin : pins)
        if (pin.bundleID == bundleID && inFolder(pin)) item->submenu()->addItem(pinItem(pin, true));
      if (item->submenu()->numberOfItems() == 0) item->submenu()->addItem(disabledItem("Add shortcuts in Settings"));
      section.push_back(item);
    }
  }

  const auto& items = menu->itemArray();
  auto boundary = std::find_if(items.begin(), items.end(),
                               [](const auto& item) { return item->identifier == kBoundaryIdentifier; });
  int index = static_cast<int>(boundary - items.begin());
  for (const auto& item : section) menu->insertItem(item, index++);
}

std::shared_ptr<MenuItem> CustomisedFolders::resolvePinnedPath(const std::vector<MenuPathComponent>& path,
                                                               const std::shared_ptr<Menu>& menu) {
  // A submenu on the way that the pump has not reached yet is filled now, so deep pins resolve in
  // the same build; everything off the path stays queued.
  return resolveMenuPath(path, menu, [this](const std::shared_ptr<Menu>& submenu) {
    auto& pending = mirror_.pendingAXSubmenuBuilds();
    auto queued = std::find_if(pending.begin(), pending.end(),
                               [&](const MenuMirror::PendingAXSubmenuBuild& entry) { return entry.menu == submenu; });
    if (queued == pending.end()) return;
    const auto entry = *queued;
    pending.erase(queued);
    mirror_.mirrorAXMenuChildren(axChildren(entry.sourceMenuElement), entry.menu, entry.depth);
  });
}

std::shared_ptr<MenuItem> CustomisedFolders::copyMenuItem(const std::shared_ptr<MenuItem>& item) {
  // Filled submenus are copied depth first through a stack of our own rather than by recursion, so
  // a deep menu of another application cannot exhaust the call stack.
  struct Level {
    std::shared_ptr<Menu> source, copy;
    std::size_t next = 0;
  };
  std::vector<Level> levels;
  auto copyOne = [&](const MenuItem& source) {
    auto copy = MenuItem::make(source.title, source.action);
    copy->target = source.target;
    copy->enabled = source.enabled;
    copy->state = source.state;
    copy->image = source.image;
    copy->toolTip = source.toolTip;
    copy->view = copyTagView(source.view);
    if (const auto& submenu = source.submenu()) {
      auto copiedSubmenu = Menu::make(submenu->title);
      copiedSubmenu->autoenablesItems = false;
      copy->setSubmenu(copiedSubmenu);
      // A submenu still waiting for the lazy builder is queued again for the copy, never built now.
      auto& pending = mirror_.pendingAXSubmenuBuilds();
      auto queued = std::find_if(pending.begin(), pending.end(),
                                 [&](const MenuMirror::PendingAXSubmenuBuild& entry) { return entry.menu == submenu; });
      if (queued != pending.end())
        pending.push_back({copiedSubmenu, queued->sourceMenuElement, queued->depth});
      else
        levels.push_back({submenu, copiedSubmenu});
    }
    return copy;
  };

  auto result = copyOne(*item);
  while (!levels.empty()) {
    auto& level = levels.back();
    const auto& sourceItems = level.source->itemArray();
    if (level.next >= sourceItems.size()) {
      levels.pop_back();
      continue;
    }
    const auto source = sourceItems[level.next++];
    const auto into = level.copy;  // `level` may move once a deeper level is pushed
    if (source->isSeparatorItem()) {
      into->addItem(MenuItem::separatorItem());
      continue;
    }
    auto copy = copyOne(*source);
    copy->hidden = source->hidden;
    into->addItem(copy);
  }
  return result;
}

bool CustomisedFolders::toggleFavourite(const std::shared_ptr<MenuItem>& item, bool isRootLevel,
                                        const std::shared_ptr<Menu>& rootMenu, const std::string& bundleID) {
  const auto model = MenuCustomisation::shared();
  // The open panels measured the section as it was; the root is measured and shown again.
  auto collapse = [this] {
    if (const auto panel = context_.menu.panel()) panel->collapseToRoot();
  };

  if (auto pinID = pinIDOfMenuItem(*item)) {
    model->removePin(*pinID);
    if (auto menu = item->menu()) menu->removeItem(item);
    buildCustomisedFolders(rootMenu, bundleID);
    collapse();
    return true;
  }
  if (isRootLevel || bundleID.empty()) return false;

  auto path = menuPathToItem(item, rootMenu, [&](std::string_view pinID) {
    auto pin = std::find_if(model->pins.begin(), model->pins.end(), [&](const auto& p) { return p.id == pinID; });
    return pin == model->pins.end() ? std::nullopt : std::optional(pin->path);
  });
  if (path.empty()) return false;
  model->addPin(bundleID, std::move(path));
  buildCustomisedFolders(rootMenu, bundleID);
  collapse();
  return true;
}

}  // namespace velmora

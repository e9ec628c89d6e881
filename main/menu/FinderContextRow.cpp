// The Finder context row: what it offers for the selection, its views wired to their actions, and
// taking it out of the open menu again after a Move to Trash.
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cmath>

#include "host/fs/FileSystem.h"
#include "host/ui/Menu.h"
#include "host/ui/TextField.h"
#include "host/workspace/WorkspaceIcons.h"
#include "main/accessibility/AXMenuSearch.h"
#include "main/accessibility/AXReaders.h"
#include "main/disks/VLMTimeMachineVolumes.h"
#include "main/disks/VolumePath.h"
#include "main/finder/FinderContextRules.h"
#include "main/menu/ButtonClosureActionTarget.h"
#include "main/menu/ClosureMenuActionTarget.h"
#include "main/menu/FinderContextRowView.h"
#include "main/menu/FinderRow.h"
#include "main/menu/FinderRowActions.h"
#include "main/menu/MenuBuilder.h"
#include "main/menu/PersistentMenu.h"
#include "main/menu/QuickActionsRow.h"
#include "main/support/Text.h"

namespace velmora {

using host::ax::Element;
using host::fs::URL;
using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;

namespace {

constexpr double kRowWidth = 186;

// Finder's File > Get Info, when it is there and enabled; the search ends at the first "File" menu.
std::optional<Element> enabledGetInfoElement(const std::vector<Element>& menuBarItems) {
  for (const auto& item : menuBarItems) {
    if (!equalsIgnoringCase(axStringAttribute(item, "AXTitle").value_or(""), "File")) continue;
    const auto menu = firstAXMenuChild(item);
    if (!menu) return std::nullopt;
    auto found = findAXMenuItemByTitle("Get Info", axChildren(*menu));
    if (!found || axBoolAttribute(*found, "AXEnabled") != true) return std::nullopt;
    return found;
  }
  return std::nullopt;
}

// Erase is offered for an external volume that is neither a disk image nor known to be a backup.
bool eraseOffered(const URL& url) {
  // The lookup compares whole paths, so symbolic links are resolved and the path is normalised
  // first; a volume reached through a link could otherwise miss its entry.
  const auto path = normalisedVolumePath(host::fs::resolvingSymlinksInPath(url.filePathURL().standardized()));
  if (mountedDiskImagePaths().contains(path)) return false;
  return VLMTimeMachineVolumes::shared()->isBackupVolume(url) == false;
}

// The pile's icons are the workspace's icons of the items.
FinderContextFileIconPileView::IconLoader finderPileIconLoader() {
  return [](const URL& url) { return std::make_shared<host::gfx::Image>(host::workspace::iconForFile(url.path())); };
}

// An item whose values cannot be read counts as a file.
bool hasDirectoryForm(const URL& url) {
  const auto plain = url.filePathURL();
  if (plain.hasDirectoryPath()) return true;
  const auto values = host::fs::itemValues(plain);
  return values.ok() && values->isDirectory;
}

}  // namespace

FinderRow::FinderRow(MenuRowContext& context, QuickActions& quickActions)
    : context_(context), quickActions_(quickActions) {}

// The info menu goes with the old selection, so one built for other items is not kept.
void FinderRow::startMenu(std::vector<URL> urls) {
  infoURLs_ = std::move(urls);
  infoMenu_.reset();
}

// Gathers facts about the selection, lets planFinderContextRow choose the buttons and the arrow
// from them, builds and wires the views, then appends the row and a separator. The callbacks hold
// this object and the row weakly: they may outlive either, and those stored in the row's own
// subviews would otherwise keep the row alive in a cycle. An empty selection adds nothing, which
// also makes the later urls.front() calls valid.
void FinderRow::addFinderContextRow(const std::vector<Element>& menuBarItems,
                                    const std::shared_ptr<host::ui::Menu>& menu, const std::vector<URL>& urls,
                                    std::int32_t finderPid) {
  if (urls.empty() || !menu) return;
  openWithMenu_.reset();

  FinderRowFacts facts;
  facts.count = urls.size();
  facts.anyVolumeRoot = std::any_of(urls.begin(), urls.end(), [](const URL& url) { return isVolumeRootURL(url); });
  const bool single = urls.size() == 1;
  // The external and directory facts are for a single item, so several selected volumes leave
  // isExternal false. A lone volume root is not reported as a directory, and the erase check runs
  // just for a single external volume.
  facts.isExternal = single && isExternalVolumeURL(urls.front());
  facts.isDirectory = single && !facts.anyVolumeRoot && hasDirectoryForm(urls.front());
  const auto getInfo = enabledGetInfoElement(menuBarItems);
  facts.getInfoEnabled = getInfo.has_value();
  facts.eraseOffered = facts.isExternal && eraseOffered(urls.front());
  const auto plan = planFinderContextRow(facts);
  const auto title = finderRowTitle(urls);

  std::weak_ptr<FinderRow> weakSelf = weak_from_this();
  auto openTarget = ClosureMenuActionTarget::make([weakSelf, urls] {
    if (auto self = weakSelf.lock()) self->openItems(urls);
  });
  // The open area's closure holds this target weakly, so the menu's target store has to own it;
  // otherwise it would end with this function and a click would do nothing.
  context_.menu.targets().keep(openTarget);

  auto row = std::make_shared<FinderContextRowView>(kRowWidth, host::gfx::Rect{{0, 0}, {kRowWidth, 30}});
  std::weak_ptr<FinderContextRowView> weakRow = row;
  std::weak_ptr<ClosureMenuActionTarget> weakOpen = openTarget;
  auto openArea = std::make_shared<FinderContextOpenHoverView>([weakOpen] {
    if (auto target = weakOpen.lock()) target->invoke(nullptr);
  });
  openArea->toolTip = finderOpenToolTip(urls.size(), title);
  // Shared by the open area, which calls it after a delay, and the arrow, which calls it at once.
  auto revealOpenWith = [weakSelf, weakRow, urls] {
    auto self = weakSelf.lock();
    auto shownRow = weakRow.lock();
    if (self && shownRow) self->showOpenWithMenu(urls, shownRow);
  };
  if (plan.hasOpenWithArrow) openArea->revealOpenWith = revealOpenWith;
  auto label = host::ui::TextField::labelWithString("Open");
  label->font = host::gfx::Font::systemFont(13);
  label->style.lineBreakMode = host::gfx::LineBreakMode::truncatingMiddle;
  label->setContentHuggingPriority(1000, host::ui::LayoutOrientation::horizontal);
  label->setContentCompressionResistancePriority(1000, host::ui::LayoutOrientation::horizontal);
  label->translatesAutoresizingMaskIntoConstraints = false;
  openArea->addSubview(label);
  auto pile = FinderContextFileIconPileView::make(urls, finderPileIconLoader());
  // The label starts 12 points in, by the constraint below, and 6 points part it from the pile: a
  // label 33.4 wide gives 34 + 12 + 6 = 52. layoutActions uses the same number, through iconPileX,
  // to find the width left for the pile.
  const double pileX = std::ceil(label->intrinsicContentSize().width) + 12 + 6;
  pile->setFrame({{pileX, -1}, pile->frame().size});
  pile->autoresizingMask = host::ui::AutoresizingMask::widthSizable;
  openArea->addSubview(pile);
  row->iconPileX = pileX;

  std::vector<std::shared_ptr<FinderContextActionButton>> buttons;
  for (const auto kind : plan.buttons) {
    ButtonClosureActionTarget::Handler handler;
    const auto& url = urls.front();
    switch (kind) {
      case FinderRowButton::getInfo:
      case FinderRowButton::diskInformation:
        // *getInfo is read while the handler is made, so the plan may list these two kinds only if
        // getInfoEnabled was true. The state is asked again on the click, since Finder can disable
        // the command while the menu is open.
        handler = [weakSelf, urls, element = *getInfo](const std::shared_ptr<host::ui::Button>& sender) {
          auto self = weakSelf.lock();
          if (self && axBoolAttribute(element, "AXEnabled") == true) self->showInfoMenu(urls, element, sender);
        };
        break;
      case FinderRowButton::eject:
        // The eject, rename and erase handlers work on the first item, while moveToTrash gets the
        // whole selection.
        handler = [weakSelf, title, url](const std::shared_ptr<host::ui::Button>& sender) {
          presentFinderEject(sender, weakSelf, title, url);
        };
        break;
      case FinderRowButton::renameVolume:
        handler = [weakSelf, title, url](const std::shared_ptr<host::ui::Button>& sender) {
          presentFinderVolumeRename(sender, weakSelf, title, url);
        };
        break;
      case FinderRowButton::eraseDisk:
        handler = [weakSelf, url](const std::shared_ptr<host::ui::Button>& sender) {
          presentFinderErase(sender, weakSelf, url);
        };
        break;
      case FinderRowButton::renameItem:
        handler = [weakSelf, url](const std::shared_ptr<host::ui::Button>& sender) {
          presentFinderItemRename(sender, weakSelf, url);
        };
        break;
      case FinderRowButton::moveToTrash:
        handler = [weakSelf, urls, title, finderPid](const std::shared_ptr<host::ui::Button>& sender) {
          confirmMoveToTrash(sender, weakSelf, urls, title, finderPid);
        };
        break;
    }
    auto target = ButtonClosureActionTarget::make(std::move(handler));
    // The button takes its target as a weak pointer, so the store has to keep this one alive too.
    context_.menu.targets().keep(target);
    const auto look = finderRowButtonLook(kind);
    auto button = makeFinderContextActionButton(look.symbolName, look.toolTip, target);
    // Added to the constant, not assigned, so a symbol that already sits off centre keeps its own
    // offset.
    if (plan.symbolsShifted && button->symbolCentreX) button->symbolCentreX->constant += 4;
    if (kind == FinderRowButton::moveToTrash) {
      button->setEnabled(true);
      // The tint depends on the button's state, so the symbol is drawn again after the change.
      button->restyle();
    }
    buttons.push_back(button);
  }

  if (plan.hasOpenWithArrow)
    for (const auto& button : buttons) {
      std::weak_ptr<FinderContextActionButton> weakButton = button;
      // Entering a button schedules the dismissal of Open With, and leaving it cancels one still
      // pending, so a pointer that leaves before it runs keeps Open With. The callback is stored
      // in the button itself, hence the weak pointer to it.
      button->onPointerHoverChanged = [weakSelf, weakButton](bool hovered) {
        auto self = weakSelf.lock();
        if (!self || !self->context_.menu.panel()) return;
        auto session = self->context_.menu.panel();
        auto shown = weakButton.lock();
        if (hovered && shown) {
          session->scheduleOpenWithDismiss(shown);
          return;
        }
        if (session->pendingOpenWithDismiss) session->pendingOpenWithDismiss->cancel();
        session->pendingOpenWithDismiss.reset();
      };
    }

  auto controlsView = std::make_shared<host::ui::View>();
  for (const auto& button : buttons) controlsView->addSubview(button);

  if (plan.hasOpenWithArrow) {
    auto arrow = std::make_shared<FinderOpenWithArrowView>(host::gfx::Rect{{168, 2}, {20, 26}});
    arrow->autoresizingMask = host::ui::AutoresizingMask::minXMargin;
    arrow->toolTip = "Open With\u2026";
    arrow->reveal = revealOpenWith;
    row->addSubview(arrow);
  }
  row->addSubview(openArea);
  row->addSubview(controlsView);
  // The row refers to the area, pile and controls weakly; the view tree owns them, so they must be
  // subviews before the local pointers end.
  row->openArea = openArea;
  row->fileIconPile = pile;
  row->controls = controlsView;
  row->actionButtons = buttons;
  row->hasOpenWithArrow = plan.hasOpenWithArrow;

  for (const auto& button : buttons) {
    // Wraps the callback set above, so this loop has to come after that one. `previous` may be
    // empty, as in a row without the arrow, and buttonHoverChanged allows for that.
    auto previous = button->onPointerHoverChanged;
    button->onPointerHoverChanged = [previous, weakRow](bool hovered) {
      FinderContextRowView::buttonHoverChanged(hovered, previous, weakRow);
    };
  }
  for (const auto& button : buttons) {
    // The fixed 28-point width would fight the 20-point frames that layoutActions sets, so it is
    // switched off; the 26-point height agrees with them and stays. The loop walks a copy, because
    // switching a constraint off may change the button's own list.
    for (const auto& constraint : std::vector(button->constraints()))
      if (constraint->firstAttribute == LayoutAttribute::width && !constraint->secondItem.lock() &&
          constraint->relation == host::ui::LayoutRelation::equal)
        constraint->setActive(false);
    button->translatesAutoresizingMaskIntoConstraints = true;
    button->autoresizingMask = host::ui::AutoresizingMask::none;
  }

  // Needs the views, the button list, hasOpenWithArrow and iconPileX in place; with a view or the
  // buttons missing it returns without placing anything.
  row->layoutActions();
  auto areaView = std::static_pointer_cast<host::ui::View>(openArea);
  LayoutConstraint::activate(
      {LayoutConstraint::make(label, LayoutAttribute::leading, areaView, LayoutAttribute::leading, 12),
       LayoutConstraint::make(label, LayoutAttribute::centerY, areaView, LayoutAttribute::centerY, 0)});

  auto item = host::ui::MenuItem::make("");
  // removeFinderContextRow finds the row again by this identifier.
  item->identifier = "VelmoraFinderContextRow";
  item->representedObject = kRowWidth;
  item->view = row;
  menu->addItem(item);
  menu->addItem(host::ui::MenuItem::separatorItem());
}

// Acts only while a menu is showing that still holds the row; otherwise the remembered selection
// and menus are left as they are.
void FinderRow::removeFinderContextRow() {
  if (!context_.menu.isShowingMenu() || !context_.menu.currentMenu()) return;
  const auto menu = context_.menu.currentMenu();
  const auto items = menu->itemArray();
  const auto found = std::find_if(items.begin(), items.end(),
                                  [](const auto& item) { return item->identifier == "VelmoraFinderContextRow"; });
  if (found == items.end()) return;
  openWithMenu_.reset();
  infoMenu_.reset();
  infoURLs_.clear();
  // Worked out before the removal: with the row at 3 and its separator at 4, the separator sits at
  // 3 afterwards. A neighbour of another kind stays. `items` is a copy, so `found` remains valid
  // while the menu changes.
  const auto index = static_cast<int>(found - items.begin());
  menu->removeItem(*found);
  if (index < menu->numberOfItems() && menu->itemArray()[static_cast<std::size_t>(index)]->isSeparatorItem())
    menu->removeItem(menu->itemArray()[static_cast<std::size_t>(index)]);
  tidySeparators(menu);
  if (auto session = context_.menu.panel()) session->collapseToRoot();
  quickActions_.afterAdjustAction(menu, std::string("Move to Trash"));
}

}  // namespace velmora

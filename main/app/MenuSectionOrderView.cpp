/*
 * Shows a panel of cards, one for each menu section in the current order, and lets the user switch
 * sections on or off and drag cards into a new order. A card's controls lie under an interaction
 * surface that runs its own event loop for a press and reports it either as a short click, passed
 * on to the control below, or as a drag. The panel's fields and the stored settings are the source
 * of truth: most actions change them, tell the owner through a callback and then rebuild the cards
 * from scratch. A drag takes the card out of the stack, moves a picture of it and a gap instead,
 * and writes the order when it ends. Rebuilding is refused while a drag runs, so the drag must
 * clear its state before it asks for new cards.
 */
#include "main/app/MenuSectionOrderView.h"

#include <algorithm>
#include <cmath>

#include "host/core/Clock.h"
#include "host/core/DispatchQueue.h"
#include "host/defaults/Defaults.h"
#include "host/ui/Application.h"
#include "host/ui/Box.h"
#include "host/ui/Cursor.h"
#include "host/ui/TextField.h"
#include "host/ui/Window.h"
#include "main/actions/MenuCustomisation.h"
#include "main/actions/TopAlignedCustomisationStackView.h"
#include "main/menu/CustomisationIconButton.h"
#include "main/support/Views.h"

namespace velmora {
namespace {

using host::gfx::Color;
using host::gfx::Font;
using host::gfx::FontWeight;
using host::gfx::Point;
using host::gfx::Rect;
using host::ui::Button;
using host::ui::ControlStateValue;
using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;
using host::ui::LayoutOrientation;
using host::ui::LayoutRelation;
using host::ui::StackView;
using host::ui::StackViewAlignment;
using host::ui::TextField;
using host::ui::View;

constexpr double kCardSpacing = 5;
// The gap is this much taller than the card it stands for, so a card 60 high leaves a gap of 66.
constexpr double kGapExtraHeight = 6;
constexpr double kShiftDuration = 0.12;
// One key for the slide of a card, so that a new shift can find and replace the one still running.
constexpr const char* kShiftKey = "sectionShift";

// The texts are string literals, so the pointers stay valid however long a look is kept.
struct SectionLook {
  const char* title;
  // Doubles as the flag for the header checkbox: makeRow adds one when this is not null.
  const char* checkboxName;  // what "Show or hide " names; none for a card without a checkbox
};

SectionLook lookOf(MenuSection section) {
  switch (section) {
    case MenuSection::fileFolderActions:
      return {"File / Folder Actions", "File / Folder"};
    case MenuSection::quickActions:
      // No header checkbox here, because the card has two of its own, one for each subgroup.
      return {"Quick Actions", nullptr};
    case MenuSection::applicationMenus:
      return {"Application Menus", "Menus"};
    case MenuSection::quickTagsFlags:
      return {"Quick Tags / Flags", "Tags / Flags"};
    case MenuSection::desktopControls:
      return {"Desktop", "Desktop"};
    case MenuSection::customisedFolders:
      return {"Customised Folders & Shortcuts", "Customised Folders"};
  }
  // Reached for a value outside the enumerators; the card then gets an empty title and no
  // checkbox.
  return {"", nullptr};
}

std::shared_ptr<StackView> makeStack(LayoutOrientation orientation, StackViewAlignment alignment, double spacing) {
  auto stack = std::make_shared<StackView>();
  stack->orientation = orientation;
  stack->alignment = alignment;
  stack->spacing = spacing;
  return stack;
}

void fixSize(const std::shared_ptr<View>& view, double width, double height) {
  // Without this the view's frame would be turned into constraints of its own, which would
  // conflict with the size set here.
  view->translatesAutoresizingMaskIntoConstraints = false;
  LayoutConstraint::activate({LayoutConstraint::make(view, LayoutAttribute::width, width),
                              LayoutConstraint::make(view, LayoutAttribute::height, height)});
}

void pinToEdges(const std::shared_ptr<View>& view, const std::shared_ptr<View>& container, double horizontal,
                double vertical) {
  // The insets are given as positive numbers and negated for the trailing and bottom edges. With a
  // horizontal inset of 9 in a container 300 wide, the view runs from 9 to 291.
  view->translatesAutoresizingMaskIntoConstraints = false;
  LayoutConstraint::activate(
      {LayoutConstraint::make(view, LayoutAttribute::leading, container, LayoutAttribute::leading, horizontal),
       LayoutConstraint::make(view, LayoutAttribute::trailing, container, LayoutAttribute::trailing, -horizontal),
       LayoutConstraint::make(view, LayoutAttribute::top, container, LayoutAttribute::top, vertical),
       LayoutConstraint::make(view, LayoutAttribute::bottom, container, LayoutAttribute::bottom, -vertical)});
}

// A card's controls, depth first: the surface itself is not searched.
template <typename Take>
void collectControls(const std::shared_ptr<View>& view, const Take& take, std::vector<std::shared_ptr<View>>& found) {
  // A view that is taken is not searched further, so a control nested in a taken control is not
  // listed. The result keeps the order in which subviews were added, which handleShortClick relies
  // on when it walks it backwards.
  for (const auto& sub : view->subviews()) {
    if (std::dynamic_pointer_cast<MenuSectionInteractionSurface>(sub)) continue;
    if (take(*sub))
      found.push_back(sub);
    else
      collectControls(sub, take, found);
  }
}

// Checkboxes are recognised by their action strings and one button by its title, so these texts
// must stay the same as those given to the controls. A control whose action is missing here, such
// as an icon button, adds no rectangle to the surface's arrow areas.
bool takesArrowCursor(const View& view) {
  if (dynamic_cast<const host::ui::Switch*>(&view)) return true;
  auto button = dynamic_cast<const Button*>(&view);
  if (!button) return false;
  return button->action == "groupPressed:" || button->action == "subgroupPressed:" ||
         button->action == "showAppleMenuPressed:" || button->action == "showHelpPressed:" ||
         button->title == "Organise favourites into a folder";
}

void disableControls(View& view) {
  for (const auto& sub : view.subviews()) {
    if (auto control = std::dynamic_pointer_cast<host::ui::Control>(sub)) control->setEnabled(false);
    // Goes on below controls as well, because an icon button holds its icon as a subview that has
    // to be disabled too.
    disableControls(*sub);
  }
}

// Whatever this accepts is cast to Control without a check in handleShortClick, so a type added
// here must be a Control.
bool takesClick(const View& view) {
  return dynamic_cast<const Button*>(&view) != nullptr || dynamic_cast<const host::ui::Switch*>(&view) != nullptr;
}

}  // namespace

// The surface's press tracking.

void MenuSectionInteractionSurface::mouseDown(const host::ui::Event& event) {
  // The window is fetched once, before the loop, since a drag takes the card, and this surface
  // with it, out of the view tree while events must still be read.
  auto window = this->window();
  if (!window) return;
  // A drag takes this surface's card out of the stack; the surface lives to the end of its press.
  auto keep = shared_from_this();
  using Step = SectionPressTracker::Step;
  // The tracker gets the starting point twice, in the surface's coordinates and in the window's.
  // Short clicks are later resolved inside the card, while drags are followed in the window, which
  // stays put when the card is removed.
  SectionPressTracker tracker(convertPointFromView(event.locationInWindow, nullptr), event.locationInWindow,
                              event.timestamp);
  // Starts at the press itself, so a drag that begins without a movement still has a place to end
  // at.
  Point lastWindowPoint = event.locationInWindow;
  const auto mask = host::ui::eventMaskFromType(host::ui::EventType::leftMouseUp) |
                    host::ui::eventMaskFromType(host::ui::EventType::leftMouseDragged);
  while (!tracker.isFinished()) {
    // Asked for again on each pass, since the tracker's state may have changed with the last
    // event. There may be no deadline, which is why it is tested before it is compared with the
    // clock.
    const auto deadline = tracker.deadline();
    const auto next = window->nextEventMatchingMask(mask, deadline);
    std::vector<SectionPressTracker::Action> actions;
    if (!next) {
      if (tracker.isDragging()) {
        // No more input will come: the drag ends where the pointer was last seen.
        actions = tracker.released(lastWindowPoint);
      } else if (deadline && host::core::Clock::now() >= *deadline) {
        // Time ran out with the button still down; the tracker decides what the press has become.
        actions = tracker.deadlinePassed();
      } else {
        return;  // no more input before the deadline: the press never ends, so nothing happens
      }
    } else if (next->type == host::ui::EventType::leftMouseUp) {
      actions = tracker.released(next->locationInWindow);
    } else {
      // Kept for the case above where input stops in the middle of a drag.
      lastWindowPoint = next->locationInWindow;
      actions = tracker.dragged(convertPointFromView(next->locationInWindow, nullptr), next->locationInWindow,
                                next->timestamp);
    }
    for (const auto& action : actions) {
      // Copies: a callback may rebuild the cards and with them this surface's callbacks' owners.
      std::function<void(Point)> callback;
      switch (action.step) {
        case Step::beginDrag:
          callback = onDragBegan;
          break;
        case Step::moveDrag:
          callback = onDragMoved;
          break;
        case Step::endDrag:
          callback = onDragEnded;
          break;
        case Step::shortClick:
          callback = onShortClick;
          break;
      }
      // The point's coordinates depend on the step: the panel reads a short click's point as the
      // surface's, and the three drag points as the window's. An unset callback is skipped and the
      // loop goes on until the tracker is finished.
      if (callback) callback(action.point);
    }
  }
}

void MenuSectionInteractionSurface::resetCursorRects() {
  View::resetCursorRects();
  // The rectangles are asked for when the cursor areas are reset, not stored, so they follow the
  // controls' present layout. Without a provider the list is empty.
  const auto checkboxes = checkboxCursorRects ? checkboxCursorRects() : std::vector<Rect>{};
  const auto areas = sectionCursorAreas(bounds(), checkboxes);
  for (const auto& rect : areas.arrow) addCursorRect(rect, host::ui::Cursor::arrow());
  for (const auto& rect : areas.openHand) addCursorRect(rect, host::ui::Cursor::openHand());
}

// The panel.

std::shared_ptr<MenuSectionOrderView> MenuSectionOrderView::make(std::vector<MenuSection> order, bool appleMenuShown,
                                                                 bool helpMenuHidden) {
  // Building is split in two because the cards need shared_from_this, which works once a
  // shared_ptr owns the panel and so not in the constructor. Code that makes a panel has to come
  // through here to get its cards.
  auto view = std::make_shared<MenuSectionOrderView>(Passkey{}, std::move(order), appleMenuShown, helpMenuHidden);
  LayoutConstraint::make(view, LayoutAttribute::width, width)->setActive(true);
  // The height starts at zero and comes from the stack, which is pinned to the panel's top and
  // bottom.
  view->setFrame({{0, 0}, {width, 0}});
  view->addSubview(view->stack);
  pinToEdges(view->stack, view, 9, 8);
  view->rebuildRows();
  return view;
}

// Sets up the plain state and makes no cards. Two sections take their starting state from the
// stored settings, with on as the default; the others start on and change through setGroupState or
// a press.
MenuSectionOrderView::MenuSectionOrderView(Passkey, std::vector<MenuSection> initialOrder, bool initialAppleMenuShown,
                                           bool initialHelpMenuHidden)
    : order(std::move(initialOrder)),
      appleMenuShown(initialAppleMenuShown),
      helpMenuHidden(initialHelpMenuHidden),
      stack(makeStack(LayoutOrientation::vertical, StackViewAlignment::leading, kCardSpacing)) {
  wantsLayer = true;
  layer.cornerRadius = 10;
  layer.borderWidth = 1;
  layer.borderColor = Color::separatorColor();
  translatesAutoresizingMaskIntoConstraints = false;
  auto defaults = host::defaults::Defaults::standard();
  for (auto section : allMenuSections()) {
    bool on = true;
    if (section == MenuSection::customisedFolders)
      on = readBoolSetting(*defaults, kShowCustomisedFoldersSection, true);
    else if (section == MenuSection::applicationMenus)
      on = readBoolSetting(*defaults, kShowApplicationMenusSection, true);
    groupStates[section] = on;
  }
}

bool MenuSectionOrderView::groupState(MenuSection section) const {
  const auto found = groupStates.find(section);
  // A section without an entry counts as on.
  return found == groupStates.end() || found->second;
}

// The state comes from two places: the editing and utilities groups are kept by MenuCustomisation,
// the desktop group by this panel's own section states.
bool MenuSectionOrderView::isIconGroupEnabled(IconGroup group) const {
  switch (group) {
    case IconGroup::editing:
      return MenuCustomisation::shared()->isQuickSubgroupEnabled("editing");
    case IconGroup::utilities:
      return MenuCustomisation::shared()->isQuickSubgroupEnabled("utilities");
    case IconGroup::desktop:
      return groupState(MenuSection::desktopControls);
  }
  return true;
}

void MenuSectionOrderView::setGroupState(MenuSection section, bool on) {
  const auto found = groupStates.find(section);
  // An equal state returns early, which spares the rebuild. A section without an entry is not
  // treated as equal, so its state is stored even when it is on.
  if (found != groupStates.end() && found->second == on) return;
  groupStates[section] = on;
  // The quick actions card shows its subgroups' states and not this one, so a rebuild would change
  // nothing on it. During a drag the rebuild does nothing, but the state is kept and shows up when
  // the drag ends.
  if (section != MenuSection::quickActions) rebuildRows();
}

void MenuSectionOrderView::rebuildRows() {
  // During a drag the stack holds the gap and the dragged card is outside it; rebuilding now would
  // throw away the gap and show the dragged card a second time.
  if (draggingSection) return;
  for (const auto& card : stack->arrangedSubviews()) {
    stack->removeArrangedSubview(card);
    card->removeFromSuperview();
  }
  for (auto section : order) {
    // The new cards stand in the stack in the same sequence as in order; beginSectionDrag uses an
    // index in one as the index in the other.
    auto card = makeRow(section);
    stack->addArrangedSubview(card);
    LayoutConstraint::make(card, LayoutAttribute::width, stack, LayoutAttribute::width, 0)->setActive(true);
  }
}

// Finds the card by the identifier makeRow gave it. The card being dragged is out of the stack, so
// asking for it then gives null.
std::shared_ptr<View> MenuSectionOrderView::cardFor(MenuSection section) const {
  for (const auto& card : stack->arrangedSubviews())
    if (card->identifier == toString(section)) return card;
  return nullptr;
}

std::shared_ptr<StackView> MenuSectionOrderView::makeIconRow(IconGroup group) {
  auto row = makeStack(LayoutOrientation::horizontal, StackViewAlignment::centerY, 8);
  for (const auto& entry : iconGroupEntries(group)) row->addArrangedSubview(makeIconButton(entry, group));
  return row;
}

std::shared_ptr<CustomisationIconButton> MenuSectionOrderView::makeIconButton(const IconEntry& entry, IconGroup group) {
  const std::string name = entry.name;
  const std::string symbol = entry.symbol;
  // Both the group and the icon itself must be on. An icon that is on in a group that is off is
  // drawn and announced as off, though its own setting stays as it was.
  const bool shown = isIconGroupEnabled(group) && MenuCustomisation::shared()->isQuickActionShown(name);
  auto button = std::make_shared<CustomisationIconButton>();
  button->title = name;
  button->target = std::static_pointer_cast<MenuSectionOrderView>(shared_from_this());
  button->action = "iconPressed:";
  // The identifier carries the icon's name to iconPressed, since the visible title is cleared
  // below.
  button->identifier = name;
  // Holds the group's enumerator value plus one. iconPressed passes it with the identifier to
  // iconGroupForPress to get the group back, so the two must use the same offset.
  button->tag = static_cast<long>(group) + 1;
  button->isBordered = false;
  button->symbolName = symbol;
  button->symbolTitle = name;
  button->isShownInMenu = shown;
  button->image = nullptr;
  button->title.clear();

  // Side of the square icon in points, adjusted for some symbols: "clipboard" gets 22, "camera" 26
  // and "trash" or another name 24, all within a button of 35 by 31.
  const double side = (symbol == "doc.on.doc" || symbol == "clipboard")       ? 22
                      : (symbol == "folder.badge.plus" || symbol == "camera") ? 26
                                                                              : 24;
  auto icon = button->icon;
  icon->translatesAutoresizingMaskIntoConstraints = false;
  icon->imageScaling = host::ui::ImageScaling::proportionallyDown;
  icon->setEnabled(true);
  button->addSubview(icon);
  LayoutConstraint::activate(
      {LayoutConstraint::make(icon, LayoutAttribute::centerX, button, LayoutAttribute::centerX, 0),
       LayoutConstraint::make(icon, LayoutAttribute::centerY, button, LayoutAttribute::centerY, 0),
       LayoutConstraint::make(icon, LayoutAttribute::width, side),
       LayoutConstraint::make(icon, LayoutAttribute::height, side)});
  button->configure();

  button->imagePosition = host::ui::ImagePosition::imageOnly;
  fixSize(button, 35, 31);
  // Depends on editing alone and not on the group's state, because pressing an icon in a group
  // that is off can turn the group on.
  button->setEnabled(isEditingEnabled);
  button->accessibilityLabel = name;
  button->accessibilityValue = shown ? "On" : "Off";
  button->toolTip = name + ": " + (shown ? "on" : "off");
  return button;
}

std::shared_ptr<View> MenuSectionOrderView::makeRow(MenuSection section) {
  auto self = std::static_pointer_cast<MenuSectionOrderView>(shared_from_this());
  // The controls refer back to the panel weakly; the panel owns the cards, so an owning reference
  // would keep both alive for good.
  const std::weak_ptr<host::ui::ActionTarget> target = self;
  const auto look = lookOf(section);
  const bool on = groupState(section);
  // Used for controls inside a section, which go dead when the section is off. The header checkbox
  // is enabled by editing alone, or a section that is off could not be turned on again.
  const bool sectionControlsEnabled = on && isEditingEnabled;

  auto card = makeStack(LayoutOrientation::vertical, StackViewAlignment::leading, 5);
  // The 8 on the left and the 8 on the right make up the 16 taken off the card's width in the
  // constraints further down.
  card->edgeInsets = {5, 8, 5, 8};
  card->wantsLayer = true;
  card->layer.cornerRadius = 7;
  card->layer.backgroundColor = Color::clear();
  card->identifier = toString(section);

  auto header = makeStack(LayoutOrientation::horizontal, StackViewAlignment::centerY, 5);
  if (look.checkboxName) {
    auto checkbox = Button::checkboxWithTitle("", target, "groupPressed:");
    // groupPressed turns this identifier back into the section, so toString and
    // menuSectionFromString must agree.
    checkbox->identifier = toString(section);
    checkbox->state = stateFor(on);
    checkbox->setEnabled(isEditingEnabled);
    checkbox->toolTip = std::string("Show or hide ") + look.checkboxName;
    header->addArrangedSubview(checkbox);
  }
  auto title = TextField::labelWithString(look.title);
  title->font = Font::systemFont(12.5, FontWeight::bold);
  title->textColor = Color::labelColor();
  header->addArrangedSubview(title);
  card->addArrangedSubview(header);

  auto pills = [](std::initializer_list<const char*> titles) {
    auto row = makeStack(LayoutOrientation::horizontal, StackViewAlignment::centerY, 5);
    for (const char* text : titles) {
      // These have no target or action and are disabled. A click on one is therefore passed over
      // in handleShortClick, and they serve as a picture of what the section contains.
      auto pill = Button::buttonWithTitle(text, {}, {});
      pill->bezelStyle = host::ui::BezelStyle::rounded;
      pill->font = Font::systemFont(11);
      pill->setEnabled(false);
      row->addArrangedSubview(pill);
    }
    return row;
  };

  switch (section) {
    case MenuSection::quickActions: {
      const std::pair<const char*, IconGroup> subgroups[] = {{"editing", IconGroup::editing},
                                                             {"utilities", IconGroup::utilities}};
      for (const auto& [id, group] : subgroups) {
        auto line = makeStack(LayoutOrientation::horizontal, StackViewAlignment::centerY, 10);
        const bool editing = group == IconGroup::editing;
        auto checkbox =
            Button::checkboxWithTitle(editing ? "Editing" : "Files & Utilities", target, "subgroupPressed:");
        // subgroupPressed uses this identifier to choose the setting it writes.
        checkbox->identifier = id;
        checkbox->state = stateFor(MenuCustomisation::shared()->isQuickSubgroupEnabled(id));
        checkbox->setEnabled(isEditingEnabled);
        checkbox->font = Font::systemFont(12, FontWeight::medium);
        line->addArrangedSubview(checkbox);
        line->addArrangedSubview(makeIconRow(group));
        card->addArrangedSubview(line);
      }
      break;
    }
    case MenuSection::desktopControls:
      card->addArrangedSubview(makeIconRow(IconGroup::desktop));
      break;
    case MenuSection::fileFolderActions:
      card->addArrangedSubview(pills({"Open", "Rename", "Trash", "Eject / Erase"}));
      break;
    case MenuSection::applicationMenus: {
      card->addArrangedSubview(pills({"File", "Edit", "View"}));
      auto line = makeStack(LayoutOrientation::horizontal, StackViewAlignment::centerY, 18);
      auto apple = Button::checkboxWithTitle("Show Apple menu", target, "showAppleMenuPressed:");
      apple->state = stateFor(appleMenuShown);
      auto help = Button::checkboxWithTitle("Show Help", target, "showHelpPressed:");
      // The checkbox says "Show" while the field says hidden, so the value is turned round here
      // and again in showHelpPressed.
      help->state = stateFor(!helpMenuHidden);
      for (const auto& checkbox : {apple, help}) {
        checkbox->font = Font::systemFont(12);
        checkbox->setEnabled(sectionControlsEnabled);
        line->addArrangedSubview(checkbox);
      }
      card->addArrangedSubview(line);
      break;
    }
    case MenuSection::quickTagsFlags: {
      auto line = makeStack(LayoutOrientation::horizontal, StackViewAlignment::centerY, 0);
      line->translatesAutoresizingMaskIntoConstraints = false;
      auto swatches = makeStack(LayoutOrientation::horizontal, StackViewAlignment::centerY, 5);
      for (const auto& colour : {Color::systemRed(), Color::systemOrange(), Color::systemYellow(), Color::systemGreen(),
                                 Color::systemBlue(), Color::systemPurple(), Color::systemGray()}) {
        auto swatch = std::make_shared<View>();
        swatch->wantsLayer = true;
        swatch->layer.cornerRadius = 5;
        swatch->layer.backgroundColor = colour;
        fixSize(swatch, 10, 10);
        swatches->addArrangedSubview(swatch);
      }
      auto spacer = std::make_shared<View>();
      spacer->translatesAutoresizingMaskIntoConstraints = false;
      spacer->setContentHuggingPriority(host::ui::LayoutPriorities::defaultLow, LayoutOrientation::horizontal);
      spacer->setContentCompressionResistancePriority(host::ui::LayoutPriorities::defaultLow,
                                                      LayoutOrientation::horizontal);
      // The spacer may grow freely but keeps at least 12 points between the swatches and the
      // switch.
      LayoutConstraint::make(spacer, LayoutAttribute::width, LayoutRelation::greaterThanOrEqual, 12)->setActive(true);
      auto style = makeStack(LayoutOrientation::horizontal, StackViewAlignment::centerY, 6);
      auto column = TextField::labelWithString("Column");
      auto row = TextField::labelWithString("Row");
      for (const auto& label : {column, row}) {
        label->font = Font::systemFont(12);
        label->textColor = Color::labelColor();
      }
      auto toggle = std::make_shared<host::ui::Switch>();
      toggle->controlSize = host::ui::ControlSize::small;
      // Read from the stored setting on each build, as the panel has no field for it. On means a
      // row and off a column, matching the labels on the switch's two sides.
      toggle->state = stateFor(readQuickTagsFlagsRowLayout());
      toggle->setEnabled(sectionControlsEnabled);
      toggle->target = target;
      toggle->action = "quickTagsFlagsStylePressed:";
      toggle->toolTip = "Display tag colours in a column or a row.";
      style->addArrangedSubview(column);
      style->addArrangedSubview(toggle);
      style->addArrangedSubview(row);
      // The spacer takes the spare width, so the switch sits at the card's right.
      for (const auto& part : {swatches, style})
        part->setContentHuggingPriority(host::ui::LayoutPriorities::defaultHigh, LayoutOrientation::horizontal);
      line->addArrangedSubview(swatches);
      line->addArrangedSubview(spacer);
      line->addArrangedSubview(style);
      card->addArrangedSubview(line);
      // Fixes the line to the card's inner width, for example 284 in a card 300 wide. Without it
      // the line could shrink to its contents and the spacer would have nothing to fill.
      LayoutConstraint::make(line, LayoutAttribute::width, card, LayoutAttribute::width, -16)->setActive(true);
      break;
    }
    case MenuSection::customisedFolders: {
      auto content = std::make_shared<TopAlignedCustomisationStackView>();
      content->orientation = LayoutOrientation::vertical;
      content->alignment = StackViewAlignment::leading;
      content->spacing = 7;
      auto customisation = MenuCustomisation::shared();
      // The shared customisation fills whatever stack it is pointed at, so the new stack is set
      // before rebuildContent is called. Building this card again moves it to the newer stack.
      customisation->content = content;
      customisation->rebuildContent();
      card->addArrangedSubview(content);
      // An upper limit and not a fixed width: short content keeps its own size, and long content
      // stops at the card's inner edge.
      LayoutConstraint::make(content, LayoutAttribute::width, LayoutRelation::lessThanOrEqual, card,
                             LayoutAttribute::width, -16)
          ->setActive(true);
      break;
    }
  }

  // With editing off the whole card looks off: titles, labels and icons too, not only its buttons.
  if (!isEditingEnabled) disableControls(*card);

  auto separator = std::make_shared<host::ui::Box>();
  separator->boxType = host::ui::BoxType::separator;
  separator->translatesAutoresizingMaskIntoConstraints = false;
  card->addSubview(separator);
  LayoutConstraint::activate(
      {LayoutConstraint::make(separator, LayoutAttribute::leading, card, LayoutAttribute::leading, 0),
       LayoutConstraint::make(separator, LayoutAttribute::trailing, card, LayoutAttribute::trailing, 0),
       LayoutConstraint::make(separator, LayoutAttribute::bottom, card, LayoutAttribute::bottom, 0)});

  auto surface = std::make_shared<MenuSectionInteractionSurface>();
  // Added last, so it lies over the card's controls and receives the presses meant for them.
  // Pinned to the card's edges, it makes the whole card a handle for dragging.
  card->addSubview(surface);
  pinToEdges(surface, card, 0, 0);
  // The card owns the surface and the surface owns the callbacks below. Capturing the card or the
  // surface strongly would close a circle of ownership, and the card would outlive its rebuild.
  const std::weak_ptr<MenuSectionOrderView> weakPanel = self;
  const std::weak_ptr<View> weakCard = std::static_pointer_cast<View>(card);
  const std::weak_ptr<MenuSectionInteractionSurface> weakSurface = surface;
  surface->checkboxCursorRects = [weakCard, weakSurface] {
    std::vector<Rect> rects;
    auto liveCard = weakCard.lock();
    auto liveSurface = weakSurface.lock();
    if (!liveCard || !liveSurface) return rects;
    std::vector<std::shared_ptr<View>> controls;
    collectControls(liveCard, takesArrowCursor, controls);
    for (const auto& control : controls) {
      const auto r = control->convertRectToView(control->bounds(), liveSurface.get());
      // Widens the area by 3 points at the left and right and 2 above and below. A control at (10,
      // 8) of 14 by 14 gives a rectangle at (7, 6) of 20 by 18.
      rects.push_back({{r.minX() - 3, r.minY() - 2}, {r.width() + 6, r.height() + 4}});
    }
    return rects;
  };
  surface->onShortClick = [weakPanel, weakCard, weakSurface](Point point) {
    auto panel = weakPanel.lock();
    auto liveCard = weakCard.lock();
    if (!panel || !liveCard || weakSurface.expired()) return;
    panel->handleShortClick(liveCard, point);
  };
  surface->onDragBegan = [weakPanel, weakCard, weakSurface, section](Point point) {
    auto panel = weakPanel.lock();
    // The card still exists after it has left the stack, because the panel holds it for the length
    // of the drag; this test fails when the card has really been let go.
    if (!panel || weakCard.expired() || weakSurface.expired()) return;
    panel->beginSectionDrag(section, point);
  };
  surface->onDragMoved = [weakPanel, weakCard, weakSurface](Point point) {
    auto panel = weakPanel.lock();
    if (!panel || weakCard.expired() || weakSurface.expired()) return;
    panel->moveSectionDrag(point);
  };
  surface->onDragEnded = [weakPanel, weakCard, weakSurface](Point point) {
    auto panel = weakPanel.lock();
    if (!panel || weakCard.expired() || weakSurface.expired()) return;
    panel->endSectionDrag(point);
  };
  return card;
}

void MenuSectionOrderView::highlightRow(View& card) const {
  // With darkAqua as the sole candidate, a match means the card is shown in a dark appearance.
  const bool dark = host::ui::bestMatch(card.effectiveAppearance(), {host::ui::AppearanceName::darkAqua}).has_value();
  card.layer.backgroundColor = dark ? Color::rgb(0.27, 0.40, 0.57, 0.78) : Color::systemBlue().withAlphaComponent(0.24);
}

// Clicks.

void MenuSectionOrderView::handleShortClick(const std::shared_ptr<View>& card, Point surfacePoint) {
  // Finds the control under a click and works it, since the surface on top took the press. The
  // point arrives in the surface's coordinates and is converted to the card's, the space in which
  // the controls' rectangles are compared.
  if (!isEditingEnabled || !card) return;
  auto surface = std::find_if(card->subviews().begin(), card->subviews().end(), [](const auto& sub) {
    return std::dynamic_pointer_cast<MenuSectionInteractionSurface>(sub) != nullptr;
  });
  const Point point =
      surface != card->subviews().end() ? (*surface)->convertPointToView(surfacePoint, card.get()) : surfacePoint;
  std::vector<std::shared_ptr<View>> controls;
  collectControls(card, takesClick, controls);
  // Backwards, so that where controls overlap the one added later wins.
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    const auto& control = *it;
    auto asControl = std::static_pointer_cast<host::ui::Control>(control);
    // Disabled and hidden controls are passed over without ending the search.
    if (!asControl->isEnabled() || control->isHiddenOrHasHiddenAncestor()) continue;
    if (!control->convertRectToView(control->bounds(), card.get()).contains(point)) continue;
    if (auto button = std::dynamic_pointer_cast<Button>(control)) {
      button->performClick();
    } else if (auto toggle = std::dynamic_pointer_cast<host::ui::Switch>(control)) {
      // The state is flipped before the action is sent, because the receiver reads the new value
      // from the sender.
      toggle->state = toggle->state == ControlStateValue::on ? ControlStateValue::off : ControlStateValue::on;
      host::ui::Application::shared().sendAction(toggle->action, toggle->target.lock(), toggle);
    }
    // At most one control answers a click. A click that hits none falls out of the loop and does
    // nothing.
    return;
  }
}

// Dragging.

void MenuSectionOrderView::beginSectionDrag(MenuSection section, Point windowPoint) {
  // Everything that can fail is tried before the card leaves the stack. Until draggingSection is
  // set near the end, a return leaves no drag behind, and the move and end calls that follow are
  // ignored.
  if (!isEditingEnabled || draggingSection) return;
  const auto at = std::find(order.begin(), order.end(), section);
  if (at == order.end()) return;
  const auto index = static_cast<std::size_t>(at - order.begin());
  auto card = cardFor(section);
  if (!card) return;

  // Brings pending layout up to date first, as the frame read next decides the sizes of the
  // picture and the gap.
  layoutSubtreeIfNeeded();
  const Rect frame = card->convertRectToView(card->bounds(), this);
  // Written as a negated test so that a width or height that is not a number is refused as well.
  if (!(frame.width() > 0 && frame.height() > 0)) return;
  // The highlight is put on before the picture is taken, so the moving preview shows it; if no
  // picture can be made, it is taken off again.
  highlightRow(*card);
  card->setNeedsDisplay(true);
  auto picture = card->cacheDisplayInRect(card->bounds());
  if (!picture) {
    card->layer.backgroundColor = Color::clear();
    return;
  }

  preview = std::make_shared<host::ui::ImageView>(frame);
  preview->image = std::make_shared<host::gfx::Image>(std::move(*picture));
  preview->imageScaling = host::ui::ImageScaling::axesIndependently;
  preview->wantsLayer = true;
  preview->layer.shadow = {Color::rgb(0, 0, 0), 0.18, 5, {0, -2}};

  gap = std::make_shared<View>();
  gap->wantsLayer = true;
  gap->layer.cornerRadius = 7;
  gap->layer.backgroundColor = Color::systemBlue().withAlphaComponent(0.07);
  gap->layer.borderColor = Color::systemBlue().withAlphaComponent(0.28);
  gap->layer.borderWidth = 1;

  // Keeps the card alive once the stack lets go of it. Its surface is still inside the mouseDown
  // that led here.
  heldSectionRow = card;
  stack->removeArrangedSubview(card);
  card->removeFromSuperview();
  // The gap takes the card's old place, so the other cards hardly move when the drag begins.
  stack->insertArrangedSubview(gap, index);
  gapWidthConstraint = LayoutConstraint::make(gap, LayoutAttribute::width, stack, LayoutAttribute::width, 0);
  gapWidthConstraint->setActive(true);
  LayoutConstraint::make(gap, LayoutAttribute::height, frame.height() + kGapExtraHeight)->setActive(true);

  addSubview(preview);
  // From here on the drag counts as running: rebuildRows refuses to work, and moveSectionDrag and
  // endSectionDrag accept calls.
  draggingSection = section;
  // The card's and the pointer's starting places, both in the panel's coordinates; moveSectionDrag
  // works from these, not from the last step, so rounding does not add up.
  dragOrigin = frame.origin;
  pointerOriginY = convertPointFromView(windowPoint, nullptr).y;

  // Balanced by the pop in endSectionDrag, which is reached just when a drag has been started.
  host::ui::Cursor::closedHand().push();
  layoutSubtreeIfNeeded();
}

void MenuSectionOrderView::moveSectionDrag(Point windowPoint) {
  if (!draggingSection || !gap || !preview) return;
  const Point p = convertPointFromView(windowPoint, nullptr);
  auto frame = preview->frame();
  // The preview moves up and down but keeps its x. If the card began at y 100 with the pointer at
  // 120, a pointer now at 150 puts the preview at 130.
  frame.origin = {dragOrigin.x, p.y - pointerOriginY + dragOrigin.y};
  preview->setFrame(frame);

  std::vector<std::shared_ptr<View>> others;
  for (const auto& view : stack->arrangedSubviews())
    if (view != gap) others.push_back(view);
  auto centres = [&] {
    std::vector<double> ys;
    for (const auto& view : others) ys.push_back(view->convertRectToView(view->bounds(), this).midY());
    return ys;
  };
  const auto before = centres();
  // The index counts places among the cards without the gap. With A, gap, C the others are A and
  // C, so a target of 2 means after C, while the gap's present index, 1, equals the number of
  // cards before it. The two can thus be compared directly.
  const auto target = sectionDropIndex(before, p.y, isFlipped());
  const auto arranged = stack->arrangedSubviews();
  const auto current = static_cast<std::size_t>(std::find(arranged.begin(), arranged.end(), gap) - arranged.begin());
  // The pointer is still over the same place, so the stack is left alone and no animation
  // restarts.
  if (current == target) return;

  // This constraint ties the gap to the stack's width, so it is switched off while the gap is out
  // of the stack.
  if (gapWidthConstraint) gapWidthConstraint->setActive(false);
  stack->removeArrangedSubview(gap);
  gap->removeFromSuperview();
  stack->insertArrangedSubview(gap, target);
  if (gapWidthConstraint) gapWidthConstraint->setActive(true);
  // Layout has to run before the centres are measured again, or they would equal the old ones and
  // no card would slide.
  layoutSubtreeIfNeeded();

  const auto after = centres();
  for (std::size_t i = 0; i < others.size(); ++i) {
    // Cards that moved by half a point or less are not worth an animation.
    if (std::abs(after[i] - before[i]) <= 0.5) continue;
    auto& cardLayer = others[i]->layer;
    cardLayer.removeAnimationForKey(kShiftKey);
    host::ui::BasicAnimation shift;
    shift.keyPath = "position.y";
    shift.fromValue = before[i];
    shift.toValue = after[i];
    shift.duration = kShiftDuration;
    shift.timingFunction = host::ui::MediaTimingFunction::easeOut;
    cardLayer.addAnimation(shift, kShiftKey);
  }
}

void MenuSectionOrderView::endSectionDrag(Point windowPoint) {
  if (!draggingSection) return;
  // Handles the release like one last movement, so the gap stands where the pointer was let go
  // before its index is read.
  moveSectionDrag(windowPoint);
  host::ui::Cursor::pop();

  std::optional<std::size_t> gapIndex;
  const auto arranged = stack->arrangedSubviews();
  // The index must be taken while the gap is still in the stack. It equals the card's new place
  // among the others, because the dragged card itself is not there.
  if (const auto found = std::find(arranged.begin(), arranged.end(), gap); gap && found != arranged.end())
    gapIndex = static_cast<std::size_t>(found - arranged.begin());

  if (preview) preview->removeFromSuperview();
  preview.reset();
  if (gapWidthConstraint) gapWidthConstraint->setActive(false);
  if (gap) {
    stack->removeArrangedSubview(gap);
    gap->removeFromSuperview();
  }
  gapWidthConstraint.reset();
  gap.reset();
  // Copied out first, since the field has to be empty before rebuildRows is called below.
  const MenuSection section = *draggingSection;
  draggingSection.reset();
  // The press tracking still runs inside the held card's surface; it goes on the next turn.
  host::core::DispatchQueue::main().async([held = std::move(heldSectionRow)]() mutable { held.reset(); });
  heldSectionRow.reset();

  std::optional<std::vector<MenuSection>> reordered;
  // Without a result the order stays as it was and the owner is not told.
  if (gapIndex) reordered = sectionOrderAfterDrop(order, section, *gapIndex);
  if (reordered) order = *reordered;
  // Needed even when the order is unchanged: the dragged card was not put back, so a rebuild is
  // what makes its section appear again.
  rebuildRows();
  if (reordered && onOrderChanged) {
    // Called through a copy, so the function stays whole even if the owner replaces the callback
    // or lets go of the panel while it runs. The other callbacks in this class are called the same
    // way.
    auto callback = onOrderChanged;
    callback(order);
  }
}

// The controls' actions.

void MenuSectionOrderView::groupPressed(const std::shared_ptr<host::ui::Object>& sender) {
  // Stores the section's new state, tells the owner and rebuilds, as the controls inside the card
  // are enabled according to that state. A sender without an identifier, or with one that names no
  // section, is ignored.
  if (!isEditingEnabled) return;
  const auto id = identifierOf(sender);
  if (id.empty()) return;
  const auto section = menuSectionFromString(id);
  if (!section) return;
  const bool on = isOn(sender);
  groupStates[*section] = on;
  auto defaults = host::defaults::Defaults::standard();
  // Two sections have their setting written here, the same two the constructor reads. For the rest
  // the owner learns the state from the callback.
  if (*section == MenuSection::applicationMenus) defaults->set(kShowApplicationMenusSection, on);
  if (*section == MenuSection::customisedFolders) defaults->set(kShowCustomisedFoldersSection, on);
  if (onGroupChanged) {
    auto callback = onGroupChanged;
    callback(*section, on);
  }
  rebuildRows();
}

void MenuSectionOrderView::subgroupPressed(const std::shared_ptr<host::ui::Object>& sender) {
  if (!isEditingEnabled) return;
  const auto id = identifierOf(sender);
  if (id.empty()) return;
  auto customisation = MenuCustomisation::shared();
  // An identifier other than "editing" is taken to mean utilities. The setting is written before
  // the subgroups are asked below, so the answer can include this press.
  customisation->defaults->set(id == "editing" ? kMenuQuickEditingEnabled : kMenuQuickUtilitiesEnabled, isOn(sender));
  // The owner is told about quick actions as a whole: turning editing off while utilities is still
  // on reports true.
  const bool anyOn =
      customisation->isQuickSubgroupEnabled("editing") || customisation->isQuickSubgroupEnabled("utilities");
  if (onGroupChanged) {
    auto callback = onGroupChanged;
    callback(MenuSection::quickActions, anyOn);
  }
  rebuildRows();
}

void MenuSectionOrderView::iconPressed(const std::shared_ptr<host::ui::Object>& sender) {
  if (!isEditingEnabled) return;
  auto control = std::dynamic_pointer_cast<host::ui::Control>(sender);
  if (!control || control->identifier.empty()) return;
  // The group is worked out from the tag and name set in makeIconButton; a press that fits no
  // group is dropped.
  const auto group = iconGroupForPress(control->tag, control->identifier);
  if (!group) return;
  auto customisation = MenuCustomisation::shared();
  // A true result is treated as a request to turn the icon's group on. Both branches do so and
  // report it, the desktop one through the section states and the other through the stored
  // setting.
  if (applyIconPress(*customisation, *group, control->identifier, isIconGroupEnabled(*group))) {
    if (*group == IconGroup::desktop) {
      groupStates[MenuSection::desktopControls] = true;
      if (onGroupChanged) {
        auto callback = onGroupChanged;
        callback(MenuSection::desktopControls, true);
      }
    } else {
      customisation->defaults->set(*group == IconGroup::editing ? kMenuQuickEditingEnabled : kMenuQuickUtilitiesEnabled,
                                   true);
      if (onGroupChanged) {
        auto callback = onGroupChanged;
        callback(MenuSection::quickActions, true);
      }
    }
  }
  // Runs whatever the result, so that the icons are drawn again from the state after the press.
  rebuildRows();
}

void MenuSectionOrderView::showAppleMenuPressed(const std::shared_ptr<host::ui::Object>& sender) {
  // Repeats the condition under which makeRow enables the checkbox. No rebuild follows, since the
  // checkbox already shows its new state; the field is kept for the next time the card is built.
  if (!isEditingEnabled || !groupState(MenuSection::applicationMenus)) return;
  appleMenuShown = isOn(sender);
  if (onShowAppleMenuChanged) {
    auto callback = onShowAppleMenuChanged;
    callback(appleMenuShown);
  }
}

void MenuSectionOrderView::showHelpPressed(const std::shared_ptr<host::ui::Object>& sender) {
  if (!isEditingEnabled || !groupState(MenuSection::applicationMenus)) return;
  // A ticked "Show Help" stores false and passes false to the owner, whose callback is told
  // whether Help is hidden.
  helpMenuHidden = !isOn(sender);
  if (onHideHelpChanged) {
    auto callback = onHideHelpChanged;
    callback(helpMenuHidden);
  }
}

void MenuSectionOrderView::quickTagsFlagsStylePressed(const std::shared_ptr<host::ui::Object>& sender) {
  // The panel stores nothing here. The next rebuild reads the stored layout again, so the choice
  // lasts on the card if the callback's receiver has saved it.
  if (!isEditingEnabled || !groupState(MenuSection::quickTagsFlags)) return;
  if (onQuickTagsFlagsStyleChanged) {
    auto callback = onQuickTagsFlagsStyleChanged;
    callback(isOn(sender));
  }
}

// The names here must match the branches in performAction and the action strings given to the
// controls in makeRow and makeIconButton. A new action has to be added in all these places.
bool MenuSectionOrderView::respondsToAction(std::string_view action) const {
  return action == "groupPressed:" || action == "subgroupPressed:" || action == "iconPressed:" ||
         action == "showAppleMenuPressed:" || action == "showHelpPressed:" || action == "quickTagsFlagsStylePressed:";
}

void MenuSectionOrderView::performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) {
  // A rebuild lets go of the sender's card; the panel too may be let go by a callback.
  auto keepSender = sender;
  auto keepSelf = shared_from_this();
  // The names differ from one another, so at most one of these runs; an unknown name does nothing.
  if (action == "groupPressed:") groupPressed(keepSender);
  if (action == "subgroupPressed:") subgroupPressed(keepSender);
  if (action == "iconPressed:") iconPressed(keepSender);
  if (action == "showAppleMenuPressed:") showAppleMenuPressed(keepSender);
  if (action == "showHelpPressed:") showHelpPressed(keepSender);
  if (action == "quickTagsFlagsStylePressed:") quickTagsFlagsStylePressed(keepSender);
}

}  // namespace velmora

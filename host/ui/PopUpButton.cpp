/*
 * Shows one menu item's title on a button and runs the menu when the button is pressed. For the
 * length of a press, the items' targets and actions are pointed at a temporary `ItemChooser`;
 * `popUpMenu` returns once the menu has closed, and the chooser then holds the choice, if there
 * was one. The choice is selected before any action is sent, so a handler already sees the new
 * selection. A pull-down also puts the items' own targets and actions back first, and prefers the
 * chosen item's action to the button's.
 */
#include "host/ui/PopUpButton.h"

#include <algorithm>

#include "host/gfx/GraphicsContext.h"
#include "host/gfx/Path.h"
#include "host/ui/Application.h"
#include "host/ui/PopUpMenu.h"

namespace host::ui {
namespace {

constexpr double kPopUpHeight = 21;
constexpr double kTitleStart = 10;
constexpr double kArrowRoom = 28;
constexpr const char* kChooseAction = "popUpButtonChoose:";

// Takes the item chosen in the open pop-up, while the button tracks it.
class ItemChooser : public ActionTarget {
 public:
  bool respondsToAction(std::string_view action) const override { return action == kChooseAction; }
  void performAction(std::string_view, const std::shared_ptr<Object>& sender) override {
    // The pop-up sends the chosen item as the action's sender; a sender of another type leaves
    // `chosen` empty, which reads as a cancelled menu.
    chosen = std::dynamic_pointer_cast<MenuItem>(sender);
  }
  std::shared_ptr<MenuItem> chosen;
};

}  // namespace

PopUpButton::PopUpButton(gfx::Rect frame, bool pullsDownMenu)
    : Button(frame), pullsDown(pullsDownMenu), menu_(Menu::make()) {
  // Automatic enabling would disable items whose target is gone, and a pop-up's items keep the
  // chooser's action after the press although the chooser itself has ended.
  menu_->autoenablesItems = false;
}

void PopUpButton::addItemWithTitle(std::string itemTitle) {
  auto item = MenuItem::make(std::move(itemTitle));
  menu_->addItem(item);
  // Applies whenever nothing is selected, so also to the first item added after
  // `selectItem(nullptr)`.
  if (!selectedItem()) selectItem(item);
}

void PopUpButton::addItemsWithTitles(const std::vector<std::string>& titles) {
  for (const auto& t : titles) addItemWithTitle(t);
}

void PopUpButton::removeAllItems() {
  menu_->removeAllItems();
  // Comes after the menu is emptied, so that a pull-down, whose title is read from its first item,
  // ends with an empty title too.
  selectItem(nullptr);
}

std::shared_ptr<MenuItem> PopUpButton::itemAtIndex(int index) const {
  if (index < 0 || index >= menu_->numberOfItems()) return nullptr;
  return menu_->itemArray()[static_cast<std::size_t>(index)];
}

int PopUpButton::indexOfSelectedItem() const {
  auto item = selectedItem();
  // The selection is a weak reference and can outlast the item's place in the menu; the index is
  // then -1 although `selectedItem` still answers the item.
  return item ? menu_->indexOfItem(item) : -1;
}

std::string PopUpButton::titleOfSelectedItem() const {
  auto item = selectedItem();
  return item ? item->title : std::string();
}

std::string PopUpButton::displayedTitle() const {
  if (!pullsDown) return titleOfSelectedItem();
  auto first = itemAtIndex(0);
  return first ? first->title : std::string();
}

void PopUpButton::selectItemAtIndex(int index) { selectItem(itemAtIndex(index)); }

void PopUpButton::selectItem(const std::shared_ptr<MenuItem>& item) {
  // With no item selected, the loop below marks every item off and the title becomes empty.
  selected_ = item && menu_->indexOfItem(item) >= 0 ? item : nullptr;
  // A pull-down leaves its items' states to the program and always shows its first item.
  if (pullsDown) {
    title = displayedTitle();
    setNeedsDisplay(true);
    return;
  }
  auto now = selectedItem();
  // The selected item is the one marked on, as the pop-up shows it.
  for (const auto& each : menu_->itemArray())
    each->state = each == now ? ControlStateValue::on : ControlStateValue::off;
  title = now ? now->title : std::string();
  setNeedsDisplay(true);
}

gfx::Size PopUpButton::intrinsicContentSize() const {
  double widest = 0;
  for (const auto& item : menu_->itemArray())
    if (!item->isSeparatorItem()) widest = std::max(widest, font.widthOfString(item->title));
  // Titles 40 and 65 points wide give 10 + 65 + 28 = 103 points; a menu without items gives 38.
  // Hidden items count as well.
  return {kTitleStart + widest + kArrowRoom, kPopUpHeight};
}

void PopUpButton::drawRect(gfx::Rect) {
  auto* context = gfx::GraphicsContext::current();
  if (!context) return;
  const auto b = bounds();
  if (isBordered) drawBezel(*context, false);
  const auto colour = isEnabled() ? gfx::Color::labelColor() : gfx::Color::secondaryLabelColor();
  const gfx::Rect text{{kTitleStart, (b.height() - font.lineHeight()) / 2},
                       {std::max(0.0, b.width() - kTitleStart - kArrowRoom + 6), font.lineHeight()}};
  context->drawText(displayedTitle(), text, font, colour,
                    {gfx::TextAlignment::left, gfx::LineBreakMode::truncatingTail});
  // The arrows: one pointing up above one pointing down, at the right end.
  const double x = b.maxX() - 14, mid = b.midY();
  gfx::Path arrows;
  arrows.lineWidth = 1.5;
  arrows.lineCap = gfx::LineCap::round;
  arrows.lineJoin = gfx::LineJoin::round;
  for (const double direction : {1.0, -1.0}) {
    // In a flipped view y grows downwards, so the sign turns: in a button 21 points high the upper
    // tip lies at 5.5 and the lower one at 15.5.
    const double towards = isFlipped() ? -direction : direction;
    arrows.moveTo({x - 3, mid + towards * 2});
    arrows.lineTo({x, mid + towards * 5});
    arrows.lineTo({x + 3, mid + towards * 2});
  }
  context->strokePath(arrows, colour);
}

void PopUpButton::mouseDown(const Event& event) {
  if (!isEnabled()) return;
  if (pullsDown) return trackPullDown(event);
  // Choosing may send an action that lets go of this button.
  auto self = std::static_pointer_cast<PopUpButton>(shared_from_this());
  auto chooser = std::make_shared<ItemChooser>();
  for (const auto& item : menu_->itemArray()) {
    // Items hold their target weakly, so the local `chooser` has to live until `popUpMenu`
    // returns. Only the menu's own items are redirected; those of a submenu keep their own
    // actions.
    item->target = chooser;
    item->action = kChooseAction;
  }
  // Selecting the current item again renews the state marks and drops a selection that has left
  // the menu.
  selectItem(selectedItem());
  setHighlighted(true);
  const auto b = bounds();
  // The location is the button's top left corner in either orientation. `popUpMenu` raises the
  // menu by the selected item's offset: for the third of plain 22-point rows that is 5 + 2 * 22 =
  // 49 points.
  popUpMenu(menu_, selectedItem(), {0, isFlipped() ? 0 : b.height()}, self);
  setHighlighted(false);
  if (!chooser->chosen) return;
  selectItem(chooser->chosen);
  sendAction();
}

void PopUpButton::trackPullDown(const Event&) {
  auto self = std::static_pointer_cast<PopUpButton>(shared_from_this());
  auto chooser = std::make_shared<ItemChooser>();
  struct Saved {
    std::shared_ptr<MenuItem> item;
    std::weak_ptr<ActionTarget> target;
    std::string action;
  };
  std::vector<Saved> saved;
  for (const auto& item : menu_->itemArray()) {
    // Saved per item, because the program's own targets and actions must be back in place before
    // anything is sent.
    saved.push_back({item, item->target, item->action});
    item->target = chooser;
    item->action = kChooseAction;
  }
  // The first item is the button's title, not a choice.
  auto first = itemAtIndex(0);
  const bool firstHidden = first && first->hidden;
  if (first) first->hidden = true;
  setHighlighted(true);
  const auto b = bounds();
  // Without a positioning item the menu's top edge goes to the location, here the button's bottom
  // edge.
  popUpMenu(menu_, nullptr, {0, isFlipped() ? b.height() : 0}, self);
  setHighlighted(false);
  // Puts back the value from before the press, so a first item the program had hidden stays
  // hidden.
  if (first) first->hidden = firstHidden;
  std::weak_ptr<ActionTarget> itemTarget;
  std::string itemAction;
  for (const auto& each : saved) {
    each.item->target = each.target;
    each.item->action = each.action;
    // When nothing was chosen no item matches, yet each still gets its target and action back.
    if (each.item == chooser->chosen) {
      itemTarget = each.target;
      itemAction = each.action;
    }
  }
  // The chosen item may also have been taken out of the menu while it was open; then nothing is
  // selected or sent.
  if (!chooser->chosen || menu_->indexOfItem(chooser->chosen) < 0) return;
  selectItem(chooser->chosen);
  if (itemAction.empty()) {
    sendAction();
    return;
  }
  // The sender is the item, not the button, and the target is null if it has gone since.
  Application::shared().sendAction(itemAction, itemTarget.lock(), chooser->chosen);
}

// The pop-up takes the rest of the click.
void PopUpButton::mouseDragged(const Event&) {}
void PopUpButton::mouseUp(const Event&) {}

}  // namespace host::ui

// The layout editor in a window on the simulated desktop: its cards, clicks and drags with real
// pointer events, and the keys and callbacks that follow.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/defaults/Defaults.h"
#include "host/gfx/GraphicsContext.h"
#include "host/ui/Control.h"
#include "host/ui/Cursor.h"
#include "host/ui/PopUpButton.h"
#include "host/ui/TextField.h"
#include "host/ui/Window.h"
#include "main/actions/MenuCustomisation.h"
#include "main/app/MenuSectionOrderView.h"
#include "main/menu/CustomisationIconButton.h"
#include "support/DesktopFixture.h"

namespace menu_section_order_view_test {

using host::gfx::Point;
using host::gfx::Rect;
using host::ui::View;
using velmora::MenuSection;
using velmora::MenuSectionOrderView;

namespace {

// Shows the editor and records what it reports. A test calls show() first, since the helpers look
// cards up through the editor and window it creates, then acts with press() or click() and reads
// the recorded orders and groups.
class MenuSectionOrderViewTest : public testing_support::DesktopTest {
 protected:
  // The editor with the default order in a titled window that is key, laid out.
  void show(std::vector<MenuSection> order = velmora::defaultMenuSectionOrder()) {
    // Both flags start false: the Apple menu is not shown and Help is not hidden. The first click
    // on either checkbox therefore reports true.
    editor = MenuSectionOrderView::make(std::move(order), false, false);
    editor->onOrderChanged = [this](const std::vector<MenuSection>& o) { orders.push_back(o); };
    editor->onGroupChanged = [this](MenuSection s, bool on) { groups.emplace_back(s, on); };
    window = std::make_shared<host::ui::Window>(Rect{{200, 100}, {560, 760}}, host::ui::WindowStyleMask::titled,
                                                host::ui::BackingStoreType::buffered, false);
    auto content = std::make_shared<View>();
    window->setContentView(content);
    // The editor is a subview of a larger view here, not the window's content, so nothing sizes
    // it. It is given its width and fitting height by hand, which is why its frame must be allowed
    // to stand as its layout.
    content->addSubview(editor);
    editor->translatesAutoresizingMaskIntoConstraints = true;
    editor->setFrame({{20, 20}, {MenuSectionOrderView::width, editor->fittingSize().height}});
    window->orderFrontRegardless();
    window->makeKeyWindow();
    content->layoutSubtreeIfNeeded();
  }

  // The first control of a card that satisfies a test, depth first.
  template <typename T>
  static std::shared_ptr<T> find(const std::shared_ptr<View>& in, const std::function<bool(const T&)>& test) {
    // A child is tested before its own descendants, and those before the next sibling. The
    // starting view itself is not tested, and the result is null when nothing matches.
    for (const auto& sub : in->subviews()) {
      if (auto typed = std::dynamic_pointer_cast<T>(sub); typed && test(*typed)) return typed;
      if (auto deeper = find<T>(sub, test)) return deeper;
    }
    return nullptr;
  }
  std::shared_ptr<host::ui::Button> button(MenuSection section, const std::string& action,
                                           const std::string& title = {}) const {
    // Several checkboxes of a card can share an action, as the two subgroups of the quick actions
    // do, so a title can be given to tell them apart. Left empty, it matches whichever button
    // comes first.
    return find<host::ui::Button>(card(section), [&](const host::ui::Button& b) {
      return b.action == action && (title.empty() || b.title == title);
    });
  }
  std::shared_ptr<velmora::CustomisationIconButton> icon(const std::string& name) const {
    // Icon buttons are looked for in these two cards only. The search starts from the present
    // cards on each call, so it finds the new button after a rebuild.
    for (auto section : {MenuSection::quickActions, MenuSection::desktopControls})
      if (auto found = find<velmora::CustomisationIconButton>(
              card(section), [&](const velmora::CustomisationIconButton& b) { return b.identifier == name; }))
        return found;
    return nullptr;
  }

  // Presses the left button at an event point, runs the steps inside the press's tracking, then
  // releases it.
  void press(Point at, std::vector<std::function<void()>> during = {}) {
    // The pointer is put in place before the press, because the press is posted without a position
    // of its own.
    moveTo(at);
    // Added last, so that tracking comes to an end whatever steps the test passed in.
    during.push_back([this] { sim::postMouseRelease(*desktop, sim::MouseButton::left); });
    auto next = std::make_shared<std::size_t>(0);
    // The driver hands out one step per call and returns false when none is left. The position
    // sits behind a shared pointer because the closure cannot change what it captured by value.
    loop().setDriver([during, next] {
      if (*next >= during.size()) return false;
      during[(*next)++]();
      return true;
    });
    sim::postMousePress(*desktop, sim::MouseButton::left, 0);
    // Removed so that a later advance or settle of the same main loop does not call on the steps
    // of this press.
    loop().setDriver(nullptr);
  }
  // With no steps of its own the press is released at once, before the hold limit, and so counts
  // as a click.
  void click(const std::shared_ptr<View>& view) { press(centreOf(*view)); }
  static host::core::RunLoop& loop() { return host::core::RunLoop::main(); }
  static bool isOn(const host::ui::Button& b) { return b.state == host::ui::ControlStateValue::on; }

  // Laid out first, so that the cards of a rebuild have their places.
  std::shared_ptr<View> card(MenuSection section) const {
    // A rebuild replaces the card views, so tests ask for a card again after a change instead of
    // keeping an old pointer.
    window->contentView()->layoutSubtreeIfNeeded();
    for (const auto& view : editor->stack->arrangedSubviews())
      if (view->identifier == velmora::toString(section)) return view;
    return nullptr;
  }
  std::vector<std::string> cardIdentifiers() const {
    std::vector<std::string> ids;
    for (const auto& view : editor->stack->arrangedSubviews()) ids.push_back(view->identifier);
    return ids;
  }

  std::shared_ptr<MenuSectionOrderView> editor;
  std::shared_ptr<host::ui::Window> window;
  // One entry for each report of a new order; a drop that leaves the card in its place adds none.
  std::vector<std::vector<MenuSection>> orders;
  std::vector<std::pair<MenuSection, bool>> groups;
};

TEST_F(MenuSectionOrderViewTest, BuildsOneCardPerSectionInOrder) {
  show();
  EXPECT_EQ(cardIdentifiers(), (std::vector<std::string>{"quickActions", "fileFolderActions", "applicationMenus",
                                                         "quickTagsFlags", "customisedFolders", "desktopControls"}));
  EXPECT_DOUBLE_EQ(editor->frame().width(), 505);
  // The stack is 18 points narrower than the editor, and the cards below must fill it completely.
  EXPECT_DOUBLE_EQ(editor->stack->frame().width(), 487);
  for (const auto& view : editor->stack->arrangedSubviews()) {
    EXPECT_DOUBLE_EQ(view->frame().width(), 487) << view->identifier;
    EXPECT_GT(view->frame().height(), 20) << view->identifier;
  }
}

TEST_F(MenuSectionOrderViewTest, CardsCarryTheirControls) {
  show();
  EXPECT_EQ(button(MenuSection::quickActions, "groupPressed:"), nullptr) << "quick actions have no section checkbox";
  auto desktopCheckbox = button(MenuSection::desktopControls, "groupPressed:");
  ASSERT_TRUE(desktopCheckbox);
  EXPECT_EQ(desktopCheckbox->toolTip, "Show or hide Desktop");
  EXPECT_EQ(desktopCheckbox->identifier, "desktopControls");
  auto next = icon("Next Desktop");
  ASSERT_TRUE(next);
  // The tag carries the icon's group: 1 for editing, 2 for utilities and 3 for desktop. An icon
  // press is checked against it together with the button's identifier, so both must be right for
  // the press to count.
  EXPECT_EQ(next->tag, 3);
  EXPECT_EQ(next->frame().size, (host::gfx::Size{35, 31}));
  EXPECT_EQ(next->accessibilityValue, "On");
  EXPECT_EQ(next->toolTip, "Next Desktop: on");
  EXPECT_EQ(icon("Copy")->tag, 1);
  EXPECT_DOUBLE_EQ(icon("Copy")->icon->frame().width(), 22);
  EXPECT_EQ(icon("Screenshot")->tag, 2);
  EXPECT_TRUE(icon("Desktop number")->icon->image) << "every symbol exists";
  auto pill = find<host::ui::Button>(card(MenuSection::fileFolderActions),
                                     [](const host::ui::Button& b) { return b.title == "Eject / Erase"; });
  ASSERT_TRUE(pill);
  // A pill only shows a menu entry's name. Being disabled, it has no action to run when clicked.
  EXPECT_FALSE(pill->isEnabled());
  auto toggle = find<host::ui::Switch>(card(MenuSection::quickTagsFlags), [](const host::ui::Switch&) { return true; });
  ASSERT_TRUE(toggle);
  EXPECT_EQ(toggle->state, host::ui::ControlStateValue::on) << "the row layout when nothing is stored";
  // The switch sits at the card's right, past the spacer.
  EXPECT_GT(toggle->convertRectToView(toggle->bounds(), card(MenuSection::quickTagsFlags).get()).minX(), 350);
  EXPECT_TRUE(find<host::ui::Button>(card(MenuSection::customisedFolders), [](const host::ui::Button& b) {
    return b.title == "Organise favourites into a folder";
  }));
}

TEST_F(MenuSectionOrderViewTest, ShortClickGoesToTheControlUnderThePress) {
  show();
  // Judged where the press was: a release 4 points away still clicks the checkbox.
  auto checkbox = button(MenuSection::fileFolderActions, "groupPressed:");
  const auto at = centreOf(*checkbox);
  // Four points stay under the 5 point limit and the release follows at once, so this remains a
  // click. It is delivered at the press point.
  press(at, {[&] { moveTo({at.x + 4, at.y}); }});
  EXPECT_EQ(groups, (std::vector<std::pair<MenuSection, bool>>{{MenuSection::fileFolderActions, false}}));
  EXPECT_FALSE(isOn(*button(MenuSection::fileFolderActions, "groupPressed:")));
  auto defaults = host::defaults::Defaults::standard();
  EXPECT_FALSE(defaults->hasObject("ShowFileFolderActions")) << "the settings window writes that one";

  // The application menus' switch is the editor's own key, and turns the two checkboxes off.
  click(button(MenuSection::applicationMenus, "groupPressed:"));
  // Unlike the file and folder section above, this one is stored by the editor itself as soon as
  // the checkbox is clicked.
  EXPECT_EQ(defaults->object("ShowApplicationMenusSection"), host::defaults::Value(false));
  auto apple = button(MenuSection::applicationMenus, "showAppleMenuPressed:");
  EXPECT_FALSE(apple->isEnabled());
  std::vector<bool> appleChanges;
  editor->onShowAppleMenuChanged = [&](bool shown) { appleChanges.push_back(shown); };
  click(apple);
  // The click is stopped by the disabled control. Calling the handler directly goes past that, so
  // this checks that the handler too refuses while the section is off.
  editor->showAppleMenuPressed(apple);
  EXPECT_TRUE(appleChanges.empty());

  // A pill or an empty part of a card does nothing: the cards stay as they were.
  groups.clear();
  // These are shared pointers, so comparing the lists later compares the views themselves. Equal
  // lists mean that no card was rebuilt, not merely that the new ones look alike.
  const auto before = editor->stack->arrangedSubviews();
  click(find<host::ui::Button>(card(MenuSection::fileFolderActions),
                               [](const host::ui::Button& b) { return b.title == "Rename"; }));
  const auto ff = screenRect(*card(MenuSection::fileFolderActions));
  // A spot near the card's top right corner, away from its controls. Framework y grows upwards, so
  // the point is turned into event coordinates before it is pressed.
  press(host::ui::eventPointFromFrameworkPoint({ff.maxX() - 20, ff.maxY() - 10}));
  EXPECT_TRUE(groups.empty());
  EXPECT_EQ(editor->stack->arrangedSubviews(), before);
  EXPECT_TRUE(orders.empty());
}

TEST_F(MenuSectionOrderViewTest, ApplicationMenuCheckboxesAndTheTagsSwitchReport) {
  show();
  std::vector<std::string> reports;
  editor->onShowAppleMenuChanged = [&](bool v) { reports.push_back(std::string("apple ") + (v ? "1" : "0")); };
  editor->onHideHelpChanged = [&](bool v) { reports.push_back(std::string("hideHelp ") + (v ? "1" : "0")); };
  editor->onQuickTagsFlagsStyleChanged = [&](bool v) { reports.push_back(std::string("row ") + (v ? "1" : "0")); };
  click(button(MenuSection::applicationMenus, "showAppleMenuPressed:"));
  // The checkbox says whether Help is shown but the callback says whether it is hidden, so
  // unticking it reports 1.
  click(button(MenuSection::applicationMenus, "showHelpPressed:"));
  auto toggle = find<host::ui::Switch>(card(MenuSection::quickTagsFlags), [](const host::ui::Switch&) { return true; });
  click(toggle);
  EXPECT_EQ(reports, (std::vector<std::string>{"apple 1", "hideHelp 1", "row 0"}));
  EXPECT_TRUE(editor->appleMenuShown);
  EXPECT_TRUE(editor->helpMenuHidden);
  EXPECT_EQ(toggle->state, host::ui::ControlStateValue::off);
  // With the tags section off the switch is disabled and a click on it does nothing.
  editor->setGroupState(MenuSection::quickTagsFlags, false);
  // Changing the group's state rebuilt the cards, so the switch found earlier is no longer the one
  // on display.
  toggle = find<host::ui::Switch>(card(MenuSection::quickTagsFlags), [](const host::ui::Switch&) { return true; });
  EXPECT_FALSE(toggle->isEnabled());
  click(toggle);
  // Again past the disabled control: the handler must report nothing while the section is off,
  // which keeps the count at the three reports from before.
  editor->quickTagsFlagsStylePressed(toggle);
  EXPECT_EQ(reports.size(), 3u);
}

TEST_F(MenuSectionOrderViewTest, APressHeldStillBecomesADragAndADropInPlaceWritesNothing) {
  show();
  // Taken after the editor is built, so the comparison at the end covers only what the press and
  // the drop write.
  const auto dictionaryBefore = host::defaults::Defaults::standard()->dictionaryRepresentation();
  auto held = card(MenuSection::fileFolderActions);
  // Watches how long the card lives without keeping it alive. The strong pointer is needed for the
  // comparisons during the drag and is given up right after the press, so from then on only other
  // owners count.
  std::weak_ptr<View> weakHeld = held;
  bool dragging = false;
  press(centreOf(*button(MenuSection::fileFolderActions, "groupPressed:")),
        {[&] { loop().advance(0.3); },
         [&] {
           // Noted while the button is still down, because the release clears the dragged section
           // before press() returns.
           dragging = editor->draggingSection == MenuSection::fileFolderActions;
           EXPECT_EQ(editor->heldSectionRow, held);
           // The gap stands at index 1, the place the held card had, so a release without movement
           // drops the card where it came from.
           EXPECT_EQ(editor->stack->arrangedSubviews()[1], editor->gap);
           ASSERT_TRUE(editor->preview);
           EXPECT_EQ(editor->preview->superview(), editor);
           EXPECT_DOUBLE_EQ(editor->gap->frame().height(), held->frame().height() + 6);
           // The closed hand is pushed once for the drag. It must be taken off again on release,
           // or it would stay on the stack after the drag is over.
           EXPECT_EQ(host::ui::Cursor::pushedCursors(), std::vector<host::ui::Cursor>{host::ui::Cursor::closedHand()});
         }});
  held.reset();
  EXPECT_TRUE(dragging) << "0.26 s without movement starts a drag";
  EXPECT_TRUE(groups.empty()) << "the press's click is lost";
  EXPECT_TRUE(orders.empty());
  EXPECT_FALSE(editor->draggingSection);
  EXPECT_FALSE(editor->gap);
  EXPECT_FALSE(editor->preview);
  EXPECT_TRUE(host::ui::Cursor::pushedCursors().empty());
  EXPECT_EQ(cardIdentifiers()[1], "fileFolderActions");
  EXPECT_EQ(host::defaults::Defaults::standard()->dictionaryRepresentation(), dictionaryBefore);
  // The card whose surface tracked the press goes on the main queue's next turn.
  EXPECT_FALSE(weakHeld.expired());
  // Running the main loop's waiting work lets go of the last reference. Releasing the card any
  // sooner would destroy the view whose surface is still handling the press.
  loop().settle();
  EXPECT_TRUE(weakHeld.expired());
}

TEST_F(MenuSectionOrderViewTest, FirstCardDraggedBelowTheLastGoesToTheEnd) {
  show();
  auto first = card(MenuSection::quickActions);
  // The press starts on the card's title, which shows that a drag can begin on a label and needs
  // no special handle.
  const auto start = centreOf(
      *find<host::ui::TextField>(first, [](const host::ui::TextField& t) { return t.stringValue == "Quick Actions"; }));
  const auto last = screenRect(*card(MenuSection::desktopControls));
  // In framework coordinates below means a smaller y, so 30 is subtracted from the last card's
  // lower edge before the conversion. In event coordinates y grows downwards, as the steps that
  // add to start.y use it.
  const auto below = host::ui::eventPointFromFrameworkPoint({last.midX(), last.minY() - 30});
  std::vector<std::string> shifted;
  press(start, {[&] {
                  moveTo({start.x, start.y + 5});
                },
                [&] {
                  EXPECT_EQ(editor->draggingSection, MenuSection::quickActions) << "5 points start a drag";
                  // One jump past all the other cards, so the gap goes from first place to last in
                  // a single move and all five have to shift together.
                  moveTo({start.x, below.y});
                },
                [&] {
                  // The dragged card is out of the stack during the drag, so the list holds the
                  // five other cards and the gap.
                  EXPECT_EQ(editor->stack->arrangedSubviews().back(), editor->gap);
                  for (const auto& view : editor->stack->arrangedSubviews())
                    if (auto shift = view->layer.animationForKey("sectionShift")) {
                      EXPECT_EQ(shift->keyPath, "position.y");
                      EXPECT_DOUBLE_EQ(shift->duration, 0.12);
                      shifted.push_back(view->identifier);
                    }
                  // The picture follows the pointer vertically only.
                  EXPECT_DOUBLE_EQ(editor->preview->frame().minX(), editor->dragOrigin.x);
                }});
  EXPECT_EQ(shifted.size(), 5u) << "every other card moved up";
  // The order is reported once, for the drop, and not for the places the gap passed on the way.
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0], (std::vector<MenuSection>{MenuSection::fileFolderActions, MenuSection::applicationMenus,
                                                 MenuSection::quickTagsFlags, MenuSection::customisedFolders,
                                                 MenuSection::desktopControls, MenuSection::quickActions}));
  EXPECT_EQ(editor->order, orders[0]);
  EXPECT_EQ(cardIdentifiers().back(), "quickActions");
}

TEST_F(MenuSectionOrderViewTest, WithEditingOffNothingIsActedOn) {
  show();
  editor->isEditingEnabled = false;
  editor->rebuildRows();
  // The search serves as a walk here: the test function returns false throughout, so no control
  // ends it and the whole tree is visited. Labels are controls too, so only buttons and switches
  // are expected to be disabled.
  find<host::ui::Control>(editor->stack, [&](const host::ui::Control& c) {
    if (dynamic_cast<const host::ui::Button*>(&c) || dynamic_cast<const host::ui::Switch*>(&c)) {
      EXPECT_FALSE(c.isEnabled()) << c.identifier;
    }
    return false;
  });
  auto checkbox = button(MenuSection::desktopControls, "groupPressed:");
  click(checkbox);
  click(icon("Copy"));
  // Gives the checkbox the state a click would have left and calls the handler directly, so the
  // refusal has to come from the editor and not from the disabled control.
  checkbox->state = host::ui::ControlStateValue::off;
  editor->groupPressed(checkbox);
  // Held for 0.3 s and then moved to another card, which would be a drag twice over if editing
  // were on.
  press(centreOf(*card(MenuSection::fileFolderActions)),
        {[&] { loop().advance(0.3); }, [&] { moveTo(centreOf(*card(MenuSection::desktopControls))); },
         [&] { EXPECT_FALSE(editor->draggingSection); }});
  EXPECT_TRUE(groups.empty());
  EXPECT_TRUE(orders.empty());
  EXPECT_TRUE(velmora::MenuCustomisation::shared()->isQuickActionShown("Copy"));
  EXPECT_TRUE(host::ui::Cursor::pushedCursors().empty());
}

// A switched-off editor looks switched off: no title or label in the label colour, no icon at full
// strength.
TEST_F(MenuSectionOrderViewTest, WithEditingOffEveryTitleAndIconIsDrawnDimmed) {
  show();
  editor->isEditingEnabled = false;
  editor->rebuildRows();
  // The context keeps a list of what is drawn, so colours and opacities can be read back without
  // comparing pixels.
  host::gfx::GraphicsContext context;
  editor->displayInContext(context);
  int texts = 0, images = 0;
  for (const auto& op : context.operations()) {
    if (op.kind == host::gfx::DrawOperation::Kind::text) {
      ++texts;
      ASSERT_TRUE(op.color);
      EXPECT_NE(op.color->name(), host::gfx::NamedColor::label) << op.text;
    }
    if (op.kind == host::gfx::DrawOperation::Kind::image) {
      ++images;
      EXPECT_LT(op.opacity, 1) << (op.image ? op.image->description() : "");
    }
  }
  // Guards the loop above, which would pass without checking anything if no text were drawn.
  EXPECT_GT(texts, 20);
  EXPECT_EQ(images, 16) << "the quick-action and desktop icons";
}

TEST_F(MenuSectionOrderViewTest, IconPressInASwitchedOffDesktopGroupLeavesOnlyThatPairShown) {
  show();
  const auto before = editor->stack->arrangedSubviews();
  // Switching the group off rebuilds the cards, and the new icons show as off although no button
  // was hidden by itself.
  editor->setGroupState(MenuSection::desktopControls, false);
  EXPECT_NE(editor->stack->arrangedSubviews(), before) << "rebuilt";
  EXPECT_FALSE(icon("Next Desktop")->isShownInMenu);
  EXPECT_EQ(icon("Previous Desktop")->accessibilityValue, "Off");
  click(icon("Next Desktop"));
  // The press on an icon also switches its group on, and that is reported like a click on the
  // section's checkbox.
  EXPECT_EQ(groups, (std::vector<std::pair<MenuSection, bool>>{{MenuSection::desktopControls, true}}));
  auto customisation = velmora::MenuCustomisation::shared();
  for (const auto& [name, shown] : std::vector<std::pair<std::string, bool>>{{"Previous Desktop", true},
                                                                             {"Next Desktop", true},
                                                                             {"Move Window to Previous Desktop", false},
                                                                             {"Move Window to Next Desktop", false},
                                                                             {"Desktop number", false}}) {
    EXPECT_EQ(customisation->isQuickActionShown(name), shown) << name;
    EXPECT_EQ(icon(name)->isShownInMenu, shown) << name;
  }
  // The desktop number has a key of its own, so hiding it has to write false there.
  EXPECT_EQ(customisation->defaults->object("ShowDesktopIdentifier"), host::defaults::Value(false));
  EXPECT_TRUE(isOn(*button(MenuSection::desktopControls, "groupPressed:")));
  // In a group that is on, a press flips the button and its partner only.
  groups.clear();
  click(icon("Previous Desktop"));
  // The press was on the previous button, yet the next one is hidden as well because the two form
  // a pair. The group was already on, so nothing is reported.
  EXPECT_FALSE(customisation->isQuickActionShown("Next Desktop"));
  EXPECT_TRUE(groups.empty());
}

TEST_F(MenuSectionOrderViewTest, SubgroupsBothOffReportFalseAndEitherOnReportsTrue) {
  show();
  click(button(MenuSection::quickActions, "subgroupPressed:", "Editing"));
  EXPECT_FALSE(icon("Undo")->isShownInMenu) << "a subgroup that is off shows its buttons hidden";
  click(button(MenuSection::quickActions, "subgroupPressed:", "Files & Utilities"));
  click(button(MenuSection::quickActions, "subgroupPressed:", "Editing"));
  // The report is about the section as a whole. With Editing off, utilities are still on, so it
  // says true; with both off it says false; with Editing back on it says true again.
  EXPECT_EQ(groups, (std::vector<std::pair<MenuSection, bool>>{{MenuSection::quickActions, true},
                                                               {MenuSection::quickActions, false},
                                                               {MenuSection::quickActions, true}}));
  auto defaults = velmora::MenuCustomisation::shared()->defaults;
  EXPECT_EQ(defaults->object("MenuQuickEditingEnabled"), host::defaults::Value(true));
  EXPECT_EQ(defaults->object("MenuQuickUtilitiesEnabled"), host::defaults::Value(false));
  // An icon of the switched-off utilities switches them on again with that button alone shown.
  groups.clear();
  click(icon("Get Info"));
  // Editing was on already, so the section's value does not change here, but switching the
  // utilities on is still reported.
  EXPECT_EQ(groups, (std::vector<std::pair<MenuSection, bool>>{{MenuSection::quickActions, true}}));
  EXPECT_EQ(defaults->object("MenuQuickUtilitiesEnabled"), host::defaults::Value(true));
  EXPECT_TRUE(icon("Get Info")->isShownInMenu);
  EXPECT_FALSE(icon("New Folder")->isShownInMenu);
}

TEST_F(MenuSectionOrderViewTest, GroupStateOfQuickActionsRebuildsNothing) {
  show();
  const auto before = editor->stack->arrangedSubviews();
  // The quick actions have no section checkbox to redraw, so the state is only remembered. For
  // another section a rebuild follows, but only when the value differs from the one held.
  editor->setGroupState(MenuSection::quickActions, false);
  EXPECT_EQ(editor->stack->arrangedSubviews(), before);
  EXPECT_FALSE(editor->groupStates.at(MenuSection::quickActions));
  editor->setGroupState(MenuSection::fileFolderActions, true);
  EXPECT_EQ(editor->stack->arrangedSubviews(), before) << "the value it already holds";
}

TEST_F(MenuSectionOrderViewTest, SendersThatNameNothingChangeNothing) {
  show();
  auto customisation = velmora::MenuCustomisation::shared();
  // A copy of the disabled list, so that any button flipped by the senders below shows up as a
  // difference.
  const auto disabled = customisation->disabled;
  struct Case {
    std::string identifier;
    long tag;
  };
  // In turn: no name, a tag below the groups, a name under the desktop tag, a desktop name under
  // the editing tag, and a tag above the groups. Each sender also goes to the section handler,
  // where its identifier matches no section.
  for (const auto& c : std::vector<Case>{{"", 1}, {"Undo", 0}, {"Undo", 3}, {"Next Desktop", 1}, {"Undo", 4}}) {
    auto sender = host::ui::Button::buttonWithTitle("x", {}, {});
    sender->identifier = c.identifier;
    sender->tag = c.tag;
    editor->iconPressed(sender);
    editor->groupPressed(sender);
  }
  // A checkbox this time, the kind of sender the section handler expects, so that the unknown
  // identifier alone has to stop it.
  auto bogus = host::ui::Button::checkboxWithTitle("", {}, {});
  bogus->identifier = "bogus";
  editor->groupPressed(bogus);
  EXPECT_EQ(customisation->disabled, disabled);
  EXPECT_TRUE(groups.empty());
}

TEST_F(MenuSectionOrderViewTest, ArrowOverCheckboxesAndTheSwitchOpenHandElsewhere) {
  show();
  auto atCentre = [&](const std::shared_ptr<View>& view) {
    // Converting to a null view gives window coordinates, which is what the window's cursor lookup
    // takes.
    return window->cursorAtPoint(view->convertPointToView({view->bounds().midX(), view->bounds().midY()}, nullptr));
  };
  EXPECT_EQ(atCentre(button(MenuSection::quickActions, "subgroupPressed:", "Editing")), host::ui::Cursor::arrow());
  EXPECT_EQ(
      atCentre(find<host::ui::Switch>(card(MenuSection::quickTagsFlags), [](const host::ui::Switch&) { return true; })),
      host::ui::Cursor::arrow());
  // Icon buttons can be clicked but keep the open hand; the arrow is left to the checkboxes and
  // the switch.
  EXPECT_EQ(atCentre(icon("Copy")), host::ui::Cursor::openHand());
  EXPECT_EQ(atCentre(card(MenuSection::fileFolderActions)), host::ui::Cursor::openHand());
}

TEST_F(MenuSectionOrderViewTest, ALongFolderNameIsShortenedAndEveryButtonStaysInItsCard) {
  const std::string longName = "A folder whose name goes on and on, well past the edge of any settings window";
  // The folders and pins are stored as JSON bytes, not as a string value.
  const auto data = [](const std::string& text) { return host::defaults::Data{{text.begin(), text.end()}}; };
  auto defaults = host::defaults::Defaults::standard();
  // Stored before show(), because the folder card is built from these values. The pin P1 belongs
  // to the folder with the long name, so that name appears twice: as the folder's title and in the
  // pin's pop-up. P2 names no folder.
  defaults->set("CustomMenuFolders", data(R"([{"id":"F1","name":"Work"},{"id":"F2","name":")" + longName + R"("}])"));
  defaults->set("CustomMenuPins",
                data(R"([{"id":"P1","bundleID":"com.example.Editor","path":[{"title":"File","occurrence":0}],)"
                     R"("folderID":"F2"},{"id":"P2","bundleID":"com.example.Mail","path":[]}])"));
  show();
  auto folders = card(MenuSection::customisedFolders);
  ASSERT_TRUE(folders);
  // Every folder's Rename and Remove Folder and every pin's pop-up and Remove lie inside the card.
  int controls = 0;
  std::function<void(const std::shared_ptr<View>&)> visit = [&](const std::shared_ptr<View>& view) {
    for (const auto& sub : view->subviews()) {
      if (auto control = std::dynamic_pointer_cast<host::ui::Button>(sub);
          control && control->buttonType == host::ui::ButtonType::momentaryPushIn) {
        ++controls;
        // The buttons sit in nested rows, so their bounds are converted to the card's coordinates
        // before they are compared with its width.
        const auto r = control->convertRectToView(control->bounds(), folders.get());
        EXPECT_GE(r.minX(), 0) << control->title;
        EXPECT_LE(r.maxX(), folders->bounds().width()) << control->title;
      }
      visit(sub);
    }
  };
  visit(folders);
  // Two folders with two buttons each and two pins with two each make 8. The count also keeps the
  // checks above from passing on an empty card.
  EXPECT_EQ(controls, 8);
  // The folder's name and the pop-up showing it give way, shortened.
  auto name =
      find<host::ui::TextField>(folders, [&](const host::ui::TextField& t) { return t.stringValue == longName; });
  ASSERT_TRUE(name);
  // Narrower than the text needs, so the label gave up width and the buttons beside it kept
  // theirs.
  EXPECT_LT(name->frame().width(), name->intrinsicContentSize().width);
  EXPECT_EQ(name->style.lineBreakMode, host::gfx::LineBreakMode::truncatingTail);
  auto popUp =
      find<host::ui::PopUpButton>(folders, [](const host::ui::PopUpButton& p) { return p.identifier == "P1"; });
  ASSERT_TRUE(popUp);
  // The title keeps the whole name; only the control's width is cut, as the next check shows.
  EXPECT_EQ(popUp->title, longName);
  EXPECT_LT(popUp->frame().width(), popUp->intrinsicContentSize().width);
}

}  // namespace

}  // namespace menu_section_order_view_test

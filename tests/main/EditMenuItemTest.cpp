/*
 * Checks how an Edit menu command finds its menu item, when it shows as enabled and when it
 * presses the item, against a menu bar held in memory. SetUp installs the fake as the process's
 * accessibility backend. A test builds a bar with setMenuBar(), makes a command with context() and
 * passes it to the code under test, whose reads and presses come back to the fake. setMenuBar()
 * has to come before context(), because it makes the application element that context() copies
 * into the command.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/ax/Accessibility.h"
#include "host/ax/Backend.h"
#include "host/core/ProcessGlobals.h"
#include "main/menu/QuickActionsRow.h"

namespace edit_menu_item_test {

using host::ax::Element;
using host::ax::Value;
using namespace velmora;

namespace {

// A menu item of the fake application: its title, its enabled state (none: unreadable) and a
// submenu.
struct Item {
  // Implicit and with defaults, so the tables below can nest braces: {"Undo"} is an enabled item
  // without a submenu.
  Item(std::string t, std::optional<bool> e = true, std::vector<Item> i = {})
      : title(std::move(t)), enabled(e), items(std::move(i)) {}
  std::string title;
  std::optional<bool> enabled;
  std::vector<Item> items;
};

// One application's menu bar behind the accessibility interface, with nothing else on the desktop:
// every element answers its attributes, and presses are recorded by title.
class FakeAccessibility : public host::ax::Backend {
 public:
  struct Node : host::ax::ElementNode {
    // A key that is absent is an attribute the element does not support, which is how an
    // unreadable enabled state is told from a false one.
    std::map<std::string, Value> attributes;
    std::int32_t processIdentifier() const override { return 42; }
    // Elements are the same only when they share one node; two items with equal titles stay
    // different. The hash is the node's address too, so equal elements hash alike.
    bool sameElement(const ElementNode& other) const override { return &other == this; }
    std::size_t stableHash() const override { return reinterpret_cast<std::size_t>(this); }
  };

  // The bar holds an Apple menu, then the given menus; without menus there is no bar.
  void setMenuBar(const std::vector<Item>& menus) {
    // Every call starts a new application. application_ is null until the first one, so
    // application() has nothing to give before that.
    nodes_.clear();
    application_ = node({});
    if (menus.empty()) return;
    // The Apple menu comes first and has no children, so a search for the Edit menu has to get
    // past an item with nothing below it.
    std::vector<Element> bar{element(node({{"AXTitle", "Apple"}, {"AXRole", "AXMenuBarItem"}}))};
    for (const auto& menu : menus) bar.push_back(itemElement(menu, "AXMenuBarItem"));
    attributes(application_)["AXMenuBar"] = element(node({{"AXRole", "AXMenuBar"}, {"AXChildren", bar}}));
  }
  // An item that is in no menu, as one found at an earlier build.
  Element looseItem(const std::string& title, std::optional<bool> enabled = true) {
    // Its node hangs under no menu, so a result with this title can only have come from the
    // command and not from a search of the bar.
    return itemElement(Item(title, enabled), "AXMenuItem");
  }
  Element application() { return element(application_); }

  std::vector<std::string> pressed;

  bool isProcessTrusted(bool) override { return true; }
  Element systemWideElement() override { return {}; }
  Element applicationElement(std::int32_t) override { return application(); }
  host::ax::Result<Value> copyAttributeValue(const Element& e, std::string_view attribute) override {
    auto& values = attributes(nodeOf(e));
    // Looked up with find and not with [], which would add an empty attribute and make it look
    // supported from then on.
    auto it = values.find(std::string(attribute));
    if (it == values.end()) return host::ax::Result<Value>::failed(host::ax::Error::attributeUnsupported);
    return host::ax::Result<Value>::success(it->second);
  }
  // From here on, calls these tests do not depend on get a fixed answer, mostly a failure.
  host::ax::Error setAttributeValue(const Element&, std::string_view, const Value&) override {
    return host::ax::Error::failure;
  }
  host::ax::Result<bool> isAttributeSettable(const Element&, std::string_view) override {
    return host::ax::Result<bool>::failed(host::ax::Error::failure);
  }
  host::ax::Result<Value> copyParameterizedAttributeValue(const Element&, std::string_view, const Value&) override {
    return host::ax::Result<Value>::failed(host::ax::Error::failure);
  }
  host::ax::Result<std::vector<std::string>> copyActionNames(const Element&) override {
    return host::ax::Result<std::vector<std::string>>::failed(host::ax::Error::failure);
  }
  host::ax::Error performAction(const Element& e, std::string_view action) override {
    const auto& values = attributes(nodeOf(e));
    // Only a press is recorded, while other actions succeed without a trace. The element needs a
    // title, since at() throws without one.
    if (action == "AXPress") pressed.push_back(*values.at("AXTitle").as<std::string>());
    return host::ax::Error::success;
  }
  host::ax::Result<Element> copyElementAtPosition(const Element&, float, float) override {
    return host::ax::Result<Element>::failed(host::ax::Error::failure);
  }
  host::ax::Error setMessagingTimeout(const Element&, float) override { return host::ax::Error::success; }
  host::ax::Result<std::int32_t> getPid(const Element&) override { return host::ax::Result<std::int32_t>::success(42); }

 private:
  std::shared_ptr<Node> node(std::map<std::string, Value> values) {
    auto made = std::make_shared<Node>();
    made->attributes = std::move(values);
    nodes_.push_back(made);
    return made;
  }
  static Element element(const std::shared_ptr<Node>& n) { return Element(n); }
  static std::map<std::string, Value>& attributes(const std::shared_ptr<Node>& n) { return n->attributes; }
  // The cast is unchecked, so the element must come from this fake; the empty one from
  // systemWideElement() does not qualify. Dropping const is allowed because node() makes each node
  // as a non-const object.
  static std::shared_ptr<Node> nodeOf(const Element& e) {
    return std::const_pointer_cast<Node>(std::static_pointer_cast<const Node>(e.node()));
  }
  // Builds an item and, by recursion, all below it. The children sit in an AXMenu element of their
  // own, so Edit with Undo becomes the Edit item, then a menu, then the Undo item.
  Element itemElement(const Item& item, const char* role) {
    auto made = node({{"AXTitle", item.title}, {"AXRole", role}});
    // Left out when the state is unknown, so reading it fails instead of answering false.
    if (item.enabled) made->attributes["AXEnabled"] = *item.enabled;
    if (!item.items.empty()) {
      std::vector<Element> children;
      for (const auto& child : item.items) children.push_back(itemElement(child, "AXMenuItem"));
      made->attributes["AXChildren"] =
          std::vector<Element>{element(node({{"AXRole", "AXMenu"}, {"AXChildren", children}}))};
    }
    return element(made);
  }

  std::shared_ptr<Node> application_;
  std::vector<std::shared_ptr<Node>> nodes_;
};

class EditMenuItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::core::Backends backends;
    // The backends take a plain pointer to the fixture's member, so TearDown has to reset them
    // before the fixture is destroyed.
    backends.accessibility = &ax;
    host::core::ProcessGlobals::install(backends);
  }
  void TearDown() override { host::core::ProcessGlobals::reset(); }

  // Without a built title the command carries no item, and a result can then come only from the
  // menu bar.
  EditMenuCommandContext context(const std::string& title, const std::optional<std::string>& builtTitle) {
    EditMenuCommandContext c;
    c.isUndoRedo = title == "Undo" || title == "Redo";
    c.title = title;
    c.application = ax.application();
    if (builtTitle) c.item = ax.looseItem(*builtTitle);
    return c;
  }
  // Reads through the installed backend, so it works only between SetUp and TearDown. The element
  // must have a title, as each one compared here does.
  static std::optional<std::string> titleOf(const std::optional<Element>& e) {
    if (!e) return std::nullopt;
    auto v = host::ax::copyAttributeValue(*e, "AXTitle");
    return *v.value->as<std::string>();
  }

  FakeAccessibility ax;
};

TEST_F(EditMenuItemTest, UndoAndRedoAreFoundAgainByTitleThenByTitleAndASpace) {
  // Titles match regardless of case. An exact title is looked for through the whole Edit menu
  // before a title followed by a space is tried: "UNDO" wins although "Undo Paste" stands before
  // it. Among exact ones the first met depth first wins, so REDO inside More comes before the Redo
  // after it. An Undo in the File menu does not count. "built" means that the command's own item
  // came back.
  struct Case {
    const char* what;
    std::vector<Item> menus;
    const char* command;
    std::optional<std::string> expected;
  } cases[] = {
      {"the title and a space", {{"Edit", true, {{"Undo Typing"}, {"Redo"}}}}, "Undo", "Undo Typing"},
      {"a longer word is not the command", {{"Edit", true, {{"Undone"}, {"Undo Paste"}}}}, "Undo", "Undo Paste"},
      {"an exact title wins over an earlier prefix", {{"Edit", true, {{"Undo Paste"}, {"UNDO"}}}}, "Undo", "UNDO"},
      {"depth first through submenus", {{"Edit", true, {{"More", true, {{"REDO"}}}, {"Redo"}}}}, "Redo", "REDO"},
      {"the bar item is matched ignoring case",
       {{"File", true, {{"Undo"}}}, {"EDIT", true, {{"Undo x"}}}},
       "Undo",
       "Undo x"},
      {"nothing matches: the item of the build", {{"Edit", true, {{"Undid"}}}}, "Undo", "built"},
      {"no Edit menu: the item of the build", {{"File", true, {{"Undo"}}}}, "Undo", "built"},
      {"no menu bar: the item of the build", {}, "Redo", "built"},
      {"other commands keep the item of the build", {{"Edit", true, {{"Select All"}}}}, "Select All", "built"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ax.setMenuBar(c.menus);
    EXPECT_EQ(titleOf(resolveEditMenuItem(context(c.command, "built"))), c.expected);
  }
  // "Redone" has no space after "Redo", and the command brings no item to fall back on, so there
  // is no result.
  ax.setMenuBar({{"Edit", true, {{"Redone"}}}});
  EXPECT_EQ(resolveEditMenuItem(context("Redo", std::nullopt)), std::nullopt);
}

TEST_F(EditMenuItemTest, EnabledUnlessTheItemIsMissingOrReadsDisabled) {
  // A state that cannot be read counts as enabled; only a clear false disables the command.
  struct Case {
    std::optional<bool> enabled;
    bool shown;
  } cases[] = {{true, true}, {false, false}, {std::nullopt, true}};
  for (const auto& c : cases) {
    ax.setMenuBar({{"Edit", true, {{"Undo Typing", c.enabled}}}});
    EXPECT_EQ(editMenuItemEnabled(context("Undo", std::nullopt)), c.shown);
  }
  ax.setMenuBar({{"Edit", true, {{"Copy"}}}});
  // The bar has an enabled Copy, but only Undo and Redo are searched for there. Without an item of
  // its own the command is disabled.
  EXPECT_FALSE(editMenuItemEnabled(context("Copy", std::nullopt)));
}

TEST_F(EditMenuItemTest, CopyAndPastePressTheirItemUnlessItReadsDisabled) {
  // An application without a menu bar, so a press can only reach the item the command carries.
  ax.setMenuBar({});
  struct Case {
    const char* title;
    std::optional<bool> enabled;
    bool pressed;
  } cases[] = {
      {"Copy", true, true}, {"Paste", std::nullopt, true}, {"Paste", false, false}, {"Select All", true, false}};
  for (const auto& c : cases) {
    ax.pressed.clear();
    auto command = context(c.title, std::nullopt);
    // Replaces the item because context() makes only enabled ones, and these cases need the other
    // states.
    command.item = ax.looseItem(c.title, c.enabled);
    performEditMenuCommand(command);
    EXPECT_EQ(ax.pressed, c.pressed ? std::vector<std::string>{c.title} : std::vector<std::string>{}) << c.title;
  }
  ax.pressed.clear();
  // A command without an item presses nothing.
  performEditMenuCommand(context("Copy", std::nullopt));
  EXPECT_TRUE(ax.pressed.empty());
}

}  // namespace

}  // namespace edit_menu_item_test

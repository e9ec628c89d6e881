#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ax/Backend.h"
#include "sim/FolderListings.h"
#include "sim/GeneratedTree.h"
#include "sim/WindowAnatomy.h"

namespace host::ui {
class Menu;
}

namespace sim {

class Desktop;
struct AppModel;
struct MenuItemModel;
struct WindowModel;

// The accessibility interface of the simulated desktop. Elements are named by their process and a
// path into that application's model ("w:3", "mb/2/menu/4"), so they stay valid exactly as long as
// what they name. Each call to an application counts once for it and costs it its latency in
// virtual time; a hung application costs the messaging time-out and answers nothing.
class AccessibilityServer : public host::ax::Backend {
 public:
  explicit AccessibilityServer(Desktop& desktop) : desktop_(desktop) {}

  // Calls per process since the last time they were taken.
  std::map<std::int32_t, int> takeCallCounts();
  // Menu items pressed, as "BUNDLEID: Menu > Item", since the last time they were taken.
  std::vector<std::string> takeMenuPresses();

  host::ax::Element element(std::int32_t pid, std::string key) const;
  // The window-server number of the window an element is or lies in (_AXUIElementGetWindow).
  host::ax::Error windowNumberOf(const host::ax::Element& element, std::uint32_t& number) const;

  // The folders Finder's views show, kept until they change.
  FolderListings& folderListings() const { return listings_; }

  // host::ax::Backend
  bool isProcessTrusted(bool prompt) override;
  host::ax::Element systemWideElement() override;
  host::ax::Element applicationElement(std::int32_t processIdentifier) override;
  host::ax::Result<host::ax::Value> copyAttributeValue(const host::ax::Element& element,
                                                       std::string_view attribute) override;
  host::ax::Error setAttributeValue(const host::ax::Element& element, std::string_view attribute,
                                    const host::ax::Value& value) override;
  host::ax::Result<bool> isAttributeSettable(const host::ax::Element& element, std::string_view attribute) override;
  host::ax::Result<host::ax::Value> copyParameterizedAttributeValue(const host::ax::Element& element,
                                                                    std::string_view attribute,
                                                                    const host::ax::Value& parameter) override;
  host::ax::Result<std::vector<std::string>> copyActionNames(const host::ax::Element& element) override;
  host::ax::Error performAction(const host::ax::Element& element, std::string_view action) override;
  host::ax::Result<host::ax::Element> copyElementAtPosition(const host::ax::Element& element, float x,
                                                            float y) override;
  host::ax::Error setMessagingTimeout(const host::ax::Element& element, float seconds) override;
  host::ax::Result<std::int32_t> getPid(const host::ax::Element& element) override;

 private:
  struct Node;
  using Attributes = std::map<std::string, host::ax::Value, std::less<>>;

  // What an element names, or nothing once it is gone.
  struct Target {
    enum class Type {
      systemWide,
      application,
      window,
      generated,
      menuBar,
      menuBarItem,
      menu,
      menuItem,
      dockList,
      dockItem,
      extrasBar,
      extra,
      programWindow,
      programView,
      popUpMenu,
      popUpItem
    };
    Type type = Type::application;
    AppModel* app = nullptr;
    WindowModel* window = nullptr;
    const MenuItemModel* item = nullptr;  // the item a menu bar item, menu or menu item stands for
    std::vector<std::string> titlePath;   // menu titles from the bar down
    int index = 0;
    int programWindowNumber = 0;
    // A view of one of the program's windows: its path of element children from the window.
    std::vector<int> viewPath;
    // A generated view element: the tree it was found in and the children made on the way to it
    // (kept alive here), and the node itself.
    std::shared_ptr<GenNode> tree;
    std::vector<std::shared_ptr<const GenNode>> made;
    const GenNode* node = nullptr;
    std::string windowKey;                  // the window it lies in, if any
    std::shared_ptr<host::ui::Menu> popUp;  // the program's open pop-up menu
  };

  std::optional<Target> resolve(std::int32_t pid, const std::string& key) const;
  // The element's attributes; those that cost more than a glance only when they are `wanted`.
  Attributes attributes(std::int32_t pid, const std::string& key, const Target& target, std::string_view wanted) const;
  std::vector<std::string> actions(const Target& target) const;
  bool settable(const Target& target, std::string_view attribute) const;
  // The element under a point, searching the whole stack or one application's part of it.
  // The generated tree a key starts in ("w:N" children, or the Finder desktop), for an application.
  bool isFrontWindow(const AppModel& app, const WindowModel& window) const;
  std::shared_ptr<GenNode> generatedRoot(const AppModel& app, const std::string& first) const;
  GenNode windowButtonNode(std::int32_t pid, const WindowModel& window, WindowButton button) const;
  // The window server's number of the program's open pop-up menu, if one is open.
  std::optional<int> popUpWindowNumber() const;
  // Mission Control's tree while it is open: a group per display with its spaces and add button.
  GenNode missionControlTree(const AppModel& app) const;
  std::optional<host::ax::Element> hitTest(host::gfx::Point point, std::optional<std::int32_t> onlyPid) const;
  // Charges and counts a call to an application; an error when it cannot answer.
  host::ax::Error begin(std::int32_t pid, const std::string& key);
  float timeoutFor(std::int32_t pid, const std::string& key) const;

  Desktop& desktop_;
  std::map<std::int32_t, int> calls_;
  std::vector<std::string> menuPresses_;
  float defaultTimeout_ = 6.0f;
  std::map<std::pair<std::int32_t, std::string>, float> timeouts_;
  // Views are built afresh at every call, over listings kept until their folders change.
  mutable FolderListings listings_;
};

}  // namespace sim

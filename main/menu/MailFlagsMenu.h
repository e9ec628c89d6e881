#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/ax/Element.h"
#include "host/core/UUID.h"
#include "main/menu/OpenMenu.h"

namespace host::ui {
class Menu;
}

namespace velmora {

class MailFlagColourView;

// The flag colours offered over Mail and Outlook, in the order the row shows them.
const std::vector<std::string>& mailFlagColourTitles();

// Whether an accessibility menu item shows a mark: a mark character that is not only white space,
// else an "AXValue" of true.
bool isAXMenuItemChecked(const host::ax::Element& element);

// Mail's and Outlook's Flags row of the open menu: the application's flag colours as one row or
// column, and their presses. It keeps the menu's flag views, which show a pressed colour, the release
// work of an Adjust press on one, and the menu the row was built in before the builder took it out.
// Main thread only; deferred work holds it weakly.
class MailFlagsRow final : public std::enable_shared_from_this<MailFlagsRow> {
 public:
  explicit MailFlagsRow(MenuRowContext& context) : context_(context) {}
  MailFlagsRow(const MailFlagsRow&) = delete;
  MailFlagsRow& operator=(const MailFlagsRow&) = delete;

  // The Flags item, its colours as one row or column, added to a menu; answers whether it was.
  bool addMailFlagsItem(const std::vector<host::ax::Element>& menuBarItems,
                        const std::shared_ptr<host::ui::Menu>& menu);
  // The press of a chosen colour on a later turn, which then shows the new flag in the views of the
  // menu it was chosen in (nothing when the row is gone or another menu was built since).
  void scheduleMailFlagCommand(const host::ax::Element& element, const std::string& title);
  static void pressMailFlagCommand(const host::ax::Element& element, const std::weak_ptr<MailFlagsRow>& row,
                                   const host::core::UUID& generation, const std::string& title);

  // The flag views of the menu being built or shown.
  std::vector<std::shared_ptr<MailFlagColourView>>& views() { return views_; }
  // What the release of an Adjust press on a flag view runs, handed over once.
  void setPendingRelease(std::function<void()> release) { pendingRelease_ = std::move(release); }
  std::function<void()> takePendingRelease();
  // The menu the Flags item was added to before its row was taken out into the open menu; kept until
  // the next such menu.
  const std::shared_ptr<host::ui::Menu>& inlinedFrom() const { return inlinedFrom_; }
  void keepInlinedFrom(std::shared_ptr<host::ui::Menu> menu) { inlinedFrom_ = std::move(menu); }
  // Forgets the views and the pending release of the last menu build.
  void reset();

 private:
  MenuRowContext& context_;
  std::vector<std::shared_ptr<MailFlagColourView>> views_;
  std::function<void()> pendingRelease_;
  std::shared_ptr<host::ui::Menu> inlinedFrom_;
};

}  // namespace velmora

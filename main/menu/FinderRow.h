#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/ax/Element.h"
#include "host/fs/URL.h"
#include "main/menu/OpenMenu.h"

namespace host::ui {
class Menu;
class View;
}  // namespace host::ui

namespace velmora {

class QuickActions;

// The Finder context row of the open menu for the selected items (Open, Open With and the buttons
// their case offers), with its Open With and Info levels, each built once per menu, and the selection
// the menu was built for. Main thread only; deferred work holds it weakly.
class FinderRow final : public std::enable_shared_from_this<FinderRow> {
 public:
  // After a Move to Trash that left the menu open, the quick buttons are read again.
  FinderRow(MenuRowContext& context, QuickActions& quickActions);
  FinderRow(const FinderRow&) = delete;
  FinderRow& operator=(const FinderRow&) = delete;

  const MenuRowContext& context() const { return context_; }

  // A new menu is being built for these selected items: the Info level of the last one is dropped.
  void startMenu(std::vector<host::fs::URL> urls);
  // The selected items of the menu being built or shown; none once the row was taken out.
  const std::vector<host::fs::URL>& infoURLs() const { return infoURLs_; }
  // The Info level built for the open menu; none before it was asked for.
  const std::shared_ptr<host::ui::Menu>& infoMenu() const { return infoMenu_; }

  // The row, appended with a separator; nothing for no items. Taken out of the open menu again after
  // a Move to Trash that left the menu open, which then shows its root level.
  void addFinderContextRow(const std::vector<host::ax::Element>& menuBarItems,
                           const std::shared_ptr<host::ui::Menu>& menu, const std::vector<host::fs::URL>& urls,
                           std::int32_t finderPid);
  void removeFinderContextRow();
  // The row's Open: closes the menu, then opens every item a moment later (folders in new Finder
  // windows). The "Open With" level of the applications for the first item, shown beside the row.
  void openItems(const std::vector<host::fs::URL>& urls);
  void showOpenWithMenu(const std::vector<host::fs::URL>& urls, const std::shared_ptr<host::ui::View>& hostView);
  // The "Info" level: the compact facts of the selection (or of an external volume), a folder's size
  // filled in when it is known, and "More Info…", which presses Finder's Get Info.
  void showInfoMenu(const std::vector<host::fs::URL>& urls, const host::ax::Element& getInfo,
                    const std::shared_ptr<host::ui::View>& hostView);

  // Set while an Adjust press in the menu sends the Move to Trash button its action, so the Trash
  // keeps the menu open.
  bool invokingTrashByAdjust() const { return invokingTrashByAdjust_; }
  void setInvokingTrashByAdjust(bool invoking) { invokingTrashByAdjust_ = invoking; }

 private:
  // Shows the Open With or the Info level beside a control of the row: as the panel menu's next
  // level, or in a pop-up as a pop-up at the control's top-right corner that takes the place of the
  // row's other level, as the panel menu's next level does.
  void showFinderRowChildMenu(const std::shared_ptr<host::ui::Menu>& menu,
                              const std::shared_ptr<host::ui::View>& hostView);

  MenuRowContext& context_;
  QuickActions& quickActions_;
  std::shared_ptr<host::ui::Menu> openWithMenu_;
  std::shared_ptr<host::ui::Menu> infoMenu_;
  std::vector<host::fs::URL> infoURLs_;
  bool invokingTrashByAdjust_ = false;
};

}  // namespace velmora

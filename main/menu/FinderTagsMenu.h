#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/fs/URL.h"
#include "host/gfx/Color.h"
#include "main/finder/FinderTagStore.h"
#include "main/menu/OpenMenu.h"

namespace host::fs {
class FileWatcher;
}
namespace host::ui {
class Menu;
class MenuItem;
}  // namespace host::ui

namespace velmora {

// The Finder tag colours in the order the menu shows them, red first and grey last.
struct FinderTagMenuEntry {
  std::string name;
  int label = 0;
  host::gfx::Color colour;
};
const std::vector<FinderTagMenuEntry>& finderTagMenuEntries();

// The glyph of a colour's circle in the row, by its name in any case; a plain dot for other names.
std::string tagCircleString(const std::string& colourName);

// Finder's Tags row of the open menu for the selected item: its colours as one row or column, with a
// hidden "Tag …" command per colour. It keeps where it reads and writes tags, the watcher that keeps
// the circles in step with changes made elsewhere while the menu is open, and the menu the row was
// built in before the builder took it out. Main thread only; deferred work holds it weakly.
class CustomisedFolders;

class FinderTagsRow final : public std::enable_shared_from_this<FinderTagsRow> {
 public:
  // Pins go to the customised section.
  FinderTagsRow(MenuRowContext& context, CustomisedFolders& customised);
  FinderTagsRow(const FinderTagsRow&) = delete;
  FinderTagsRow& operator=(const FinderTagsRow&) = delete;

  // The Tags item for the item at `url`, appended to the menu (answers whether it was) and watched
  // until the next build. Toggling a colour closes the menu first unless it came from an Adjust
  // press; a failure is logged with a beep, and an open menu's tag views then show the item's tags as
  // read again.
  bool buildTagsSubmenu(const std::shared_ptr<host::ui::Menu>& menu, const std::optional<host::fs::URL>& url);
  // An Option-press on a colour pins its "Tag …" command, found in the Tags item when it stands in
  // the open menu, else at the top level where the builder put it.
  void pinTagCommand(int label, const std::weak_ptr<host::ui::MenuItem>& tagsItem);
  // Shows the tags in every tag view of the menu and its submenus.
  void refreshTagViews(const std::shared_ptr<host::ui::Menu>& menu, const FinderTagState& state);
  // Stops the watcher of the last built row.
  void stopWatching();
  bool isWatching() const { return watcher_ != nullptr; }

  // Where the tags are read and written.
  FinderTagPlatform& tagPlatform() { return platform_; }
  // Set while an Adjust press in the menu sends one of its own items (a pinned "Tag …" command among
  // them) its action, so a tag command keeps the menu open.
  bool performingCustomisedAdjust() const { return performingCustomisedAdjust_; }
  void setPerformingCustomisedAdjust(bool performing) { performingCustomisedAdjust_ = performing; }
  // The menu the Tags item was added to before its row was taken out into the open menu; kept until
  // the next such menu.
  void keepInlinedFrom(std::shared_ptr<host::ui::Menu> menu) { inlinedFrom_ = std::move(menu); }

 private:
  void toggleFinderTag(int label, const host::fs::URL& url, bool adjust);
  void watchFinderTags(const host::fs::URL& url);

  MenuRowContext& context_;
  CustomisedFolders& customised_;
  FinderTagPlatform platform_ = FinderTagPlatform::platform();
  std::shared_ptr<host::fs::FileWatcher> watcher_;
  bool performingCustomisedAdjust_ = false;
  std::shared_ptr<host::ui::Menu> inlinedFrom_;
};

}  // namespace velmora

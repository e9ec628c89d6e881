#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "host/fs/URL.h"
#include "host/gfx/Image.h"
#include "host/ui/ImageView.h"
#include "host/ui/View.h"

namespace velmora {

// The stacked icons of the selected items inside the Finder row's Open area: files first, then
// folders, at most ten, the first on top. Only the first three icons are loaded when it is made; the
// others follow one per turn of the main queue, and only while they are visible. Its clicks go to
// the Open area. Made by `make`. Main thread only.
class FinderContextFileIconPileView : public host::ui::View {
 public:
  // An item's icon; none leaves its entry empty.
  using IconLoader = std::function<std::shared_ptr<host::gfx::Image>(const host::fs::URL& url)>;

  static constexpr std::size_t maximumEntries = 10;

  // The pile of these items, 40 × 32 points, with its first icons loaded.
  static std::shared_ptr<FinderContextFileIconPileView> make(const std::vector<host::fs::URL>& urls,
                                                             IconLoader iconLoader);
  FinderContextFileIconPileView(const std::vector<host::fs::URL>& urls, IconLoader iconLoader);

  std::vector<host::fs::URL> iconURLs;
  std::vector<bool> iconIsFolders;
  std::vector<std::shared_ptr<host::ui::ImageView>> imageViews;
  std::vector<double> iconSizes;
  bool deferredLoadScheduled = false;
  const IconLoader loadIcon;

  // Places the icons for the current width and queues the next missing visible icon's load.
  void layoutIcons();
  void scheduleDeferredIconLoad();

  void frameSizeDidChange() override;
  std::shared_ptr<host::ui::View> hitTest(host::gfx::Point pointInSuperview) override;

 private:
  void loadDeferredIcon(std::size_t index);
  // Entries whose load ran and found no icon are not asked again.
  std::vector<bool> loadAttempted_;
};

// Whether an item shows as a folder in the pile: a folder (by its trailing slash or its values) that
// is neither a package nor named ".app".
bool showsAsFolderInPile(const host::fs::URL& url);

}  // namespace velmora

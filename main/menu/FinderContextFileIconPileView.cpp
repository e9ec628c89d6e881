/*
 * Picks up to ten of the given items, files before folders, and shows their icons as an
 * overlapping pile fitted to its width. The constructor chooses the entries and fills parallel
 * vectors that share one index; `make` then adds the views and lays them out. Layout decides which
 * entries are visible, and that drives the loading: it queues one load on the main queue, and a
 * finished load looks for the next.
 */
#include "main/menu/FinderContextFileIconPileView.h"

#include <algorithm>
#include <cmath>

#include "host/core/DispatchQueue.h"
#include "host/fs/FileSystem.h"

namespace velmora {

namespace {
// The first entries load with the pile; the rest wait for their turn.
constexpr std::size_t kIconsLoadedAtOnce = 3;

std::string lowercasedASCII(std::string text) {
  for (auto& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}
}  // namespace

bool showsAsFolderInPile(const host::fs::URL& given) {
  const auto url = given.filePathURL();
  const auto values = host::fs::itemValues(url);
  // Without readable values the trailing slash alone decides and nothing counts as a package; the
  // extension check still makes `Foo.APP/` a file.
  const bool isDirectory = url.hasDirectoryPath() || (values.ok() && values->isDirectory);
  const bool isPackage = values.ok() && values->isPackage;
  return isDirectory && !isPackage && lowercasedASCII(url.pathExtension()) != "app";
}

FinderContextFileIconPileView::FinderContextFileIconPileView(const std::vector<host::fs::URL>& urls,
                                                             IconLoader iconLoader)
    : View({{0, 0}, {40, 32}}), loadIcon(std::move(iconLoader)) {
  std::vector<host::fs::URL> files, folders;
  for (const auto& given : urls) {
    const auto url = given.filePathURL();
    if (showsAsFolderInPile(url)) {
      if (folders.size() < maximumEntries) folders.push_back(url);
    } else {
      files.push_back(url);
      // Ten files fill the pile, so the remaining items need no look at their values. 8 files and
      // 5 folders give the 8 files and the first 2 folders.
      if (files.size() == maximumEntries) break;
    }
  }
  for (const auto* list : {&files, &folders})
    for (const auto& url : *list) {
      if (iconURLs.size() == maximumEntries) break;
      iconURLs.push_back(url);
      iconIsFolders.push_back(list == &folders);
    }
  for (std::size_t i = 0; i < iconURLs.size(); ++i) {
    auto view = std::make_shared<host::ui::ImageView>();
    view->imageScaling = host::ui::ImageScaling::proportionallyUpOrDown;
    view->isEditable = false;
    iconSizes.push_back(iconIsFolders[i] ? 20 : 24);
    if (i < kIconsLoadedAtOnce && loadIcon) view->image = loadIcon(iconURLs[i]);
    imageViews.push_back(view);
  }
  loadAttempted_.assign(imageViews.size(), false);
}

std::shared_ptr<FinderContextFileIconPileView> FinderContextFileIconPileView::make(
    const std::vector<host::fs::URL>& urls, IconLoader iconLoader) {
  auto pile = std::make_shared<FinderContextFileIconPileView>(urls, std::move(iconLoader));
  // The first entry is added last, so it lies on top.
  for (auto it = pile->imageViews.rbegin(); it != pile->imageViews.rend(); ++it) pile->addSubview(*it);
  // This may queue a load, which calls shared_from_this(); that needs a shared owner, so it cannot
  // be done in the constructor.
  pile->layoutIcons();
  return pile;
}

void FinderContextFileIconPileView::layoutIcons() {
  // Taking off 24, the side of a file icon, keeps the last icon inside the width. At width 40, w
  // is 16: ten entries give visible = 6, step = 16 / 5 = 3.2 and rise = 4 / 5 = 0.8. A width below
  // 24 makes visible 0 and hides the icons.
  const double w = std::max(bounds().width(), 0.0) - 24;
  const auto count = static_cast<double>(imageViews.size());
  const double visible = std::min(count, std::max(0.0, std::floor(w / 3) + 1));
  const double step = visible < 2 ? 0 : std::clamp(w / (visible - 1), 3.0, 6.0);
  const double rise = visible >= 4 ? std::min(4 / (visible - 1), 2.0) : 2;
  for (std::size_t i = 0; i < imageViews.size(); ++i) {
    const auto& view = imageViews[i];
    const double index = static_cast<double>(i);
    if (index >= visible) {
      view->setHidden(true);
      continue;
    }
    const double side = iconSizes[i];
    view->setHidden(false);
    view->setFrame({{step * index, rise * index + (32 - side) / 2 - 2}, {side, side}});
  }
  scheduleDeferredIconLoad();
}

void FinderContextFileIconPileView::scheduleDeferredIconLoad() {
  if (deferredLoadScheduled) return;
  for (std::size_t i = kIconsLoadedAtOnce; i < imageViews.size(); ++i) {
    if (imageViews[i]->isHidden() || imageViews[i]->image || loadAttempted_[i]) continue;
    deferredLoadScheduled = true;
    std::weak_ptr<FinderContextFileIconPileView> weakSelf =
        std::static_pointer_cast<FinderContextFileIconPileView>(shared_from_this());
    host::core::DispatchQueue::main().async([weakSelf, i] {
      if (auto self = weakSelf.lock()) self->loadDeferredIcon(i);
    });
    return;
  }
}

void FinderContextFileIconPileView::loadDeferredIcon(std::size_t index) {
  // Cleared first, or the call at the end would return at once and the chain would stop. An entry
  // hidden since it was queued is not marked as tried, so a later layout that shows it can queue
  // it again.
  deferredLoadScheduled = false;
  if (index < imageViews.size() && !imageViews[index]->isHidden() && loadIcon) {
    loadAttempted_[index] = true;
    imageViews[index]->image = loadIcon(iconURLs[index]);
  }
  scheduleDeferredIconLoad();
}

void FinderContextFileIconPileView::frameSizeDidChange() { layoutIcons(); }

std::shared_ptr<host::ui::View> FinderContextFileIconPileView::hitTest(host::gfx::Point) { return nullptr; }

}  // namespace velmora

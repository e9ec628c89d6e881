// The Finder row's Info level: the compact facts of the selection or of an external volume, with the
// size of a single folder filled in from a walk on a worker.
#include <set>

#include "host/ax/Accessibility.h"
#include "host/core/DispatchQueue.h"
#include "host/fs/FileSystem.h"
#include "host/fs/ResourceValues.h"
#include "host/fs/Volumes.h"
#include "host/ui/Menu.h"
#include "host/ui/PopUpMenu.h"
#include "host/ui/Window.h"
#include "main/disks/VLMTimeMachineVolumes.h"
#include "main/disks/VolumePath.h"
#include "main/finder/FinderContextRules.h"
#include "main/finder/FinderInfoFields.h"
#include "main/finder/FolderSize.h"
#include "main/menu/ClosureMenuActionTarget.h"
#include "main/menu/FinderRow.h"
#include "main/menu/MenuFinderCompactInfoView.h"
#include "main/menu/PersistentMenu.h"

namespace velmora {

using host::fs::URL;

namespace {

constexpr double kInfoRowHeight = 18;
const char* const kDiskInformation = "Disk Information";

// If the volume's values can't be read, an empty set stands in for them, so the name and the disk
// image test still give the view something to show.
std::vector<FinderInfoField> volumeFields(const URL& url) {
  const auto values = host::fs::volumeResourceValues(url).value_or(host::fs::VolumeResourceValues{});
  FinderVolumeFacts facts;
  facts.displayName = host::fs::displayName(URL::fileURL(url.path()));
  // The lookup uses the normalised path, not the URL as it was given.
  facts.isDiskImage = mountedDiskImagePaths().contains(normalisedVolumePath(url));
  facts.isRemovable = values.isRemovable;
  facts.format = values.localizedFormatDescription;
  facts.totalCapacity = values.totalCapacity;
  facts.availableCapacity = values.availableCapacity;
  facts.isReadOnly = values.isReadOnly;
  return finderVolumeInfoFields(facts);
}

// `urls` must not be empty, because the first item is read without a check. `values` describes
// that first item alone and may be null; the other items add only their count and their parent
// folders.
std::vector<FinderInfoField> itemFields(const std::vector<URL>& urls, const host::fs::ResourceValues* values,
                                        bool isDirectory) {
  const auto& first = urls.front();
  FinderItemFacts facts;
  facts.displayName = host::fs::displayName(URL::fileURL(first.path()));
  facts.isDirectory = isDirectory;
  if (values) {
    facts.typeDescription = values->localizedTypeDescription;
    // The total size wins over the plain file size: with a total of 8192 and a file size of 5000
    // the view gets 8192, and with no total it gets 5000.
    facts.size = values->totalFileSize ? values->totalFileSize : values->fileSize;
    facts.created = values->creationDate;
    facts.modified = values->contentModificationDate;
  }
  // Second source for the size, when the resource values were null or had none. If this read fails
  // too, the size stays empty.
  if (!facts.size) {
    auto attributes = host::fs::attributesOfItem(first);
    if (attributes.ok() && attributes->size) facts.size = static_cast<std::int64_t>(*attributes->size);
  }
  std::set<std::string> parents;
  // The set folds equal parents into one. /A/x and /A/y leave one parent, so the location is "A";
  // /A/x and /B/y leave two, and no location is given.
  for (const auto& url : urls) parents.insert(url.deletingLastPathComponent().standardized().path());
  std::optional<std::string> location;
  if (parents.size() == 1) location = first.deletingLastPathComponent().lastPathComponent();
  return finderItemInfoFields(urls.size(), facts, location);
}

}  // namespace

// Builds the level on the first call and keeps it in `infoMenu_`; a later call shows the kept one
// and ignores its own `urls` and `getInfo`. The kept menu therefore has to be dropped before the
// row serves another selection.
void FinderRow::showInfoMenu(const std::vector<URL>& urls, const host::ax::Element& getInfo,
                             const std::shared_ptr<host::ui::View>& hostView) {
  if (!hostView || urls.empty()) return;
  const auto window = hostView->window();
  if (!window || !window->isVisible()) return;

  if (!infoMenu_) {
    auto menu = host::ui::Menu::make("Info");
    // With automatic enabling off, the enabled flag set on each item by hand is what counts.
    menu->autoenablesItems = false;
    // Exactly one external volume gets the volume facts. Two volumes selected together go through
    // the item branch.
    const bool volumeLayout = urls.size() == 1 && isExternalVolumeURL(urls.front());
    const auto first = urls.front().filePathURL();
    auto values = host::fs::resourceValues(first);
    // When the values can't be read, the form of the URL decides whether this is a folder.
    const bool isDirectory = (values.ok() && values->isDirectory) || first.hasDirectoryPath();

    std::vector<FinderInfoField> fields;
    std::optional<std::string> heading;
    if (volumeLayout) {
      fields = volumeFields(first);
      heading = kDiskInformation;
    } else {
      std::vector<URL> plain;
      for (const auto& url : urls) plain.push_back(url.filePathURL());
      fields = itemFields(plain, values.ok() ? &*values : nullptr, isDirectory);
    }
    // Measured before the next statement moves `fields` into the view, which leaves the local
    // vector without usable contents.
    const auto size = finderInfoViewSize(fields, heading);
    auto view = std::make_shared<MenuFinderCompactInfoView>(host::gfx::Rect{{0, 0}, size}, std::move(fields), heading,
                                                            kInfoRowHeight);
    auto viewItem = host::ui::MenuItem::make("");
    viewItem->view = view;
    menu->addItem(viewItem);
    menu->addItem(host::ui::MenuItem::separatorItem());
    // The closure has its own copy of the Get Info element, since it runs after this call has
    // returned. The result of the press is dropped.
    auto target = ClosureMenuActionTarget::make([getInfo] { (void)host::ax::performAction(getInfo, "AXPress"); });
    context_.menu.targets().keep(target);
    auto more = host::ui::MenuItem::make("More Info\u2026", "invoke:", "");
    more->target = target;
    more->enabled = true;
    menu->addItem(more);
    infoMenu_ = menu;

    // Only a single folder is walked for its size. A volume has its capacity facts already, and a
    // larger selection shows no folder total.
    if (urls.size() == 1 && isDirectory && !volumeLayout) {
      // Weak references, so a long walk doesn't keep the row, the menu or the view alive.
      std::weak_ptr<FinderRow> weakSelf = weak_from_this();
      std::weak_ptr<host::ui::Menu> weakMenu = menu;
      std::weak_ptr<MenuFinderCompactInfoView> weakView = view;
      host::core::DispatchQueue::global(host::core::QualityOfService::Utility)
          .async([first, weakSelf, weakMenu, weakView] {
            auto text = folderSizeText(first);
            host::core::DispatchQueue::main().async([text = std::move(text), weakSelf, weakMenu, weakView] {
              auto self = weakSelf.lock();
              auto shownMenu = weakMenu.lock();
              auto shownView = weakView.lock();
              // A walk can end after its menu was closed or replaced. Its text is used only if the
              // row still holds the very menu the walk was started for.
              if (!self || !shownMenu || !shownView || self->infoMenu_ != shownMenu) return;
              // Only the first field labelled "Size" takes the text, so the label must match the
              // one the field builder writes; without a match the facts stay as they were.
              for (auto& field : shownView->fields)
                if (field.first == "Size") {
                  field.second = text;
                  break;
                }
              shownView->setNeedsDisplay(true);
            });
          });
    }
  }

  showFinderRowChildMenu(infoMenu_, hostView);
}

}  // namespace velmora

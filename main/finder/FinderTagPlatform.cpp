// The tag store's platform: items opened for their attributes, the ubiquitous-item and tag-names
// resource values and file coordination, all from host/fs.
#include "host/fs/AttributeHandle.h"
#include "host/fs/FileCoordinator.h"
#include "host/fs/UbiquitousItems.h"
#include "main/finder/FinderTagStore.h"

namespace velmora {
namespace {

// Adapts an open host handle to the interface the tag store works with. It owns the handle, so the
// handle lives exactly as long as this object.
class HandleAttributes : public FinderTagAttributes {
 public:
  explicit HandleAttributes(host::fs::AttributeHandle handle) : handle_(std::move(handle)) {}
  host::fs::Result<std::size_t> attributeSize(const std::string& name) override { return handle_.attributeSize(name); }
  host::fs::Result<std::string> readAttribute(const std::string& name, std::size_t capacity) override {
    return handle_.readAttribute(name, capacity);
  }
  host::fs::Status writeAttribute(const std::string& name, std::string_view bytes) override {
    return handle_.writeAttribute(name, bytes);
  }
  host::fs::Status removeAttribute(const std::string& name) override { return handle_.removeAttribute(name); }

 private:
  host::fs::AttributeHandle handle_;
};

// Turns the sense round: a Status is true on success, whereas the optional returned here is empty
// on success and so tests false.
std::optional<FinderTagError> errorOf(const host::fs::Status& status) {
  if (status) return std::nullopt;
  return FinderTagError(status.error());
}

}  // namespace

FinderTagPlatform FinderTagPlatform::platform() {
  FinderTagPlatform platform;
  platform.openForAttributes = [](const host::fs::URL& url) -> host::fs::Result<std::unique_ptr<FinderTagAttributes>> {
    auto handle = host::fs::AttributeHandle::open(url);
    if (!handle) return handle.error();
    return std::unique_ptr<FinderTagAttributes>(std::make_unique<HandleAttributes>(std::move(*handle)));
  };
  // A failed lookup becomes an empty optional, distinct from a plain false; isInICloudDrive takes
  // both as not ubiquitous.
  platform.isUbiquitousItem = [](const host::fs::URL& url) { return host::fs::isUbiquitousItem(url).optional(); };
  // The error returned tells of the coordination alone. The accessor returns void, so a failure
  // inside it has to travel through something it captures, as toggleTagInICloudItem does with its
  // outcome.
  platform.coordinateMetadataWrite = [](const host::fs::URL& url,
                                        const std::function<void(const host::fs::URL&)>& accessor) {
    host::fs::FileCoordinator coordinator;
    return errorOf(
        coordinator.coordinateWriting(url, host::fs::FileCoordinator::contentIndependentMetadataOnly, accessor));
  };
  // Hands over bare names without label numbers, which is why applyFinderTags strips each entry to
  // its name first.
  platform.setTagNames = [](const host::fs::URL& url, const std::vector<std::string>& names) {
    return errorOf(host::fs::setTagNames(url, names));
  };
  return platform;
}

}  // namespace velmora

#include "main/finder/FolderSize.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include "host/coding/ByteCount.h"
#include "host/fs/DirectoryEnumerator.h"

namespace velmora {

bool FolderSizeTally::add(const FolderSizeEntry& entry) {
  if (reachedLimit_) return false;
  if (!entry.isRegularFile) return true;
  if (!entry.identified || seen_.insert({entry.device, entry.inode}).second) {
    const auto size = entry.totalFileSize ? entry.totalFileSize : entry.fileSize;
    if (size && *size > 0) bytes_ += *size;
  }
  ++files_;
  if (fileLimit_ && files_ >= *fileLimit_) {
    reachedLimit_ = true;
    return false;
  }
  return true;
}

void FolderSizeTally::stopAtLimit() { reachedLimit_ = true; }

std::string FolderSizeTally::text() const {
  if (reachedLimit_) return "Large folder (see More Info\u2026)";
  return host::coding::stringFromByteCount(bytes_);
}

FolderSizeResult measureFolder(const host::fs::URL& folder, std::optional<std::int64_t> fileLimit) {
  using host::fs::ResourceKeys;
  FolderSizeTally tally(fileLimit);
  // Folders nest as deep as they like, but each level is an item on the way: a folder as many levels
  // down as the limit counts files stops the walk as that many files do, so the view never shows the
  // size of part of a folder as if it were the whole.
  std::optional<int> depthLimit;
  if (fileLimit) depthLimit = static_cast<int>(std::clamp<std::int64_t>(*fileLimit, 1, INT_MAX));
  auto enumerator = host::fs::DirectoryEnumerator::make(
      folder,
      ResourceKeys::isRegularFile | ResourceKeys::totalFileSize | ResourceKeys::fileSize |
          ResourceKeys::fileResourceIdentifier,
      host::fs::DirectoryEnumerator::Options::none,
      [&tally](const host::fs::URL&, const host::fs::Error& error) {
        if (error.code() != ELOOP) return true;
        tally.stopAtLimit();
        return false;
      },
      depthLimit);
  if (!enumerator) return {"Not available", 0, 0};
  while (auto item = enumerator->next()) {
    if (!item->values) continue;
    const auto& values = *item->values;
    FolderSizeEntry entry{values.isRegularFile, values.totalFileSize, values.fileSize, false, 0, 0};
    if (values.fileResourceIdentifier) {
      entry.identified = true;
      entry.device = values.fileResourceIdentifier->device;
      entry.inode = values.fileResourceIdentifier->inode;
    }
    if (!tally.add(entry)) break;
  }
  return {tally.text(), tally.files(), tally.bytes()};
}

std::string folderSizeText(const host::fs::URL& folder) { return measureFolder(folder).text; }

}  // namespace velmora

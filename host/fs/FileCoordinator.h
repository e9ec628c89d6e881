#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "host/fs/Error.h"
#include "host/fs/URL.h"

namespace host::fs {

// Coordinates reading and writing of items with other processes. Nothing else here writes the
// items the program coordinates, so the accessor runs at once. Main thread.
class FileCoordinator {
 public:
  // Writing options, as the platform's.
  enum WritingOption : unsigned {
    forDeleting = 1,
    forMoving = 2,
    forMerging = 4,
    forReplacing = 8,
    contentIndependentMetadataOnly = 16,
  };

  // Coordinates a write of the item: runs the accessor at once, on the calling thread, with the same
  // URL, and answers success. When coordination fails (only while a test makes it fail) the accessor
  // does not run and the error comes back.
  Status coordinateWriting(const URL& url, unsigned options, const std::function<void(const URL&)>& accessor);
};

// Tests only: while alive, every coordination in the current process fails with this error without
// running its accessor; restores what was in place before. Main thread.
class ScopedCoordinationFailure {
 public:
  explicit ScopedCoordinationFailure(Error error);
  ~ScopedCoordinationFailure();
  ScopedCoordinationFailure(const ScopedCoordinationFailure&) = delete;
  ScopedCoordinationFailure& operator=(const ScopedCoordinationFailure&) = delete;

 private:
  std::optional<Error> previous_;
};

}  // namespace host::fs

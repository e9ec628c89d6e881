/*
 * Runs a write's accessor inline, unless the current process's state holds a failure put there by
 * a ScopedCoordinationFailure.
 */
#include "host/fs/FileCoordinator.h"

#include "host/core/ProcessGlobals.h"

namespace host::fs {
namespace {

struct CoordinationState {
  std::optional<Error> failure;
};
std::optional<Error>& failure() { return core::ProcessGlobals::state<CoordinationState>().failure; }

}  // namespace

Status FileCoordinator::coordinateWriting(const URL& url, unsigned options,
                                          const std::function<void(const URL&)>& accessor) {
  (void)options;  // every kind of write is coordinated alike: nobody else writes here
  if (auto failed = failure()) return *failed;
  if (accessor) accessor(url);
  return {};
}

// Keeps the failure already in place, so nested scopes unwind to the outer one's error, provided
// they end in reverse order.
ScopedCoordinationFailure::ScopedCoordinationFailure(Error error) : previous_(std::exchange(failure(), error)) {}

ScopedCoordinationFailure::~ScopedCoordinationFailure() { failure() = previous_; }

}  // namespace host::fs

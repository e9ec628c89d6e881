#pragma once

#include <memory>
#include <utility>

#include "host/core/DispatchQueue.h"

namespace velmora {

// Runs `step(owner)` on the main queue after `delay` seconds, unless the owner (held weakly meanwhile,
// so it must be owned by a shared pointer) is gone by then.
template <typename Owner, typename Step>
void afterDelay(Owner& owner, double delay, Step step) {
  host::core::DispatchQueue::main().asyncAfter(
      delay, [weakOwner = std::weak_ptr<Owner>(owner.weak_from_this()), step = std::move(step)]() mutable {
        if (auto self = weakOwner.lock()) step(*self);
      });
}

}  // namespace velmora

#include "main/menu/MenuSession.h"

#include "host/core/DispatchQueue.h"
#include "host/fs/FileWatcher.h"

namespace velmora {

MenuSession::MenuSession(const PointerMenuSettings& ownerSettings, const std::function<bool()>& gate)
    : settings(ownerSettings), mayUseFeatures(gate) {}

MenuSession::~MenuSession() {
  if (finderTagWatcher) finderTagWatcher->cancel();
}

void afterDelay(MenuSession& session, double delay, std::function<void(MenuSession&)> step) {
  std::weak_ptr<MenuSession> weakSelf = session.weak_from_this();
  host::core::DispatchQueue::main().asyncAfter(delay, [weakSelf, step = std::move(step)] {
    if (auto self = weakSelf.lock()) step(*self);
  });
}

}  // namespace velmora

#include "main/menu/MenuSession.h"

#include "host/fs/FileWatcher.h"

namespace velmora {

MenuSession::MenuSession(const PointerMenuSettings& ownerSettings, const std::function<bool()>& gate)
    : settings(ownerSettings), mayUseFeatures(gate) {}

MenuSession::~MenuSession() {
  if (finderTagWatcher) finderTagWatcher->cancel();
}

}  // namespace velmora

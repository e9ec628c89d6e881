#include "main/menu/ClosureMenuActionTarget.h"

namespace velmora {

void ClosureMenuActionTarget::invoke(const std::shared_ptr<host::ui::Object>&) {
  // The handler may dismiss the menu, which lets go of every kept target, this one included.
  auto self = weak_from_this().lock();
  if (handler) handler();
}

void ClosureMenuActionTarget::performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) {
  if (action == "invoke:") invoke(sender);
}

}  // namespace velmora

#include "main/menu/ButtonClosureActionTarget.h"

namespace velmora {

void ButtonClosureActionTarget::invoke(const std::shared_ptr<host::ui::Button>& sender) {
  // The handler may dismiss the menu, which lets go of every kept target, this one included.
  auto self = weak_from_this().lock();
  if (handler) handler(sender);
}

void ButtonClosureActionTarget::performAction(std::string_view action,
                                              const std::shared_ptr<host::ui::Object>& sender) {
  if (action != "invoke:") return;
  if (auto button = std::dynamic_pointer_cast<host::ui::Button>(sender)) invoke(button);
}

}  // namespace velmora

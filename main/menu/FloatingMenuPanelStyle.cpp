/*
 * Makes a panel see-through with a shadow and sets how it floats, replacing whatever values the
 * panel held for these properties.
 */
#include "main/menu/FloatingMenuPanelStyle.h"

namespace velmora {

void applyFloatingMenuPanelStyle(host::ui::Panel& panel) {
  panel.opaque = false;
  panel.backgroundColor = host::gfx::Color::clear();
  panel.hasShadow = true;
  panel.setFloatingPanel(true);
  panel.hidesOnDeactivate = false;
  panel.level = kFloatingMenuPanelLevel;
  panel.collectionBehavior = kFloatingMenuPanelCollectionBehavior;
}

}  // namespace velmora

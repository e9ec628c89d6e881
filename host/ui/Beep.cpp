/*
 * Passes beep requests to the installed backend; without one, nothing happens.
 */
#include "host/ui/Beep.h"

#include "host/core/ProcessGlobals.h"
#include "host/ui/Backend.h"

namespace host::ui {

void beep() {
  if (auto* ui = core::ProcessGlobals::backends().ui) ui->beep();
}

}  // namespace host::ui

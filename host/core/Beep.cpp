/*
 * Passes the beep to the ui backend; without one, nothing happens.
 */
#include "host/core/Beep.h"

#include "host/core/ProcessGlobals.h"
#include "host/ui/Backend.h"

namespace host::core {

void beep() {
  if (auto* ui = ProcessGlobals::backends().ui) ui->beep();
}

}  // namespace host::core

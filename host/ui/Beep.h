#pragma once

namespace host::ui {

// Plays the system's alert sound, as a refused or failed quiet action does. Main thread.
void beep();

}  // namespace host::ui

#pragma once

namespace host::ax {

// Whether this process may use the accessibility interface. With `prompt`, the system shows its
// permission request when it may not. Main thread. False when no desktop answers.
bool isProcessTrusted(bool prompt);

}  // namespace host::ax

/*
 * Holds one backend pointer and answers the trust question through it, with false while none is
 * set.
 */
#include "host/ax/Trust.h"

#include "host/ax/Backend.h"

namespace host::ax {
namespace {
// Not owned: `setBackend` only stores the pointer.
Backend* currentBackend = nullptr;
}

void setBackend(Backend* b) { currentBackend = b; }
Backend* backend() { return currentBackend; }

bool isProcessTrusted(bool prompt) { return currentBackend && currentBackend->isProcessTrusted(prompt); }

}  // namespace host::ax

#pragma once

namespace host::ax {

// What the desktop behind the host answers for the accessibility interface.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool isProcessTrusted(bool prompt) = 0;
};

void setBackend(Backend* backend);
Backend* backend();

}  // namespace host::ax

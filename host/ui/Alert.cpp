#include "host/ui/Alert.h"

#include "host/core/RunLoop.h"
#include "host/ui/Backend.h"

namespace host::ui {

int Alert::runModal() {
  int index = 0;
  if (auto b = backend()) index = b->answerAlert(*this);
  if (index < 0 || (buttons_.size() > 0 && static_cast<std::size_t>(index) >= buttons_.size())) index = 0;
  // Work due while the alert is up runs in the modal-panel mode before the answer comes back.
  auto& loop = core::RunLoop::main();
  bool settled = false;
  loop.run(core::RunLoopMode::ModalPanel, [&] {
    if (settled) return true;
    loop.settle();
    settled = true;
    return true;
  });
  return firstButtonReturn + index;
}

}  // namespace host::ui

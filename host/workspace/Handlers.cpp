/*
 * Forwards handler queries and open requests to the installed backend; without one, a query gives
 * an empty list and an open gives an error. The opening itself happens before `openURLs` returns,
 * and only its result is put off.
 */
#include "host/workspace/Handlers.h"

#include <memory>
#include <utility>

#include "host/core/DispatchQueue.h"
#include "host/core/ProcessGlobals.h"

namespace host::workspace {

HandlersBackend* handlersBackend() { return core::ProcessGlobals::backends().handlers; }

std::vector<fs::URL> urlsForApplicationsToOpenURL(const fs::URL& url) {
  auto* backend = handlersBackend();
  return backend ? backend->urlsForApplicationsToOpenURL(url) : std::vector<fs::URL>{};
}

void openURLs(const std::vector<fs::URL>& urls, const fs::URL& applicationURL, const OpenConfiguration&,
              std::function<void(std::optional<OpenError>)> completion) {
  auto* backend = handlersBackend();
  std::optional<OpenError> error =
      backend
          ? backend->openURLs(urls, applicationURL)
          : std::optional<OpenError>(OpenError("The application could not be opened because no workspace answers."));
  if (!completion) return;
  // Queued even though the result is already known, so the completion does not run inside the
  // caller's own call.
  core::DispatchQueue::main().async(
      [completion = std::move(completion), error = std::move(error)]() mutable { completion(std::move(error)); });
}

}  // namespace host::workspace

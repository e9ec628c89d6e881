#pragma once

#include <optional>
#include <string>
#include <utility>

#include "host/core/Error.h"
#include "host/system/Updater.h"

namespace velmora {

// Why a check of this kind may not run: nothing for the user-initiated kind, the one check Velmora
// allows; every other kind is refused.
std::optional<host::core::Error> manualUpdateCheckRefusal(host::system::UpdateCheck kind);

// The software-update framework's updater delegate: it names the feed and allows only the checks
// the user starts from the Velmora menu. Created only with a feed address. Main thread.
class ManualUpdatePolicy : public host::system::UpdaterDelegate {
 public:
  explicit ManualUpdatePolicy(std::string feed) : feedURL(std::move(feed)) {}

  std::optional<std::string> feedURLString(const host::system::Updater&) const override { return feedURL; }
  std::optional<host::core::Error> mayPerformUpdateCheck(host::system::UpdateCheck kind,
                                                         const host::system::Updater&) const override {
    return manualUpdateCheckRefusal(kind);
  }

  const std::string feedURL;
};

}  // namespace velmora

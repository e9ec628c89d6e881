#pragma once

#include <optional>
#include <string>
#include <utility>

#include "host/core/Error.h"
#include "host/defaults/Value.h"
#include "host/system/Updater.h"

namespace velmora {

// Why a check of this kind may not run: nothing for the user-initiated kind, the one check Velmora
// allows; every other kind is refused.
std::optional<host::core::Error> manualUpdateCheckRefusal(host::system::UpdateCheck kind);

// The feed the manual updater is set up with: the information list's feed entry when it is text
// naming an https address with a host and its public-key entry is non-empty text; nothing otherwise,
// and then the program has no updater.
std::optional<std::string> manualUpdateFeed(const std::optional<host::defaults::Value>& feed,
                                            const std::optional<host::defaults::Value>& publicKey);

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

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host::core {

// A notification centre: names posted with no object and no user information, heard by the
// observers of that name on this centre in the order they were added, on the posting thread. The
// default centre is one; the workspace has its own (host/workspace/WorkspaceVolumes.h). Any thread.
class NotificationCenter {
 public:
  using Observer = std::function<void(const std::string& name)>;
  static NotificationCenter& defaultCenter();

  // The token removes the observer again.
  std::uint64_t addObserver(const std::string& name, Observer observer);
  void removeObserver(std::uint64_t token);
  void post(const std::string& name);

  // What was posted on this centre in this process so far, oldest first; `since` moves `mark` past it. For the
  // simulated desktop's records.
  std::vector<std::string> postedSince(std::size_t& mark) const;
};

}  // namespace host::core

#include "host/core/NotificationCenter.h"

#include <map>
#include <mutex>
#include <utility>

#include "host/core/ProcessGlobals.h"

namespace host::core {
namespace {

struct CenterState {
  std::mutex mutex;
  std::uint64_t nextToken = 1;
  // By token, so observers are heard in the order they were added.
  std::map<std::uint64_t, std::pair<std::string, NotificationCenter::Observer>> observers;
  std::vector<std::string> posted;
};

// Each centre's state, by the centre, kept with the process.
struct CenterStates {
  std::mutex mutex;
  std::map<const NotificationCenter*, CenterState> byCenter;
};

CenterState& stateOf(const NotificationCenter* center) {
  auto& all = ProcessGlobals::state<CenterStates>();
  std::lock_guard lock(all.mutex);
  // A map's elements stay where they are, so the reference outlives the lock.
  return all.byCenter[center];
}

}  // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

std::uint64_t NotificationCenter::addObserver(const std::string& name, Observer observer) {
  auto& s = stateOf(this);
  std::lock_guard lock(s.mutex);
  const auto token = s.nextToken++;
  s.observers.emplace(token, std::make_pair(name, std::move(observer)));
  return token;
}

void NotificationCenter::removeObserver(std::uint64_t token) {
  auto& s = stateOf(this);
  std::lock_guard lock(s.mutex);
  s.observers.erase(token);
}

void NotificationCenter::post(const std::string& name) {
  auto& s = stateOf(this);
  std::vector<Observer> heard;
  {
    std::lock_guard lock(s.mutex);
    s.posted.push_back(name);
    for (const auto& [token, entry] : s.observers)
      if (entry.first == name) heard.push_back(entry.second);
  }
  // Outside the lock: an observer may add or remove observers, or post.
  for (const auto& observer : heard) observer(name);
}

std::vector<std::string> NotificationCenter::postedSince(std::size_t& mark) const {
  auto& s = stateOf(this);
  std::lock_guard lock(s.mutex);
  if (mark > s.posted.size()) mark = 0;
  std::vector<std::string> names(s.posted.begin() + static_cast<std::ptrdiff_t>(mark), s.posted.end());
  mark = s.posted.size();
  return names;
}

}  // namespace host::core

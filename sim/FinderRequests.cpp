// Finder's windows opened at others' request: the fake osascript's new folder windows, Get Info's
// information windows, and Move to Bin's trip to the user's Trash.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/core/RunLoop.h"
#include "host/fs/FileSystem.h"
#include "host/fs/Root.h"
#include "sim/Desktop.h"
#include "sim/disks/ScenarioFile.h"

namespace sim {
namespace {

using host::fs::URL;

constexpr int kMostTrashNames = 10000;
const host::gfx::Rect kFirstWindowFrame{{100, 100}, {800, 600}};
const host::gfx::Rect kFirstInfoFrame{{120, 120}, {265, 400}};
constexpr double kCascade = 20;

// Reads the requests whenever the run loop runs, so that a window asked for is there when the
// settling that follows the fake's end is over.
class FinderWindowRequests : public host::core::PolledInput {
 public:
  FinderWindowRequests(Desktop& desktop, std::weak_ptr<int> alive) : desktop_(desktop), alive_(std::move(alive)) {}
  void poll() override {
    if (alive_.lock()) desktop_.openRequestedFinderWindowsNow();
  }

 private:
  Desktop& desktop_;
  // desktop_ is a plain reference and the run loop may still hold this input after the desktop is
  // gone, so poll() touches it only while this token can be locked.
  std::weak_ptr<int> alive_;
};

// " 2", " 3" … before the extension.
std::string trashName(const std::string& name, int attempt) {
  // Attempts count from 1 here, unlike in finderCopyName: 1 is the plain name and 2 turns "a.txt"
  // into "a 2.txt".
  if (attempt <= 1) return name;
  const auto extension = URL::fileURL("/" + name).pathExtension();
  const std::string stem = extension.empty() ? name : name.substr(0, name.size() - extension.size() - 1);
  return stem + " " + std::to_string(attempt) + (extension.empty() ? "" : "." + extension);
}

}  // namespace

void Desktop::childLaunched(std::int32_t pid) {
  // openRequestedFinderWindowsNow reads the map and the counter under the same mutex. A process
  // number that is used again takes its latest launch's place in the order.
  std::lock_guard lock(launchOrderMutex_);
  launchOrder_[pid] = launches_++;
}

void Desktop::installFinderWindowRequests() {
  finderWindowRequests_ = std::make_shared<FinderWindowRequests>(*this, alive_);
  host::core::RunLoop::main().addPolledInput(finderWindowRequests_);
}

void Desktop::openRequestedFinderWindowsNow() {
  if (scenarioFolder_.empty()) return;
  const std::string folder = disks::ScenarioFile(scenarioPath()).finderWindowsFolder();
  std::error_code unreadable;
  std::vector<std::pair<std::uint64_t, std::string>> requests;  // launch order, file
  // With the error code passed, a folder that can't be opened gives an empty walk instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, unreadable)) {
    const auto name = entry.path().filename().string();
    // A request file is named by a process number. At most nine digits are accepted, so the
    // largest, 999999999, fits the 32-bit number below and std::stol can't overflow.
    if (name.empty() || name.size() >= 10 || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto pid = static_cast<std::int32_t>(std::stol(name));
    std::lock_guard lock(launchOrderMutex_);
    auto order = launchOrder_.find(pid);
    // Recorded orders are all below launches_, so an unrecorded process sorts after them, by its
    // number. With three launches, process 500 gets 503, behind 0, 1 and 2.
    requests.emplace_back(order == launchOrder_.end() ? launches_ + static_cast<std::uint64_t>(pid) : order->second,
                          entry.path().string());
  }
  if (requests.empty()) return;
  std::sort(requests.begin(), requests.end());
  // Opened in launch order, so the window of the latest launch ends up in front.
  for (const auto& [order, file] : requests) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::error_code ignored;
    // Removed before its window opens and whatever it holds, so that the next poll doesn't serve
    // the same request again.
    std::filesystem::remove(file, ignored);
    const auto path = text.str();
    if (!path.empty() && path[0] == '/') openFinderWindow(path);
  }
}

void Desktop::openFinderWindow(const std::string& folder) {
  auto* finder = appOfKind(AppKind::finder);
  if (!finder || finder->terminated) return;
  WindowModel window;
  window.folder = URL::fileURL(folder).standardized().path();
  if (window.folder.empty()) window.folder = "/";
  window.view = "icon";
  window.frame = kFirstWindowFrame;
  // Each new window a little below and right of Finder's front folder window.
  for (const auto& shown : finder->windows)
    if (shown.informationOn.empty() && !shown.minimized) {
      // The whole frame is copied, so the new window also takes the size of the one it is offset
      // from: a front window at (100, 100) puts the next at (120, 120).
      window.frame = shown.frame;
      window.frame.origin.x += kCascade;
      window.frame.origin.y += kCascade;
      break;
    }
  addFrontWindow(*finder, std::move(window));
  activateIfRunning(finder->pid);
}

void Desktop::openFinderInfoWindows(const std::vector<std::string>& paths) {
  auto* finder = appOfKind(AppKind::finder);
  if (!finder || finder->terminated) return;
  // Each window goes to the front before the next is placed, so several step down in turn: with
  // none open, they start at 120, 140 and 160. The last path's window is on top.
  for (const auto& path : paths) {
    WindowModel window;
    window.informationOn = path;
    window.title = host::fs::displayName(URL::fileURL(path)) + " Info";
    window.resizable = false;
    window.frame = kFirstInfoFrame;
    for (const auto& shown : finder->windows)
      if (!shown.informationOn.empty() && !shown.minimized) {
        window.frame = shown.frame;
        window.frame.origin.x += kCascade;
        window.frame.origin.y += kCascade;
        break;
      }
    addFrontWindow(*finder, std::move(window));
  }
}

void Desktop::addFrontWindow(AppModel& owner, WindowModel window) {
  window.number = nextWindowNumber_++;
  // The window belongs to the current space of the display under its centre, so the frame must be
  // set before this is called.
  window.space = spaces.current(displayAt({window.frame.midX(), window.frame.midY()}));
  owner.windows.insert(owner.windows.begin(), std::move(window));
  owner.mainWindowNumber = 0;
  // The number is read back from the list because `window` has been moved from.
  zOrder_.insert(zOrder_.begin(), {owner.pid, owner.windows.front().number});
}

void Desktop::moveToTrash(const std::string& folder, const std::vector<std::string>& names) {
  auto root = host::fs::currentRoot();
  if (!root) return;
  const std::string trash = homeFolder() + "/.Trash";
  if (!root->createDirectory(trash)) return;
  for (const auto& name : names) {
    const std::string source = URL::fileURL(folder).appendingPathComponent(name).path();
    if (!root->linkStatus(source)) continue;
    for (int attempt = 1; attempt <= kMostTrashNames; ++attempt) {
      auto moved = root->moveItem(source, URL::fileURL(trash).appendingPathComponent(trashName(name, attempt)).path());
      // Only a taken name leads to another attempt. After a different error the item stays where
      // it is and the next one is tried.
      if (moved || moved.error().code() != EEXIST) break;
    }
  }
}

}  // namespace sim

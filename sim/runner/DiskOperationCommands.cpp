// Runner commands that stand in for the erase flow and the volume checks until the program calls
// them itself: `disk prepare`, `disk validate` and `disk erase` on a global queue of user-initiated
// quality, and the prints of their outcome, of the Time Machine classifier and of the disk images.
#include <mutex>
#include <ostream>

#include "host/core/DispatchQueue.h"
#include "host/core/ProcessGlobals.h"
#include "main/disks/DiskTools.h"
#include "main/disks/USBEraseFormat.h"
#include "main/disks/USBEraseTarget.h"
#include "main/disks/VLMTimeMachineVolumes.h"
#include "sim/Notation.h"
#include "sim/runner/Commands.h"
#include "sim/runner/Runner.h"

namespace sim {

namespace {

// The latest disk operation of this program and the erase target it kept. Its worker and the
// runner's prints meet here, under the lock.
struct DiskOperations {
  // Guards the three fields below. It is not recursive, so no code may call startOperation or
  // finish a worker while holding it.
  std::mutex mutex;
  // True from the moment an operation is accepted until its worker has stored the result; this is
  // what keeps operations one at a time.
  bool running = false;
  // The line `print disk-result` shows.
  std::string result = "none";
  // Set by a successful prepare or validate and read by erase. A refused check leaves the earlier
  // target in place, and an erase does not clear it.
  std::optional<velmora::USBEraseTarget> target;
};

// Puts the whole target on a single line, with "-" for an absent container or format.
std::string targetLine(const velmora::USBEraseTarget& t) {
  return "target volumeURL=" + jsonString(t.volumeURL.path()) + " wholeDisk=" + lineText(t.wholeDisk) +
         " volumeDevice=" + lineText(t.volumeDevice) + " apfsContainer=" + lineText(t.apfsContainer.value_or("-")) +
         " scope=" + velmora::caseName(t.scope) + " originalName=" + jsonString(t.originalName) +
         " mediaName=" + jsonString(t.mediaName) + " size=" + std::to_string(t.size) +
         " volumeIdentity=" + jsonString(t.volumeIdentity) +
         " currentFormat=" + (t.currentFormat ? velmora::caseName(*t.currentFormat) : std::string("-"));
}

// Starts the operation on a worker unless one runs; `work` answers the line to show.
bool startOperation(Runner& r, std::function<std::string(DiskOperations&)> work) {
  // The worker keeps this reference after the function has returned, so the state must outlive the
  // operation.
  auto& operations = host::core::ProcessGlobals::state<DiskOperations>();
  {
    // The test and the change of `running` share one lock, so two starts cannot both pass. The
    // block ends before the work is queued.
    std::lock_guard lock(operations.mutex);
    if (operations.running) return r.fail("disk operation pending");
    operations.running = true;
    operations.result = "pending";
  }
  host::core::DispatchQueue::global(host::core::QualityOfService::UserInitiated)
      .async([&operations, work = std::move(work)] {
        // Runs without the lock: the work of checkTarget takes the same mutex itself and would
        // deadlock otherwise, and `print disk-result` can show "pending" in the meantime.
        auto line = work(operations);
        std::lock_guard lock(operations.mutex);
        // The line and the flag change under one lock, so a new operation can start only once this
        // result is stored.
        operations.result = std::move(line);
        operations.running = false;
      });
  // True means only that the operation was started; whether it succeeded shows later in `print
  // disk-result`.
  return true;
}

// Serves both `validate` (full) and `prepare`, which differ only in the function called and the
// usage shown. The path is words[2].
bool checkTarget(Runner& r, const std::vector<std::string>& words, bool full) {
  if (words.size() != 3) return r.fail(std::string("usage: disk ") + (full ? "validate" : "prepare") + " PATH");
  const auto url = host::fs::URL::fileURL(words[2]);
  return startOperation(r, [url, full](DiskOperations& operations) {
    const auto tools = velmora::DiskTools::platform();
    auto made = full ? velmora::validateEraseTarget(tools, url) : velmora::prepareEraseTarget(tools, url);
    if (!made) return "refused " + jsonString(made.error().message);
    // Held until the lambda returns, and so released before startOperation's worker locks again to
    // store the line.
    std::lock_guard lock(operations.mutex);
    operations.target = *made;
    return targetLine(*made);
  });
}

// Works on the target kept by an earlier prepare or validate. Run straight after the first
// prepare, it can still fail with "no erase target", because that worker may not have stored one
// yet.
bool erase(Runner& r, const std::vector<std::string>& words) {
  if (words.size() != 4) return r.fail("usage: disk erase \"NAME\" \"FORMAT\"");
  auto& operations = host::core::ProcessGlobals::state<DiskOperations>();
  std::optional<velmora::USBEraseTarget> target;
  {
    // Copies the target and lets go of the lock at once, since startOperation below locks the same
    // mutex.
    std::lock_guard lock(operations.mutex);
    target = operations.target;
  }
  if (!target) return r.fail("no erase target");
  const auto format = velmora::usbEraseFormatFromRawValue(words[3]);
  if (!format) return r.fail("no format " + jsonString(words[3]));
  // The lambda owns copies of the target, name and format, because it runs after `words` and the
  // locals here may be gone.
  return startOperation(r, [target = *target, name = words[2], format = *format](DiskOperations&) {
    auto erased = velmora::performErase(velmora::DiskTools::platform(), target, name, format);
    if (!erased) return "failed " + jsonString(erased.error().message);
    return "erased " + jsonString(erased->path());
  });
}

}  // namespace

// Needs at least two words, with the operation at index 1; whatever is neither prepare nor
// validate is treated as an erase.
bool diskOperation(Runner& r, const std::vector<std::string>& words) {
  if (!r.requireProgram()) return false;
  if (words[1] == "prepare" || words[1] == "validate") return checkTarget(r, words, words[1] == "validate");
  return erase(r, words);
}

void registerDiskOperationCommands(Runner& runner) {
  runner.addPrint("disk-result", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) return r.fail("usage: print disk-result");
    if (!r.requireProgram()) return false;
    auto& operations = host::core::ProcessGlobals::state<DiskOperations>();
    std::lock_guard lock(operations.mutex);
    r.out() << operations.result << "\n";
    return true;
  });

  runner.addPrint("backup", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 3) return r.fail("usage: print backup PATH");
    if (!r.requireProgram()) return false;
    const auto answer = velmora::VLMTimeMachineVolumes::shared()->isBackupVolume(host::fs::URL::fileURL(words[2]));
    // Three answers are possible: "none" when the classifier gives no answer for the path,
    // otherwise its true or false.
    r.out() << lineText(words[2]) << " = " << (answer ? (*answer ? "true" : "false") : "none") << "\n";
    return true;
  });

  runner.addPrint("disk-images", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) return r.fail("usage: print disk-images");
    if (!r.requireProgram()) return false;
    // Created as an array so that an empty list prints as [] and not as null.
    nlohmann::json paths = nlohmann::json::array();
    for (const auto& path : velmora::mountedDiskImagePaths()) paths.push_back(path);
    // An indent of -1 keeps the array on one line, and the replace handler substitutes invalid
    // UTF-8 in a path where the default would throw.
    r.out() << "disk-images = " << paths.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return true;
  });
}

}  // namespace sim

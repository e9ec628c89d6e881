/*
 * Keeps the scenario as JSON on disk and shares it between threads and processes. The public calls
 * that touch the file take the lock first and then use the methods named Unlocked, which rely on
 * the caller holding it. An update keeps one lock from its reading to its writing, so no other
 * holder's change is lost in between. Each reading loads the bytes, but parses them only when they
 * differ from the last parsed copy.
 */
#include "sim/disks/ScenarioFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>

namespace sim::disks {

// The scenario last parsed, with the bytes it was parsed from and its table of mounted volumes: the
// desktop reads the file for every lookup of the mounted volumes, and parsing it again is most of
// that cost. A reading whose bytes are the same answers the parsed copy. One copy: a desktop uses one
// file.
struct ParsedScenario {
  std::string path;
  std::string bytes;
  DiskScenario scenario;
  std::vector<host::fs::MountedVolume> volumes;
  std::vector<std::string> volumeIdentities;
};

namespace {

// Bounds the file a fake reads: the scenario is small; anything larger is not one.
constexpr std::streamoff kMaximumFileSize = 64 << 20;

// Holds the exclusive lock for the object's lifetime. The lock is on a separate file because each
// write replaces the scenario file by a rename, and a lock on the replaced file would not stop
// those who open the new one.
class Lock {
 public:
  explicit Lock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  // Closing the descriptor releases the lock.
  ~Lock() {
    if (fd_ >= 0) ::close(fd_);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

std::mutex& parsedMutex() {
  static std::mutex mutex;
  return mutex;
}

// The parsed scenario is const and shared, so a caller can go on using its copy after another
// thread has put a newer one here. The mutex guards only this pointer.
std::shared_ptr<const ParsedScenario>& parsedCopy() {
  static std::shared_ptr<const ParsedScenario> copy;
  return copy;
}

}  // namespace

// "/a/b/disks.json" gives "/a/b/hung"; a path without a slash gives "./hung".
std::string ScenarioFile::hungFolder() const {
  const auto slash = path_.rfind('/');
  return (slash == std::string::npos ? std::string(".") : path_.substr(0, slash)) + "/hung";
}

std::string ScenarioFile::finderWindowsFolder() const {
  const auto slash = path_.rfind('/');
  return (slash == std::string::npos ? std::string(".") : path_.substr(0, slash)) + "/finder-windows";
}

std::shared_ptr<const ParsedScenario> ScenarioFile::parsedUnlocked() const {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return nullptr;
  in.seekg(0, std::ios::end);
  if (in.tellg() > kMaximumFileSize) return nullptr;
  in.seekg(0);
  std::stringstream stream;
  stream << in.rdbuf();
  auto bytes = std::move(stream).str();
  {
    std::lock_guard lock(parsedMutex());
    // Bytes are compared rather than file times, so two writes close together cannot be mistaken
    // for one. The mutex is not held while parsing.
    if (const auto& copy = parsedCopy(); copy && copy->path == path_ && copy->bytes == bytes) return copy;
  }
  auto data = nlohmann::json::parse(bytes, nullptr, false);
  if (data.is_discarded()) return nullptr;
  auto scenario = DiskScenario::fromCompleted(data);
  if (!scenario) return nullptr;
  // Both tables are taken before the scenario is moved from below.
  auto volumes = scenario->mountedVolumes();
  auto identities = scenario->mountedVolumeIdentities();
  auto parsed = std::make_shared<const ParsedScenario>(
      ParsedScenario{path_, std::move(bytes), std::move(*scenario), std::move(volumes), std::move(identities)});
  std::lock_guard lock(parsedMutex());
  parsedCopy() = parsed;
  return parsed;
}

std::optional<DiskScenario> ScenarioFile::readUnlocked() const {
  auto parsed = parsedUnlocked();
  if (!parsed) return std::nullopt;
  return parsed->scenario;
}

bool ScenarioFile::writeUnlocked(const DiskScenario& scenario, std::string* error) const {
  std::random_device random;
  // The temporary file lies in the same folder, so the rename stays on one file system and
  // replaces the old file in one step.
  const auto temporary = path_ + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(random());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << scenario.data().dump(1);
    out.flush();
    // The flush comes first, so that a failure of buffered output, such as a full disk, shows
    // here.
    if (!out) {
      ::unlink(temporary.c_str());
      if (error) *error = "the disk scenario cannot be written";
      return false;
    }
  }
  if (::rename(temporary.c_str(), path_.c_str()) != 0) {
    // The error text is made before the unlink, which may change errno.
    if (error) *error = std::string("the disk scenario cannot be written: ") + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

std::shared_ptr<const ParsedScenario> ScenarioFile::parsedLocked() const {
  Lock lock(path_ + ".lock");
  if (!lock.held()) return nullptr;
  return parsedUnlocked();
}

std::optional<DiskScenario> ScenarioFile::read() const {
  auto parsed = parsedLocked();
  if (!parsed) return std::nullopt;
  return parsed->scenario;
}

std::optional<std::vector<host::fs::MountedVolume>> ScenarioFile::mountedVolumes() const {
  auto parsed = parsedLocked();
  if (!parsed) return std::nullopt;
  return parsed->volumes;
}

std::optional<std::vector<std::string>> ScenarioFile::mountedVolumeIdentities() const {
  auto parsed = parsedLocked();
  if (!parsed) return std::nullopt;
  return parsed->volumeIdentities;
}

bool ScenarioFile::write(const DiskScenario& scenario, std::string* error) const {
  Lock lock(path_ + ".lock");
  if (!lock.held()) {
    if (error) *error = "the disk scenario cannot be locked";
    return false;
  }
  return writeUnlocked(scenario, error);
}

bool ScenarioFile::update(const std::function<bool(DiskScenario&, std::string*)>& change, std::string* error) const {
  Lock lock(path_ + ".lock");
  if (!lock.held()) {
    if (error) *error = "the disk scenario cannot be locked";
    return false;
  }
  auto scenario = readUnlocked();
  if (!scenario) {
    if (error) *error = "the disk scenario cannot be read";
    return false;
  }
  // The lock is held during the change, so it must not call this file's locking methods: flock
  // counts a second opening as another holder, and the call would wait for itself.
  if (!change(*scenario, error)) return false;
  return writeUnlocked(*scenario, error);
}

}  // namespace sim::disks

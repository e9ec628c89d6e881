/*
 * Keeps user-defaults domains: a map of values under a mutex, optionally backed by a property-list
 * file that is rewritten whole when the map changes. A writer changes the map and calls
 * writeLocked under the domain's lock, then releases it before announcing the change, so that an
 * observer can read the domain without deadlock. The typed readers all go through object, which
 * copies the value out under the lock. The standard domain and the named ones live in process-wide
 * state, each group with its own mutex.
 */
#include "host/defaults/Defaults.h"

#include <cerrno>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>

#include "host/coding/PropertyList.h"
#include "host/core/Log.h"
#include "host/core/ProcessGlobals.h"
#include "host/fs/FileSystem.h"

namespace host::defaults {
namespace {

struct StandardDomain {
  std::mutex mutex;
  std::shared_ptr<Defaults> domain;
};

struct NamedDomains {
  std::mutex mutex;
  // The transparent comparator lets domainNamed search by string_view without building a string.
  std::map<std::string, std::shared_ptr<Defaults>, std::less<>> domains;
};

// The values a property-list file holds, and whether it was there but could not be read.
std::pair<Dictionary, bool> readDomainFile(const fs::URL& file) {
  if (auto bytes = fs::readFile(file)) {
    auto value = coding::decodePropertyList(*bytes);
    if (value && value->asDictionary()) return {*value->asDictionary(), false};
    return {{}, true};
  } else {
    // A missing file is an ordinary empty domain; another error marks the file unreadable, which
    // makes writeLocked move it aside before replacing it.
    return {{}, bytes.error().code() != ENOENT};
  }
}

}  // namespace

std::shared_ptr<Defaults> Defaults::standard() {
  auto& standard = core::ProcessGlobals::state<StandardDomain>();
  std::lock_guard lock(standard.mutex);
  // Made under the lock, so that threads racing on the first call share one domain.
  if (!standard.domain) standard.domain = inMemory();
  return standard.domain;
}

void Defaults::setStandard(std::shared_ptr<Defaults> domain) {
  {
    auto& standard = core::ProcessGlobals::state<StandardDomain>();
    std::lock_guard lock(standard.mutex);
    standard.domain = std::move(domain);
  }
  // Posted after the block above has released the mutex: an observer that calls standard() would
  // otherwise lock it a second time on this thread.
  notificationCenter().post(didChangeNotification);
}

core::NotificationCenter& notificationCenter() {
  static core::NotificationCenter center;
  return center;
}

void Defaults::announceChange() const {
  {
    auto& standard = core::ProcessGlobals::state<StandardDomain>();
    std::lock_guard lock(standard.mutex);
    // Compares identity, not contents, so a change to another domain stays silent. While no
    // standard domain exists the pointer is null and matches nothing.
    if (standard.domain.get() != this) return;
  }
  notificationCenter().post(didChangeNotification);
}

std::shared_ptr<Defaults> Defaults::inMemory(Dictionary initial) {
  // The constructor is private, out of reach of std::make_shared, hence the plain new.
  std::shared_ptr<Defaults> domain(new Defaults());
  domain->values_ = std::move(initial);
  return domain;
}

std::shared_ptr<Defaults> Defaults::atPath(const fs::URL& file, bool readOnly) {
  std::shared_ptr<Defaults> domain(new Defaults());
  domain->file_ = file;
  domain->readOnly_ = readOnly;
  std::tie(domain->values_, domain->unreadable_) = readDomainFile(file);
  return domain;
}

std::shared_ptr<Defaults> Defaults::domainNamed(std::string_view name) {
  auto& named = core::ProcessGlobals::state<NamedDomains>();
  std::lock_guard lock(named.mutex);
  if (auto it = named.domains.find(name); it != named.domains.end()) return it->second;
  auto empty = inMemory();
  // This domain is not registered, so a caller that keeps it will not see one registered later
  // under the same name and has to ask again.
  empty->readOnly_ = true;
  return empty;
}

void Defaults::registerDomain(std::string name, std::shared_ptr<Defaults> domain) {
  auto& named = core::ProcessGlobals::state<NamedDomains>();
  std::lock_guard lock(named.mutex);
  // Replaces an earlier domain of that name; callers that already hold the old one keep it alive
  // and go on reading it.
  named.domains[std::move(name)] = std::move(domain);
}

bool Defaults::synchronize() {
  bool readable = true;
  {
    std::lock_guard lock(mutex_);
    // A writable domain must not read its file here: after a failed write the map holds values
    // that the file lacks, and reading would drop them.
    if (!readOnly_ || !file_) return true;
    std::tie(values_, unreadable_) = readDomainFile(*file_);
    readable = !unreadable_;
  }
  announceChange();
  return readable;
}

std::optional<Value> Defaults::object(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(std::string(key));
  if (it == values_.end()) return std::nullopt;
  // A copy, so that the typed readers can follow pointers into it after the lock is gone.
  return it->second;
}

bool Defaults::boolForKey(std::string_view key) const {
  auto value = object(key);
  return value && value->boolReading();
}

std::int64_t Defaults::integerForKey(std::string_view key) const {
  auto value = object(key);
  if (!value) return 0;
  // Returned as stored, because integers beyond 2^53 could lose digits in the double that
  // numberReading gives.
  if (auto i = value->asInteger()) return *i;
  return static_cast<std::int64_t>(value->numberReading());
}

double Defaults::doubleForKey(std::string_view key) const {
  auto value = object(key);
  return value ? value->numberReading() : 0.0;
}

std::optional<std::string> Defaults::stringForKey(std::string_view key) const {
  auto value = object(key);
  if (!value) return std::nullopt;
  if (auto t = value->asText()) return *t;
  if (auto i = value->asInteger()) return std::to_string(*i);
  if (auto b = value->asBool()) return std::string(*b ? "1" : "0");
  if (auto r = value->asReal()) {
    std::ostringstream text;
    // Seventeen significant digits let a double read back unchanged, at the price of longer forms:
    // 0.1 becomes 0.10000000000000001.
    text.precision(17);
    text << *r;
    return text.str();
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> Defaults::stringArrayForKey(std::string_view key) const {
  auto list = arrayForKey(key);
  if (!list) return std::nullopt;
  std::vector<std::string> result;
  for (const auto& item : *list) {
    auto text = item.asText();
    // One entry of another kind refuses the entire list; numbers are not converted here as
    // stringForKey would do. An empty list gives an empty vector, not nothing.
    if (!text) return std::nullopt;
    result.push_back(*text);
  }
  return result;
}

std::optional<List> Defaults::arrayForKey(std::string_view key) const {
  auto value = object(key);
  if (!value || !value->asList()) return std::nullopt;
  return *value->asList();
}

std::optional<Dictionary> Defaults::dictionaryForKey(std::string_view key) const {
  auto value = object(key);
  if (!value || !value->asDictionary()) return std::nullopt;
  return *value->asDictionary();
}

std::optional<Data> Defaults::dataForKey(std::string_view key) const {
  auto value = object(key);
  if (!value || !value->asData()) return std::nullopt;
  return *value->asData();
}

bool Defaults::set(std::string_view key, Value value) {
  bool written = false;
  {
    std::lock_guard lock(mutex_);
    // Both refusals come before the map is touched, so they neither write nor announce.
    if (readOnly_ || !coding::isWithinDepthLimit(value)) return false;
    values_[std::string(key)] = std::move(value);
    written = writeLocked();
  }
  announceChange();
  return written;
}

bool Defaults::setValues(Dictionary values) {
  bool written = false;
  {
    std::lock_guard lock(mutex_);
    if (readOnly_) return false;
    // Checked in a separate pass, so that a value refused late in the map leaves no earlier one
    // stored.
    for (const auto& [key, value] : values)
      if (!coding::isWithinDepthLimit(value)) return false;
    // This merges: keys not named in the argument keep their values.
    for (auto& [key, value] : values) values_[key] = std::move(value);
    written = writeLocked();
  }
  announceChange();
  return written;
}

bool Defaults::remove(std::string_view key) {
  bool written = false;
  {
    std::lock_guard lock(mutex_);
    if (readOnly_) return false;
    // Removing an absent key succeeds without writing the file or announcing a change.
    if (values_.erase(std::string(key)) == 0) return true;
    written = writeLocked();
  }
  announceChange();
  return written;
}

Dictionary Defaults::dictionaryRepresentation() const {
  std::lock_guard lock(mutex_);
  return values_;
}

// Needs mutex_ held by the caller, as it reads values_ and may clear unreadable_. A failure leaves
// values_ as it is, so the next change tries the entire map again.
bool Defaults::writeLocked() {
  if (!file_) return true;
  const std::string& path = file_->path();
  if (unreadable_) {
    auto moved = fs::moveAside(*file_);
    if (moved) {
      core::Log::write("user defaults could not be read from " + path + "; the file is kept as " + moved->path());
    } else if (moved.error().code() != ENOENT) {
      core::Log::write("user defaults could not be written to " + path + ": the unreadable file there could not be " +
                       "moved aside (" + moved.error().description() + ")");
      return false;
    }
    unreadable_ = false;
  }
  // A date XML cannot carry (a fraction of a second, before the year 1 or past 9999, not a number)
  // would not read back, or would make strict readers refuse the whole file: such a domain is written
  // in the binary form, which keeps every value.
  const Value all(values_);
  const std::string bytes = coding::encodePropertyList(
      all, coding::isWritableAsXML(all) ? coding::PropertyListFormat::XML : coding::PropertyListFormat::Binary);
  // Stops before replaceFile, so that a failed encoding does not leave an empty file in place of
  // the stored one.
  if (bytes.empty()) {
    core::Log::write("user defaults could not be written to " + path + ": the values cannot be encoded");
    return false;
  }
  fs::Status written = fs::createDirectory(file_->deletingLastPathComponent());
  // Runs only when the directory is there; the log line below then describes whichever of the two
  // steps failed.
  if (written) written = fs::replaceFile(*file_, bytes);
  if (written) return true;
  core::Log::write("user defaults could not be written to " + path + " (" + written.error().description() + ")");
  return false;
}

}  // namespace host::defaults

#include "host/defaults/Defaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "host/coding/PropertyList.h"
#include "host/core/Log.h"
#include "host/core/ProcessGlobals.h"

namespace host::defaults {
namespace {

struct StandardDomain {
  std::mutex mutex;
  std::shared_ptr<Defaults> domain;
};

std::string parentFolder(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

bool makeFolders(const std::string& folder) {
  if (folder.empty() || folder == "/" || folder == ".") return true;
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  if (!makeFolders(parentFolder(folder))) return false;
  return ::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    auto n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes to a temporary file beside the target, flushes it, renames it over the target and
// flushes the folder, so a crash leaves either the old file or the new one.
bool writeAtomically(const std::string& path, const std::string& bytes) {
  const std::string folder = parentFolder(path);
  if (!makeFolders(folder)) return false;
  std::string temp = path + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirfd >= 0) {
    ::fsync(dirfd);
    ::close(dirfd);
  }
  return true;
}

}  // namespace

std::shared_ptr<Defaults> Defaults::standard() {
  auto& standard = core::ProcessGlobals::state<StandardDomain>();
  std::lock_guard lock(standard.mutex);
  if (!standard.domain) standard.domain = inMemory();
  return standard.domain;
}

void Defaults::setStandard(std::shared_ptr<Defaults> domain) {
  auto& standard = core::ProcessGlobals::state<StandardDomain>();
  std::lock_guard lock(standard.mutex);
  standard.domain = std::move(domain);
}

std::shared_ptr<Defaults> Defaults::inMemory(Dictionary initial) {
  std::shared_ptr<Defaults> domain(new Defaults());
  domain->values_ = std::move(initial);
  return domain;
}

std::shared_ptr<Defaults> Defaults::atPath(std::string hostPath, bool readOnly) {
  std::shared_ptr<Defaults> domain(new Defaults());
  domain->path_ = std::move(hostPath);
  domain->readOnly_ = readOnly;
  std::ifstream file(domain->path_, std::ios::binary);
  if (file) {
    std::ostringstream bytes;
    bytes << file.rdbuf();
    auto value = coding::decodePropertyList(bytes.str());
    if (value && value->asDictionary()) domain->values_ = *value->asDictionary();
  }
  return domain;
}

std::optional<Value> Defaults::object(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(std::string(key));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool Defaults::boolForKey(std::string_view key) const {
  auto value = object(key);
  return value && value->boolReading();
}

std::int64_t Defaults::integerForKey(std::string_view key) const {
  auto value = object(key);
  if (!value) return 0;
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
  std::lock_guard lock(mutex_);
  if (readOnly_) return false;
  values_[std::string(key)] = std::move(value);
  return writeLocked();
}

bool Defaults::remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (readOnly_) return false;
  if (values_.erase(std::string(key)) == 0) return true;
  return writeLocked();
}

Dictionary Defaults::dictionaryRepresentation() const {
  std::lock_guard lock(mutex_);
  return values_;
}

bool Defaults::writeLocked() {
  if (path_.empty()) return true;
  if (writeAtomically(path_, coding::encodePropertyList(Value(values_), coding::PropertyListFormat::XML)))
    return true;
  core::Log::write("user defaults could not be written to " + path_);
  return false;
}

}  // namespace host::defaults

#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/NotificationCenter.h"
#include "host/defaults/Value.h"
#include "host/fs/URL.h"

namespace host::defaults {

// Posted on the defaults' own notification centre after the standard domain changed: a value set or
// removed (written to its file or not), its file read again, or another domain made the standard
// one. Heard at once, on the thread that made the change.
inline constexpr const char* didChangeNotification = "NSUserDefaultsDidChangeNotification";

// The defaults' notification centre, apart from the default one: its observers hear only
// `didChangeNotification`. Any thread.
core::NotificationCenter& notificationCenter();

// A user-defaults domain: typed values under keys. A file-backed domain reads its property list
// once and writes it again, as XML (binary while it holds a date XML cannot carry), on every change,
// through host/fs's durable replacement. Any thread.
class Defaults {
 public:
  // The program's standard domain; an empty domain in memory until the desktop installs one.
  static std::shared_ptr<Defaults> standard();
  static void setStandard(std::shared_ptr<Defaults> domain);

  static std::shared_ptr<Defaults> inMemory(Dictionary initial = {});
  // A domain kept in the property-list file at `file`, in the program's tree. A missing file reads
  // as an empty domain, and so does one that cannot be read or does not decode to a dictionary;
  // that one is moved aside (host/fs's moveAside) before the first write replaces it, so no stored
  // setting is ever lost. A read-only domain ignores writes.
  static std::shared_ptr<Defaults> atPath(const fs::URL& file, bool readOnly = false);

  // Another program's preferences domain, by its name ("com.apple.symbolichotkeys"), read-only: the
  // one the desktop registered under that name, else an empty read-only domain.
  static std::shared_ptr<Defaults> domainNamed(std::string_view name);
  // The desktop registers the other programs' domains it holds. Main thread.
  static void registerDomain(std::string name, std::shared_ptr<Defaults> domain);

  // Brings the domain up to date with its file. A read-only domain reads its file again, as another
  // program may have changed it (a missing file, or one that cannot be read or decoded, reads as an
  // empty domain); a writable one writes at every change and has nothing to do. False when a
  // read-only domain's file is there but could not be read or decoded.
  bool synchronize();

  // The object stored under the key; nothing when the key is absent.
  std::optional<Value> object(std::string_view key) const;
  bool hasObject(std::string_view key) const { return object(key).has_value(); }

  // The platform's typed readings. Each reads as false, 0 or nothing when the key is absent or its
  // object has no such reading.
  bool boolForKey(std::string_view key) const;
  std::int64_t integerForKey(std::string_view key) const;
  double doubleForKey(std::string_view key) const;
  // Text, or a number's decimal form.
  std::optional<std::string> stringForKey(std::string_view key) const;
  // A list whose entries are all text.
  std::optional<std::vector<std::string>> stringArrayForKey(std::string_view key) const;
  std::optional<List> arrayForKey(std::string_view key) const;
  std::optional<Dictionary> dictionaryForKey(std::string_view key) const;
  std::optional<Data> dataForKey(std::string_view key) const;

  // Stores the value at once. Returns false when the file could not be written (the value is still
  // held in memory for this process), and, storing nothing, for a value nested deeper than a
  // property list may be (host/coding).
  bool set(std::string_view key, Value value);
  // Stores every value at once, in one write of the file, so that a file never holds part of them.
  // Storing nothing when any value nests too deeply.
  bool setValues(Dictionary values);
  bool remove(std::string_view key);

  Dictionary dictionaryRepresentation() const;

 private:
  Defaults() = default;
  bool writeLocked();
  // Posts `didChangeNotification` when this is the standard domain. Outside the lock.
  void announceChange() const;

  mutable std::mutex mutex_;
  Dictionary values_;
  std::optional<fs::URL> file_;
  bool readOnly_ = false;
  // The file there could not be read; it is kept aside before anything replaces it.
  bool unreadable_ = false;
};

}  // namespace host::defaults

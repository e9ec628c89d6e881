#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/defaults/Value.h"

namespace host::defaults {

// A user-defaults domain: typed values under keys. A file-backed domain reads its property list
// once and writes it again, atomically, on every change. Any thread.
class Defaults {
 public:
  // The program's standard domain; an empty domain in memory until the desktop installs one.
  static std::shared_ptr<Defaults> standard();
  static void setStandard(std::shared_ptr<Defaults> domain);

  static std::shared_ptr<Defaults> inMemory(Dictionary initial = {});
  // A domain kept in the property-list file at `hostPath` (a path on this machine). A missing or
  // unreadable file reads as an empty domain; a read-only domain ignores writes.
  static std::shared_ptr<Defaults> atPath(std::string hostPath, bool readOnly = false);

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
  // held in memory for this process).
  bool set(std::string_view key, Value value);
  bool remove(std::string_view key);

  Dictionary dictionaryRepresentation() const;

 private:
  Defaults() = default;
  bool writeLocked();

  mutable std::mutex mutex_;
  Dictionary values_;
  std::string path_;
  bool readOnly_ = false;
};

}  // namespace host::defaults

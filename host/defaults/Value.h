#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace host::defaults {

struct Data {
  std::vector<std::uint8_t> bytes;
  bool operator==(const Data&) const = default;
};

// An absolute date, in seconds since 1 January 2001 UTC (the platform's reference date).
struct Date {
  double secondsSinceReferenceDate = 0;
  bool operator==(const Date&) const = default;
};

class Value;
using List = std::vector<Value>;
using Dictionary = std::map<std::string, Value>;

// A property-list value as the user-defaults domain stores it.
class Value {
 public:
  enum class Kind { boolean, integer, real, text, data, date, list, dictionary };

  Value() : storage_(false) {}
  Value(bool value) : storage_(value) {}  // NOLINT: values convert implicitly, as in a literal
  Value(int value) : storage_(static_cast<std::int64_t>(value)) {}   // NOLINT
  Value(std::int64_t value) : storage_(value) {}                     // NOLINT
  Value(double value) : storage_(value) {}                           // NOLINT
  Value(const char* value) : storage_(std::string(value)) {}         // NOLINT
  Value(std::string value) : storage_(std::move(value)) {}           // NOLINT
  Value(defaults::Data value) : storage_(std::move(value)) {}        // NOLINT
  Value(defaults::Date value) : storage_(value) {}                   // NOLINT
  Value(defaults::List value) : storage_(std::move(value)) {}        // NOLINT
  Value(defaults::Dictionary value) : storage_(std::move(value)) {}  // NOLINT

  Kind kind() const { return static_cast<Kind>(storage_.index()); }

  const bool* asBool() const { return std::get_if<bool>(&storage_); }
  const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&storage_); }
  const double* asReal() const { return std::get_if<double>(&storage_); }
  const std::string* asText() const { return std::get_if<std::string>(&storage_); }
  const defaults::Data* asData() const { return std::get_if<defaults::Data>(&storage_); }
  const defaults::Date* asDate() const { return std::get_if<defaults::Date>(&storage_); }
  const defaults::List* asList() const { return std::get_if<defaults::List>(&storage_); }
  const defaults::Dictionary* asDictionary() const { return std::get_if<defaults::Dictionary>(&storage_); }

  // The domain's Boolean reading: a Bool is itself; a number is true when non-zero; text is true
  // when, ignoring case and surrounding white space, it is "yes", "true" or a non-zero integer;
  // anything else is false.
  bool boolReading() const;
  // The domain's number reading: a number is itself, a Bool 1 or 0, text its leading decimal
  // number or 0, anything else 0.
  double numberReading() const;

  bool operator==(const Value&) const = default;

 private:
  std::variant<bool, std::int64_t, double, std::string, defaults::Data, defaults::Date, defaults::List,
               defaults::Dictionary>
      storage_;
};

}  // namespace host::defaults

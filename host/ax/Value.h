#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/ax/Element.h"
#include "host/fs/URL.h"
#include "host/gfx/Geometry.h"

namespace host::ax {

enum class Error : std::int32_t {
  success = 0,
  failure = -25200,
  illegalArgument = -25201,
  invalidUIElement = -25202,
  cannotComplete = -25204,
  attributeUnsupported = -25205,
  actionUnsupported = -25206,
  notImplemented = -25208,
  apiDisabled = -25211,
  noValue = -25212,
  parameterizedAttributeUnsupported = -25213,
};

struct Range {
  std::int64_t location = 0;
  std::int64_t length = 0;
  bool operator==(const Range&) const = default;
};

// Something the accessibility interface holds that none of the other kinds describes.
struct Unknown {
  bool operator==(const Unknown&) const = default;
};

// A typed attribute value. Points, sizes, rectangles and ranges are the interface's packed values;
// numbers are the interface's numbers (integers read as whole numbers); a list of texts is an array
// of strings, as "AXDOMClassList" holds.
class Value {
 public:
  using Storage = std::variant<Unknown, std::string, bool, double, Element, std::vector<Element>, fs::URL, gfx::Point,
                               gfx::Size, gfx::Rect, Range, std::vector<std::string>>;

  Value() = default;
  Value(const char* text) : storage_(std::string(text)) {}         // NOLINT: values convert, as literals do
  Value(std::string text) : storage_(std::move(text)) {}           // NOLINT
  Value(bool b) : storage_(b) {}                                   // NOLINT
  Value(int n) : storage_(static_cast<double>(n)) {}               // NOLINT
  Value(double n) : storage_(n) {}                                 // NOLINT
  Value(Element e) : storage_(std::move(e)) {}                     // NOLINT
  Value(std::vector<Element> list) : storage_(std::move(list)) {}  // NOLINT
  Value(fs::URL url) : storage_(std::move(url)) {}                 // NOLINT
  Value(gfx::Point p) : storage_(p) {}                             // NOLINT
  Value(gfx::Size s) : storage_(s) {}                              // NOLINT
  Value(gfx::Rect r) : storage_(r) {}                              // NOLINT
  Value(Range r) : storage_(r) {}                                  // NOLINT

  Value(std::vector<std::string> texts) : storage_(std::move(texts)) {}  // NOLINT

  template <typename T>
  const T* as() const {
    return std::get_if<T>(&storage_);
  }
  const Storage& storage() const { return storage_; }
  bool operator==(const Value&) const = default;

 private:
  Storage storage_;
};

// A call's outcome: the value on success, the interface's error otherwise.
template <typename T>
struct Result {
  Error error = Error::failure;
  std::optional<T> value;
  bool ok() const { return error == Error::success && value.has_value(); }
  static Result success(T v) { return {Error::success, std::move(v)}; }
  static Result failed(Error e) { return {e, std::nullopt}; }
};

}  // namespace host::ax

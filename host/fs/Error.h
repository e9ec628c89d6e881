#pragma once

#include <optional>
#include <string>
#include <utility>

namespace host::fs {

// Why a file operation failed: a POSIX error code (ENOENT, ELOOP …), compared by its symbolic
// name. Its description is the POSIX text of the code ("Too many levels of symbolic links").
class Error {
 public:
  explicit Error(int code) : code_(code) {}
  int code() const { return code_; }
  std::string description() const;
  bool operator==(const Error&) const = default;

 private:
  int code_;
};

// Success, or the error that stopped an operation.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error) : error_(error) {}  // NOLINT: a failure converts implicitly, as in `return Error(ENOENT);`
  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  // Only meaningful for a failure.
  Error error() const { return error_.value_or(Error(0)); }

 private:
  std::optional<Error> error_;
};

// A value, or the error that stopped the operation that gives it.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT
  Result(Error error) : error_(error) {}         // NOLINT
  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& operator*() const& { return *value_; }
  T& operator*() & { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  const T* operator->() const { return &*value_; }
  T* operator->() { return &*value_; }
  // Only meaningful for a failure.
  Error error() const { return error_.value_or(Error(0)); }
  // The value, or nothing for a failure.
  std::optional<T> optional() && { return std::move(value_); }

 private:
  std::optional<T> value_;
  std::optional<Error> error_;
};

}  // namespace host::fs

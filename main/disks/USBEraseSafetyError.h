#pragma once

#include <optional>
#include <string>
#include <utility>

namespace velmora {

// A refusal or failure of the disk tools: one sentence, shown to the user unchanged.
struct USBEraseSafetyError {
  std::string message;
  const std::string& localizedDescription() const { return message; }
  bool operator==(const USBEraseSafetyError&) const = default;
};

inline USBEraseSafetyError refusal(std::string message) { return USBEraseSafetyError{std::move(message)}; }

// A value, or the refusal that stopped the check that gives it.
template <typename T>
class [[nodiscard]] SafetyResult {
 public:
  SafetyResult(T value) : value_(std::move(value)) {}                    // NOLINT: a value converts implicitly
  SafetyResult(USBEraseSafetyError error) : error_(std::move(error)) {}  // NOLINT: so does a refusal
  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& operator*() const& { return *value_; }
  T& operator*() & { return *value_; }
  T&& operator*() && { return *std::move(value_); }
  const T* operator->() const { return &*value_; }
  // Only meaningful for a refusal.
  const USBEraseSafetyError& error() const { return *error_; }

 private:
  std::optional<T> value_;
  std::optional<USBEraseSafetyError> error_;
};

// A check that gives nothing but may refuse: none when it passed.
using SafetyRefusal = std::optional<USBEraseSafetyError>;

}  // namespace velmora

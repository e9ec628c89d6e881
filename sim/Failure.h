#pragma once

#include <string>

namespace sim {

// Sets the error, when one is asked for, and answers false: the loaders' way of refusing.
inline bool fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

}  // namespace sim

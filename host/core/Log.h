#pragma once

#include <string>
#include <vector>

namespace host::core {

// The system log: one entry a message, kept as written, no levels. Entries are kept in memory
// (tests and the runner read them) and, when echo is on, also written to standard error, one a
// line. Any thread.
class Log {
 public:
  static void write(std::string line);
  static std::vector<std::string> lines();
  // The lines written since `mark`, which moves past them.
  static std::vector<std::string> since(std::size_t& mark);
  static void setEcho(bool echo);
  static void clear();
};

}  // namespace host::core

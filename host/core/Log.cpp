/*
 * Keeps the log in one process-wide vector behind one mutex; readers get copies, so they can walk
 * them while other threads write.
 */
#include "host/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace host::core {
namespace {
std::mutex logMutex;
std::vector<std::string> logLines;
bool logEcho = false;
}  // namespace

void Log::write(std::string line) {
  // An entry keeps its message whole; its readers keep it on one line of theirs.
  std::lock_guard lock(logMutex);
  if (logEcho) {
    std::string echoed = line;
    std::replace(echoed.begin(), echoed.end(), '\n', ' ');
    std::fprintf(stderr, "%s\n", echoed.c_str());
  }
  logLines.push_back(std::move(line));
}

std::vector<std::string> Log::lines() {
  std::lock_guard lock(logMutex);
  return logLines;
}

std::vector<std::string> Log::since(std::size_t& mark) {
  std::lock_guard lock(logMutex);
  // A mark beyond the end is brought back to it, so the range below stays valid. With five entries
  // and a mark of 3, the last two are returned and the mark becomes 5.
  if (mark > logLines.size()) mark = logLines.size();
  std::vector<std::string> result(logLines.begin() + static_cast<std::ptrdiff_t>(mark), logLines.end());
  mark = logLines.size();
  return result;
}

void Log::setEcho(bool echo) {
  std::lock_guard lock(logMutex);
  logEcho = echo;
}

void Log::clear() {
  std::lock_guard lock(logMutex);
  logLines.clear();
}

}  // namespace host::core

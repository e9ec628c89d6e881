// Runs one of the build's small command-line tools as a process and collects what it prints.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

// status stays -1 when the tool could not be started or did not exit by itself, as when a signal
// ended it.
struct ToolRun {
  int status = -1;
  std::string output;  // standard output and error together
};

inline ToolRun runTool(const char* program, const std::vector<std::string>& arguments) {
  int output[2];
  EXPECT_EQ(::pipe(output), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  posix_spawn_file_actions_adddup2(&actions, output[1], 2);
  // Both numbers are already copied onto 1 and 2, so the child drops the pipe's own descriptors.
  posix_spawn_file_actions_addclose(&actions, output[0]);
  posix_spawn_file_actions_addclose(&actions, output[1]);
  // argv needs writable, null-terminated strings; its pointers lead into these copies, which must
  // not change until the spawn has returned.
  std::vector<std::string> copies{program};
  copies.insert(copies.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ToolRun ran;
  const int started = ::posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(output[1]);
  // The parent's write end has to be closed first, or read would never report the end. Reading
  // everything before waitpid keeps a tool that prints more than the pipe holds from blocking.
  char buffer[4096];
  for (ssize_t count; (count = ::read(output[0], buffer, sizeof buffer)) > 0;)
    ran.output.append(buffer, static_cast<std::size_t>(count));
  ::close(output[0]);
  if (started != 0) return ran;
  int status = 0;
  ::waitpid(pid, &status, 0);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

}  // namespace testing_support

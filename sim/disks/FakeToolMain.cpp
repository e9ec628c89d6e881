// The one executable behind the fake system tools: each script in the root execs it with the tool's
// name, the absolute paths of disks.json and of the root folder, and its own arguments.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "sim/disks/FakeTool.h"

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  int status = 0;
  {
    std::vector<std::string> arguments(argv + 4, argv + argc);
    status = sim::disks::runFakeTool(argv[1], argv[2], argv[3], arguments);
  }
  // It stands in for a system tool, started for every tool command: it ends without the exit
  // handlers, so a sanitised build skips the leak scan that would cost more than the tool's work.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
}

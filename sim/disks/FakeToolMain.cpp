// The one executable behind the fake system tools: each script in the root execs it with the tool's
// name, the absolute paths of disks.json and of the root folder, and its own arguments.
#include <string>
#include <vector>

#include "sim/disks/FakeTool.h"

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  std::vector<std::string> arguments(argv + 4, argv + argc);
  return sim::disks::runFakeTool(argv[1], argv[2], argv[3], arguments);
}

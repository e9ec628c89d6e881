// velmora-sim: runs Velmora on a simulated desktop.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/DemoDesktop.h"
#include "sim/runner/Runner.h"

namespace {

int usage() {
  std::cerr << "usage: velmora-sim demo\n"
               "       velmora-sim run SCRIPT [--shots DIR]\n"
               "       velmora-sim shell\n";
  return 2;
}

std::vector<std::string> splitLines(std::istream& in) {
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage();

  if (args[0] == "demo" && args.size() == 1) {
    const auto folder = std::filesystem::temp_directory_path() / ("velmora-demo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::istringstream script(sim::demoScript(folder.string()));
    // The pictures the tour takes stay behind, in the current folder.
    const std::filesystem::path shots = "velmora-demo-shots";
    std::filesystem::create_directories(shots);
    int status = 0;
    {
      sim::Runner runner(std::cout, {.shotsFolder = shots.string(), .echoComments = true, .baseFolder = {}});
      status = runner.run(splitLines(script));
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
  }

  if (args[0] == "run" && (args.size() == 2 || (args.size() == 4 && args[2] == "--shots"))) {
    std::ifstream file(args[1]);
    if (!file) {
      std::cerr << "velmora-sim: cannot read " << args[1] << "\n";
      return 2;
    }
    sim::Runner runner(std::cout, {.shotsFolder = args.size() == 4 ? args[3] : std::string(),
                                   .echoComments = false,
                                   .baseFolder = std::filesystem::path(args[1]).parent_path().string()});
    return runner.run(splitLines(file));
  }

  if (args[0] == "shell" && args.size() == 1) {
    sim::Runner runner(std::cout, {.shotsFolder = {}, .echoComments = false, .baseFolder = {}});
    return runner.run([]() -> std::optional<std::string> {
      std::string line;
      if (!std::getline(std::cin, line)) return std::nullopt;
      return line;
    });
  }

  return usage();
}

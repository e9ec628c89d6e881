// velmora-sim: runs Velmora on a simulated desktop.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/DemoDesktop.h"
#include "sim/runner/RunFolder.h"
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

int demo() {
  const auto folder = std::filesystem::temp_directory_path() / ("velmora-demo-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::istringstream script(sim::demoScript(folder.string()));
  // The pictures the tour takes stay behind, in the current folder.
  const std::filesystem::path shots = "velmora-demo-shots";
  std::filesystem::create_directories(shots);
  sim::Runner runner(std::cout, {.shotsFolder = shots.string(), .echoComments = true, .baseFolder = {}});
  return runner.run(splitLines(script));
}

int runScript(const std::string& path, const std::string& shotsFolder) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    std::cerr << "velmora-sim: " << path << " is a folder, not a script\n";
    return 2;
  }
  std::ifstream file(path);
  if (!file) {
    std::cerr << "velmora-sim: cannot read " << path << "\n";
    return 2;
  }
  sim::Runner runner(std::cout, {.shotsFolder = shotsFolder,
                                 .echoComments = false,
                                 .baseFolder = std::filesystem::path(path).parent_path().string()});
  return runner.run(splitLines(file));
}

int shell() {
  sim::Runner runner(std::cout, {.shotsFolder = {}, .echoComments = false, .baseFolder = {}});
  return runner.run([]() -> std::optional<std::string> {
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    return line;
  });
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool isDemo = args.size() == 1 && args[0] == "demo";
  const bool isRun =
      !args.empty() && args[0] == "run" && (args.size() == 2 || (args.size() == 4 && args[2] == "--shots"));
  const bool isShell = args.size() == 1 && args[0] == "shell";
  if (!isDemo && !isRun && !isShell) return usage();

  // Everything the run makes in the temporary folder lives in here and goes with it, however the
  // run ends.
  std::string why;
  auto folder = sim::RunFolder::make(&why);
  if (!folder) {
    std::cerr << "velmora-sim: " << why << "\n";
    return 1;
  }
  try {
    if (isDemo) return demo();
    if (isRun) return runScript(args[1], args.size() == 4 ? args[3] : std::string());
    return shell();
  } catch (const std::exception& problem) {
    std::cerr << "velmora-sim: " << problem.what() << "\n";
  } catch (...) {
    std::cerr << "velmora-sim: the run failed unexpectedly\n";
  }
  return 1;
}

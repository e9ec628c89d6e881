// velmora-sim: runs Velmora on a simulated desktop.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/DemoDesktop.h"
#include "sim/runner/Help.h"
#include "sim/runner/Invocation.h"
#include "sim/runner/RunFolder.h"
#include "sim/runner/Runner.h"

namespace {

// Status 2 stands for a run that could not start because of its arguments, folders or script.
// Trouble after that gives 1, and otherwise the runner's own result is the status.
int usage(const std::string& why) {
  std::cerr << "velmora-sim: " << why << "\n" << sim::invocationSummary();
  return 2;
}

std::vector<std::string> splitLines(std::istream& in) {
  std::vector<std::string> lines;
  // The line ends are dropped and empty lines are kept: "a\n\nb" gives three lines, with or
  // without a line end after the b.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int demo() {
  // The process number keeps the folders of demos running at the same time apart.
  const auto folder = std::filesystem::temp_directory_path() / ("velmora-demo-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::istringstream script(sim::demoScript(folder.string()));
  // The pictures the tour takes stay behind, in the current folder.
  const std::filesystem::path shots = "velmora-demo-shots";
  // A folder left by an earlier demo is used again. A failure throws, and main reports it.
  std::filesystem::create_directories(shots);
  sim::Runner runner(std::cout,
                     {.shotsFolder = shots.string(), .echoComments = true, .baseFolder = {}, .rootFolder = {}});
  return runner.run(splitLines(script));
}

sim::Runner::Options options(const sim::Invocation& invocation, std::string baseFolder, std::string rootFolder) {
  return {.shotsFolder = invocation.shotsFolder.value_or(""),
          .echoComments = false,
          .baseFolder = std::move(baseFolder),
          .rootFolder = std::move(rootFolder)};
}

int runScript(const sim::Invocation& invocation, const std::string& rootFolder) {
  const auto& path = invocation.script;
  std::error_code ignored;
  // Checked first because on Unix systems a folder can be opened as a stream and fails only when
  // read. With the error code the check does not throw, and a path that does not exist goes on to
  // the "cannot read" message.
  if (std::filesystem::is_directory(path, ignored)) {
    std::cerr << "velmora-sim: " << path << " is a folder, not a script\n";
    return 2;
  }
  std::ifstream file(path);
  if (!file) {
    std::cerr << "velmora-sim: cannot read " << path << "\n";
    return 2;
  }
  std::string why;
  auto text = sim::readScript(file, &why);
  if (!text) {
    std::cerr << "velmora-sim: " << path << " " << why << "\n";
    return 2;
  }
  // The script's own folder becomes the base folder: "a/b.txt" gives "a", and a bare "b.txt" gives
  // an empty path.
  sim::Runner runner(std::cout, options(invocation, std::filesystem::path(path).parent_path().string(), rootFolder));
  return runner.run(sim::scriptLines(std::move(*text)));
}

int shell(const sim::Invocation& invocation, const std::string& rootFolder) {
  sim::Runner runner(std::cout, options(invocation, {}, rootFolder));
  // Lines are read one at a time, when the runner asks for the next. The end of the input is told
  // by nullopt, so an empty line does not end the session.
  return runner.run([]() -> std::optional<std::string> {
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    return line;
  });
}

}  // namespace

int main(int argc, char** argv) {
  std::string why;
  const auto invocation = sim::parseInvocation(std::vector<std::string>(argv + 1, argv + argc), &why);
  if (!invocation) return usage(why);
  // Answered before any folder is prepared, so asking for help makes none.
  if (invocation->kind == sim::Invocation::Kind::help) {
    std::cout << sim::invocationSummary() << "\n" << sim::commandSummary();
    return 0;
  }
  if (invocation->shotsFolder && !sim::prepareShotsFolder(*invocation->shotsFolder, &why)) return usage(why);
  std::string rootFolder;
  if (invocation->rootFolder) {
    auto prepared = sim::prepareRootFolder(*invocation->rootFolder, &why);
    if (!prepared) return usage(why);
    rootFolder = std::move(*prepared);
  }

  // Everything the run makes in the temporary folder lives in here and goes with it, however the
  // run ends. A root folder given to the run is its own and stays.
  auto folder = sim::RunFolder::make(&why);
  if (!folder) {
    std::cerr << "velmora-sim: " << why << "\n";
    return 1;
  }
  // Catching here also makes sure that `folder` is cleaned up: when nothing catches an exception,
  // C++ leaves open whether destructors run at all.
  try {
    switch (invocation->kind) {
      case sim::Invocation::Kind::demo:
        return demo();
      case sim::Invocation::Kind::run:
        return runScript(*invocation, rootFolder);
      case sim::Invocation::Kind::shell:
        return shell(*invocation, rootFolder);
      case sim::Invocation::Kind::help:
        break;
    }
  } catch (const std::exception& problem) {
    std::cerr << "velmora-sim: " << problem.what() << "\n";
  } catch (...) {
    std::cerr << "velmora-sim: the run failed unexpectedly\n";
  }
  return 1;
}

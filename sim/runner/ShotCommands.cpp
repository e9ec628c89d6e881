// Runner command that renders the screen: the program's windows over a plain desktop.
#include <filesystem>
#include <string>

#include "host/ui/Screen.h"
#include "host/ui/ScreenRendering.h"
#include "sim/Notation.h"
#include "sim/runner/Commands.h"
#include "sim/runner/Runner.h"

namespace sim {
namespace {
// Pixels a point in pictures, as on a high-density display.
constexpr double kShotScale = 2;

// A picture's name below the shots folder: relative, and without a ".." step (a step through a
// link may lead anywhere, so none is taken back).
bool staysInShotsFolder(const std::string& name) {
  const std::filesystem::path path(name);
  if (path.empty() || path.is_absolute()) return false;
  for (const auto& step : path)
    if (step == "..") return false;
  return true;
}

}  // namespace

void registerShotCommands(Runner& runner) {
  runner.addCommand("shot", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2 || !words[1].ends_with(".png")) {
      r.error("usage: shot FILE.png");
      return false;
    }
    r.ensureDesktop();
    auto screen = host::ui::Screen::main();
    if (!screen) {
      r.error("no screen to render");
      return false;
    }
    if (!staysInShotsFolder(words[1])) {
      r.error("shot " + jsonString(words[1]) + " leaves the shots folder");
      return false;
    }
    std::filesystem::path file(words[1]);
    if (!r.options().shotsFolder.empty()) file = std::filesystem::path(r.options().shotsFolder) / file;
    if (!host::ui::renderScreen(screen->frame, kShotScale).writePNG(file.string())) {
      // The name as the script gives it: the transcript shows no path of this machine.
      r.error("cannot write " + jsonString(words[1]));
      return false;
    }
    return true;
  });
}

}  // namespace sim

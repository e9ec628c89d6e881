// Runner command that renders the screen: the program's windows over a plain desktop.
#include <filesystem>
#include <string>

#include "host/ui/Screen.h"
#include "host/ui/ScreenRendering.h"
#include "sim/runner/Commands.h"
#include "sim/runner/Runner.h"

namespace sim {
namespace {
// Pixels a point in pictures, as on a high-density display.
constexpr double kShotScale = 2;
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
    std::filesystem::path file(words[1]);
    if (!r.options().shotsFolder.empty()) file = std::filesystem::path(r.options().shotsFolder) / file;
    if (!host::ui::renderScreen(screen->frame, kShotScale).writePNG(file.string())) {
      r.error("cannot write " + file.string());
      return false;
    }
    return true;
  });
}

}  // namespace sim

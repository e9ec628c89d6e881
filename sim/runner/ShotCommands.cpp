// Runner command that renders the screen: the program's windows over a plain desktop.
#include <filesystem>
#include <string>

#include "host/ui/Screen.h"
#include "host/ui/ScreenRendering.h"
#include "host/ui/Window.h"
#include "sim/Notation.h"
#include "sim/ProgramWindows.h"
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

// `shot window "TITLE" FILE.png`: the program's frontmost visible window with that title.
bool shotWindow(Runner& r, const std::string& title, const std::string& name) {
  if (!name.ends_with(".png")) {
    r.error("usage: shot window \"TITLE\" FILE.png");
    return false;
  }
  if (!r.requireProgram()) return false;
  if (!staysInShotsFolder(name)) {
    r.error("shot " + jsonString(name) + " leaves the shots folder");
    return false;
  }
  std::shared_ptr<host::ui::Window> found;
  for (const auto& window : programWindowsInOrder())
    if (window->isVisible() && window->title == title) {
      found = window;
      break;
    }
  if (!found) {
    r.error("no window " + jsonString(title));
    return false;
  }
  return writeShot(r, name, host::ui::renderWindow(*found, kShotScale));
}

}  // namespace

bool writeShot(Runner& r, const std::string& name, const host::gfx::Bitmap& picture) {
  if (!staysInShotsFolder(name)) {
    r.error("shot " + jsonString(name) + " leaves the shots folder");
    return false;
  }
  std::filesystem::path file(name);
  if (!r.options().shotsFolder.empty()) file = std::filesystem::path(r.options().shotsFolder) / file;
  if (!picture.writePNG(file.string())) {
    r.error("cannot write " + jsonString(name));
    return false;
  }
  return true;
}

void registerShotCommands(Runner& runner) {
  runner.addCommand("shot", [](Runner& r, const auto& words, const auto&) {
    if (words.size() == 4 && words[1] == "window") return shotWindow(r, words[2], words[3]);
    if (words.size() == 3 && words[1] == "dock") return shotDock(r, words[2]);
    if (words.size() == 1) return r.fail("usage: shot FILE.png | shot window \"TITLE\" FILE.png | shot dock FILE.png");
    if (words[1] == "window") return r.fail("usage: shot window \"TITLE\" FILE.png");
    if (words[1] == "dock") return r.fail("usage: shot dock FILE.png");
    if (words.size() != 2 || !words[1].ends_with(".png")) return r.fail("usage: shot FILE.png");
    r.ensureDesktop();
    auto screen = host::ui::Screen::main();
    if (!screen) return r.fail("no screen to render");
    if (!staysInShotsFolder(words[1])) return r.fail("shot " + jsonString(words[1]) + " leaves the shots folder");
    return writeShot(r, words[1], host::ui::renderScreen(screen->frame, kShotScale));
  });
}

}  // namespace sim

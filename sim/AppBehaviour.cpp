// What the stock applications do with their menu commands and the general pasteboard, and what the
// screenshot interface writes.
#include <algorithm>
#include <cerrno>

#include "host/core/DispatchQueue.h"
#include "host/fs/FileSystem.h"
#include "host/fs/Root.h"
#include "host/ui/Window.h"
#include "sim/Desktop.h"
#include "sim/FinderApp.h"
#include "sim/MailApp.h"

namespace sim {
namespace {

// "Screenshot N.png" names tried before the interface gives up.
constexpr int kMostScreenshots = 100000;

}  // namespace

void Desktop::writePasteboard(const AppModel& from, std::optional<std::string> text, std::vector<std::string> paths) {
  if (!(from.pasteboardDelay > 0)) {
    clipboard.write(std::move(text), std::move(paths));
    return;
  }
  std::weak_ptr<int> alive = alive_;
  host::core::DispatchQueue::main().asyncAfter(
      from.pasteboardDelay, [this, alive, text = std::move(text), paths = std::move(paths)]() mutable {
        if (alive.lock()) clipboard.write(std::move(text), std::move(paths));
      });
}

std::vector<host::fs::URL> Desktop::pasteboardFileURLs() const {
  std::vector<host::fs::URL> urls;
  for (const auto& path : clipboard.files) urls.push_back(host::fs::URL::fileURL(path));
  return urls;
}

std::vector<host::system::PasteboardItem> Desktop::pasteboardItems() const {
  return pasteboardItemsOf(clipboard);
}

void Desktop::menuItemState(AppModel& app, const MenuItemModel& item, std::string& title, bool& enabled) {
  title = item.separator ? std::string() : item.title;
  enabled = item.enabled && !item.separator;
  if (item.separator || item.hasSubmenu) return;
  if (app.kind == AppKind::editor) editorMenuItemState(app, clipboard, item, title, enabled);
  if (app.kind == AppKind::finder) finderMenuItemState(*this, app, item, title, enabled);
  if (app.kind == AppKind::mail) mailMenuItemState(app, item, enabled);
}

std::string Desktop::menuItemMark(const AppModel& app, const MenuItemModel& item) const {
  if (item.separator || item.hasSubmenu) return item.mark;
  return app.kind == AppKind::mail ? mailMenuItemMark(app, item) : item.mark;
}

bool Desktop::performMenuItem(AppModel& app, const MenuItemModel& item) {
  std::string title;
  bool enabled = false;
  menuItemState(app, item, title, enabled);
  if (!enabled || item.hasSubmenu) return false;
  // Every application's "Zoom" zooms its main window.
  if (item.title == "Zoom") {
    auto* main = mainWindow(app);
    if (main) zoomWindow(app.pid, main->number);
    return main != nullptr;
  }
  if (app.kind == AppKind::editor)
    return editorPerform(app, clipboard, item.title,
                         [this, &app](std::string text) { writePasteboard(app, std::move(text)); });
  if (app.kind == AppKind::finder) return finderPerform(*this, app, item.title);
  if (app.kind == AppKind::mail) return mailPerform(app, item.title);
  return false;
}

AppModel* Desktop::screenshotInterface() {
  auto* interface = appOfKind(AppKind::screenshot);
  return interface && !interface->terminated ? interface : nullptr;
}

void Desktop::captureRelease(host::gfx::Point at) {
  const auto mode = std::exchange(captureMode_, CaptureMode::none);
  if (mode == CaptureMode::area) {
    const double left = std::min(capturePress_.x, at.x), top = std::min(capturePress_.y, at.y);
    const host::gfx::Rect area{{left, top},
                               {std::max(capturePress_.x, at.x) - left, std::max(capturePress_.y, at.y) - top}};
    // A press and release in one place selects nothing.
    if (area.size.width >= 1 && area.size.height >= 1) saveScreenshot(renderScreenArea(area));
    return;
  }
  if (mode != CaptureMode::window) return;
  // The frontmost window under the click: the program's (one that takes no clicks lets them
  // through) or an application's. The menu bar, the Dock and the desktop are no windows to capture.
  for (const auto& shown : windowStack()) {
    if (!shown.frame.contains(capturePress_)) continue;
    if (shown.kind == StackWindow::Kind::program) {
      for (const auto& window : host::ui::Window::orderedWindows())
        if (programWindowNumber(window.get()) == shown.number) {
          if (window->ignoresMouseEvents) break;
          saveScreenshot(renderProgramWindow(*window));
          return;
        }
      continue;
    }
    if (shown.kind != StackWindow::Kind::application) return;
    if (auto* owner = app(shown.pid))
      for (const auto& window : owner->windows)
        if (window.number == shown.number) saveScreenshot(renderApplicationWindow(*owner, window));
    return;
  }
}

void Desktop::saveScreenshot(const host::gfx::Bitmap& picture) {
  auto root = host::fs::currentRoot();
  auto bytes = picture.pngData();
  if (!root || !bytes) return;
  const auto folder = host::fs::URL::fileURL(homeFolder() + "/Desktop");
  for (int n = 1; n <= kMostScreenshots; ++n) {
    // Made only where nothing is: the first free name, and nothing replaced.
    auto made =
        root->createFile(folder.appendingPathComponent("Screenshot " + std::to_string(n) + ".png").path(), *bytes);
    if (made || made.error().code() != EEXIST) return;
  }
}

}  // namespace sim

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/fs/URL.h"
#include "host/ui/Window.h"

namespace host::ui {

// The answers of modal sessions, as the platform numbers them.
namespace ModalResponse {
constexpr long cancel = 0;
constexpr long ok = 1;
}  // namespace ModalResponse

// The system's panel for choosing files and folders. It runs application-modal (`runModal`) or as
// a sheet on a window (`beginSheetModalForWindow`); the user's choice comes from the desktop behind
// the host. Panels are made with `openPanel`. Main thread only.
class OpenPanel : public Panel {
 public:
  static std::shared_ptr<OpenPanel> openPanel();
  OpenPanel();

  std::string message;
  // The default button's title.
  std::string prompt = "Open";
  bool canChooseFiles = true;
  bool canChooseDirectories = false;
  bool allowsMultipleSelection = false;
  // False: packages (application bundles among them) are chosen as files, not browsed into.
  bool treatsFilePackagesAsDirectories = false;
  bool canCreateDirectories = false;
  // The folder the panel starts in; none for the desktop's choice.
  std::optional<fs::URL> directoryURL;

  // The chosen files and folders, after the panel ended with OK; empty otherwise.
  const std::vector<fs::URL>& URLs() const { return urls_; }

  // Shows the panel and runs a nested loop in the modal-panel mode until the user answers; answers
  // `ModalResponse::ok` or `cancel`. Without a desktop behind the host it is cancelled at once.
  long runModal();
  // Shows the panel as a sheet on the window (`Window::beginSheet`); no nested loop runs, and the
  // completion runs later with the response. A window that is not on screen runs it
  // application-modal instead, with the completion called before this returns.
  void beginSheetModalForWindow(const std::shared_ptr<Window>& window, std::function<void(long response)> completion);

  // The user's answer, from the desktop: OK choosing these URLs (a panel that is not open ignores
  // it), or Cancel. Whether the panel could offer them is the desktop's to check.
  void choose(std::vector<fs::URL> urls);
  void cancel();
  bool isOpen() const { return open_; }

 private:
  void finish(long response);
  std::vector<fs::URL> urls_;
  bool open_ = false;
  std::optional<long> response_;
  // What the panel's own buttons send their action to.
  std::shared_ptr<ActionTarget> buttonTarget_;
};

}  // namespace host::ui

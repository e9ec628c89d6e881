// The Finder row's Open (folders in new Finder windows through the script runner, everything else
// through the workspace) and its Open With level.
#include <variant>

#include "host/core/DispatchQueue.h"
#include "host/core/Log.h"
#include "host/fs/FileSystem.h"
#include "host/process/Process.h"
#include "host/ui/Beep.h"
#include "host/ui/Menu.h"
#include "host/ui/PopUpMenu.h"
#include "host/ui/Window.h"
#include "host/workspace/Bundle.h"
#include "host/workspace/Handlers.h"
#include "host/workspace/Workspace.h"
#include "main/finder/FinderOpenRules.h"
#include "main/menu/ClosureMenuActionTarget.h"
#include "main/menu/FinderContextRowView.h"
#include "main/menu/FinderRow.h"
#include "main/menu/PersistentMenu.h"

namespace velmora {

using host::fs::URL;

namespace {

// Callers run on a worker, and the beep belongs to the main thread.
void beepOnMainQueue() {
  host::core::DispatchQueue::main().async([] { host::ui::beep(); });
}

// On a worker: blocks until the script has ended. Its standard error is read while it runs, so a
// script that writes more than a pipe holds still ends.
void openFolderInNewFinderWindow(const std::string& path) {
  host::process::ChildProcess::Launch launch;
  launch.executablePath = kScriptRunnerPath;
  // The path is an argument of its own and not spliced into the script, so a quote or a space in a
  // folder name doesn't become script text.
  launch.arguments = {"-e", finderNewWindowScript(), path};
  launch.standardErrorToPipe = true;
  auto launched = host::process::ChildProcess::launch(std::move(launch));
  // The launch yields either an error or a child. This branch has to return, because the
  // `std::get` after it throws if the result holds the error.
  if (const auto* error = std::get_if<host::process::LaunchError>(&launched)) {
    host::core::Log::write("Velmora could not invoke Finder Open in Window: " + error->description());
    beepOnMainQueue();
    return;
  }
  const auto& child = std::get<std::shared_ptr<host::process::ChildProcess>>(launched);
  child->waitUntilExit();
  // Status 0 is the only success. Any other end is logged with the script's error text and
  // followed by a beep.
  if (child->terminationStatus() == 0) return;
  host::core::Log::write(finderOpenInWindowFailure(path, child->standardErrorText()));
  beepOnMainQueue();
}

// Sorts one item into the script or the workspace. A plain folder goes to the script; a file goes
// to the workspace, and so does a package such as an .app, which is a directory on disk but opens
// as one item.
void openItem(const URL& given) {
  const auto url = given.filePathURL();
  const auto values = host::fs::itemValues(url);
  // An item whose values can't be read is still handed to the workspace, not dropped.
  if (!values.ok()) {
    host::workspace::openURL(url);
    return;
  }
  if (values->isDirectory && !values->isPackage) {
    // The script call blocks until the script ends, so it must not run on the main queue. Each
    // folder gets its own block, and several folders may therefore run at the same time.
    host::core::DispatchQueue::global(host::core::QualityOfService::UserInitiated).async([path = url.path()] {
      openFolderInNewFinderWindow(path);
    });
    return;
  }
  host::workspace::openURL(url);
}

// Empty when there is no bundle, no such key, or a value that isn't text, so the chooser sees one
// kind of "no name".
std::optional<std::string> infoText(const std::optional<host::workspace::Bundle>& bundle, const char* key) {
  if (!bundle) return std::nullopt;
  const auto value = bundle->infoValue(key);
  if (!value || !value->asText()) return std::nullopt;
  return *value->asText();
}

}  // namespace

void FinderRow::openItems(const std::vector<URL>& given) {
  // Closing the menu lets go of the target that holds `given`.
  const auto urls = given;
  context_.menu.dismissMenu();
  // The opening runs in a later turn of the main queue, after `dismissMenu` has returned, and
  // takes the items in selection order.
  host::core::DispatchQueue::main().asyncAfter(0.02, [urls] {
    for (const auto& url : urls) openItem(url);
  });
}

// Builds the level once, like the Info level, and then only shows it. The applications are those
// for the first item, but the chosen one is given the whole selection.
void FinderRow::showOpenWithMenu(const std::vector<URL>& urls, const std::shared_ptr<host::ui::View>& hostView) {
  if (!hostView || urls.empty()) return;
  const auto window = hostView->window();
  if (!window || !window->isVisible()) return;

  if (!openWithMenu_) {
    auto menu = host::ui::Menu::make("Open With");
    std::vector<OpenWithCandidate> candidates;
    // Each application is offered with its standardized path and both bundle names, either of
    // which may be empty; which ones are listed, and under what title, is decided by
    // `chooseOpenWithApplications`.
    for (const auto& application : host::workspace::urlsForApplicationsToOpenURL(urls.front())) {
      const auto bundle = host::workspace::Bundle::at(application);
      candidates.push_back({application, application.standardized().path(), infoText(bundle, "CFBundleDisplayName"),
                            infoText(bundle, "CFBundleName")});
    }
    std::weak_ptr<FinderRow> weakSelf = weak_from_this();
    for (const auto& choice : chooseOpenWithApplications(candidates)) {
      // The choice is made long after this call has returned, so the closure copies the selection
      // and the application. It holds the row weakly and does nothing once the row is gone.
      auto target = ClosureMenuActionTarget::make([weakSelf, urls, application = choice.url] {
        auto self = weakSelf.lock();
        if (!self) return;
        // Closing the menu lets go of this target and what it holds.
        const auto items = urls;
        const auto chosen = application;
        self->context_.menu.dismissMenu();
        // The outcome arrives later through the callback, and a failure is only logged.
        host::workspace::openURLs(items, chosen, {}, [](std::optional<host::workspace::OpenError> error) {
          if (error) host::core::Log::write("Velmora Open With failed: " + error->description());
        });
      });
      context_.menu.targets().keep(target);
      auto item = host::ui::MenuItem::make(choice.title, "invoke:", "");
      item->target = target;
      menu->addItem(item);
    }
    // Reached when no application was found or the chooser kept none. The disabled line saves the
    // user from an empty level.
    if (menu->numberOfItems() == 0) {
      auto none = host::ui::MenuItem::make("No compatible applications");
      none->enabled = false;
      menu->addItem(none);
    }
    openWithMenu_ = menu;
  }

  // Set on every call, also when the menu is a kept one, because the host view can differ. It is
  // set before the level is shown so that the first change is reported too. A host that isn't a
  // `FinderContextRowView` is passed over.
  if (auto session = context_.menu.panel()) {
    std::weak_ptr<host::ui::View> weakHost = hostView;
    session->onOpenWithVisibilityChanged = [weakHost](bool visible) {
      if (auto row = std::dynamic_pointer_cast<FinderContextRowView>(weakHost.lock()))
        if (auto area = row->openArea.lock()) area->setOpenWithChildVisible(visible);
    };
  }
  showFinderRowChildMenu(openWithMenu_, hostView);
}

// With a panel, the session places the level and this returns. Without one, the level is a pop-up
// of its own, and the row's other level has to be ended first.
void FinderRow::showFinderRowChildMenu(const std::shared_ptr<host::ui::Menu>& menu,
                                       const std::shared_ptr<host::ui::View>& hostView) {
  if (auto session = context_.menu.panel()) {
    session->showChildMenu(menu, hostView);
    return;
  }
  // The other level is still tracking when this one is asked for from the same row.
  for (const auto& other : {openWithMenu_, infoMenu_})
    if (other && other != menu) host::ui::cancelPopUpTracking(other);
  // For a host with bounds from (0, 0) to (200, 26) the pop-up is placed at (200, 26) in that
  // view's coordinates.
  const auto bounds = hostView->bounds();
  host::ui::popUpMenu(menu, nullptr, {bounds.maxX(), bounds.maxY()}, hostView);
}

}  // namespace velmora

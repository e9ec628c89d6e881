#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/ui/Control.h"
#include "host/ui/Object.h"
#include "host/ui/PopUpButton.h"
#include "host/ui/ScrollView.h"
#include "host/ui/StackView.h"
#include "host/ui/TextField.h"
#include "host/ui/Window.h"
#include "main/app/AppBehaviourModel.h"

namespace velmora {

// The represented object of a behaviour item of a row's pull-down.
struct AppBehaviourSelection {
  std::string bundleIdentifier;
  AppMenuBehaviour behaviour;
};

// One row of the window: its application, its pull-down and the label of its current behaviour.
struct AppBehaviourAppRow {
  AppBehaviourApplication application;
  std::shared_ptr<host::ui::PopUpButton> popupButton;
  std::shared_ptr<host::ui::TextField> currentLabel;
};

// The "Context Menu Priority" window: the All Apps choice, one row per application with its own
// choice, and applications or executables added by hand. Every choice is written at once to the
// per-application settings; the master switch follows through `onEffectiveVelmoraEnabledChanged`.
// Made with std::make_shared. Main thread only.
class AppBehaviourWindowController : public host::ui::ActionTarget,
                                     public std::enable_shared_from_this<AppBehaviourWindowController> {
 public:
  AppBehaviourWindowController();

  // Rebuilds and refreshes the rows, shows the window in front and scrolls the rows to the top on
  // the next turn of the main queue.
  void show();
  void reloadRows();
  void refreshAllAppsButtons();
  void refreshRows();

  // The action methods, sent by name: "allAppsBehaviourChosen:", "appBehaviourChosen:",
  // "addApplicationChosen:", "removeManualApplicationChosen:".
  bool respondsToAction(std::string_view action) const override;
  void performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) override;

  void allAppsBehaviourChosen(const std::shared_ptr<host::ui::Object>& sender);
  void appBehaviourChosen(const std::shared_ptr<host::ui::Object>& sender);
  void addApplicationChosen();
  void removeManualApplicationChosen(const std::shared_ptr<host::ui::Object>& sender);
  // The All Apps change, once confirmed.
  void applyAllAppsBehaviour(AppMenuBehaviour behaviour);

  std::shared_ptr<host::ui::Window> window() const { return window_; }

  std::function<void(bool)> onEffectiveVelmoraEnabledChanged;
  std::vector<std::pair<AppMenuBehaviour, std::shared_ptr<host::ui::Button>>> allAppsButtons;
  std::vector<AppBehaviourAppRow> appRows;
  std::shared_ptr<host::ui::StackView> rowsStack;
  std::shared_ptr<host::ui::ScrollView> rowsScrollView;
  std::shared_ptr<host::ui::Button> addApplicationButton;

 private:
  void buildWindow();
  // Asks, in a sheet, before the All Apps choice replaces every individual one.
  void confirmAllAppsBehaviour(AppMenuBehaviour behaviour);
  void addManualApplicationAt(const host::fs::URL& url);
  void scrollRowsToTop();

  std::shared_ptr<host::ui::Window> window_;
  bool built_ = false;
};

}  // namespace velmora

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/ui/Window.h"

namespace host::ui {

class View;

enum class AlertStyle { Warning, Informational, Critical };

// A modal alert. Responses are numbered from 1000 for the first button.
class Alert {
 public:
  static constexpr int firstButtonReturn = 1000;

  AlertStyle alertStyle = AlertStyle::Warning;
  std::string messageText;
  std::string informativeText;
  // A view shown between the texts and the buttons, at its own size.
  std::shared_ptr<View> accessoryView;
  // The view that has the keyboard focus when the alert's window shows (a text field of the
  // accessory, its whole text selected); none leaves the focus to the window.
  std::weak_ptr<View> initialFirstResponder;

  void addButton(std::string title) { buttons_.push_back(std::move(title)); }
  const std::vector<std::string>& buttons() const { return buttons_; }

  // Shows the alert and runs its modal loop until the user answers; returns the response of the
  // chosen button. Main thread.
  int runModal();
  // Shows the alert as a sheet on the window (`Window::beginSheet`): no nested loop runs, the call
  // returns at once, and the completion runs later on the main queue with the response of the
  // button that ended it (a click on it, or the desktop's answer). The alert object need not live
  // on: the sheet keeps what it shows. A window that is not on screen runs the alert
  // application-modal instead, with the completion called before this returns. Main thread.
  void beginSheetModalForWindow(const std::shared_ptr<Window>& window, std::function<void(int response)> completion);
  // The alert's window while it is shown: from the top, the message, the informative text, the
  // accessory view and the buttons (the first with Return as its key, one titled "Cancel" with
  // Escape), centred in a panel at least 260 points wide and 20 points wider than the accessory on
  // each side, in the middle of the main screen's visible frame. None before and after.
  std::shared_ptr<Window> window() const { return window_; }

 private:
  std::shared_ptr<Window> makeWindow() const;
  std::vector<std::string> buttons_;
  std::shared_ptr<Window> window_;
};

// The window of an alert, application-modal or a sheet: what it shows, for the desktop to read and
// answer. Its buttons are in the alert's order; pressing one of a sheet's ends the sheet with that
// button's response. Main thread only.
class AlertWindow : public Panel {
 public:
  using Panel::Panel;
  bool canBecomeKeyWindow() const override { return true; }

  AlertStyle alertStyle = AlertStyle::Warning;
  std::string messageText;
  std::string informativeText;
  std::vector<std::string> buttonTitles;
  std::shared_ptr<View> accessoryView;
  // The button views, in the alert's order.
  std::vector<std::shared_ptr<View>> buttonViews;
  // What a sheet's buttons send their action to; kept here, as buttons hold their target weakly.
  std::shared_ptr<ActionTarget> buttonTarget;
};

}  // namespace host::ui

#pragma once

#include <memory>
#include <string>
#include <vector>

namespace host::ui {

class View;
class Window;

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

  void addButton(std::string title) { buttons_.push_back(std::move(title)); }
  const std::vector<std::string>& buttons() const { return buttons_; }

  // Shows the alert and runs its modal loop until the user answers; returns the response of the
  // chosen button. Main thread.
  int runModal();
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

}  // namespace host::ui

#pragma once

#include <string>
#include <vector>

namespace host::ui {

enum class AlertStyle { Warning, Informational, Critical };

// A modal alert. Responses are numbered from 1000 for the first button.
class Alert {
 public:
  static constexpr int firstButtonReturn = 1000;

  AlertStyle alertStyle = AlertStyle::Warning;
  std::string messageText;
  std::string informativeText;

  void addButton(std::string title) { buttons_.push_back(std::move(title)); }
  const std::vector<std::string>& buttons() const { return buttons_; }

  // Shows the alert and runs its modal loop until the user answers; returns the response of the
  // chosen button. Main thread.
  int runModal();

 private:
  std::vector<std::string> buttons_;
};

}  // namespace host::ui

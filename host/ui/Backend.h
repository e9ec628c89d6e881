#pragma once

namespace host::ui {

class Alert;

// What the desktop behind the host supplies to the toolkit: the user's answers to modal questions,
// and word of what the program shows.
class Backend {
 public:
  virtual ~Backend() = default;
  // The alert is on screen; answers the index of the button the user chooses.
  virtual int answerAlert(const Alert& alert) = 0;
  virtual void applicationActivated() {}
};

void setBackend(Backend* backend);
Backend* backend();

}  // namespace host::ui

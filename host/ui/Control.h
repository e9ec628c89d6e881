#pragma once

#include <memory>
#include <string>

#include "host/gfx/Image.h"
#include "host/ui/View.h"

namespace host::ui {

// A view that sends an action to its target when the user operates it. Main thread only.
class Control : public View {
 public:
  using View::View;

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Held weakly, as the platform holds targets.
  std::weak_ptr<ActionTarget> target;
  std::string action;

  // Sends the action to the target with this control as sender; false when nothing took it.
  bool sendAction();

 private:
  bool enabled_ = true;
};

// A push button. A press is tracked as the platform tracks it: in a nested event-tracking run loop
// until the button comes up (so timers of that mode fire meanwhile), highlighted while the pointer
// is over the button. A release over the enabled button sends its action. A disabled button
// ignores presses.
class Button : public Control {
 public:
  using Control::Control;

  std::string title;
  std::shared_ptr<gfx::Image> image;
  bool isHighlighted() const { return highlighted_; }

  void mouseDown(const Event& event) override;
  void mouseDragged(const Event& event) override;
  void mouseUp(const Event& event) override;

 private:
  bool isInside(const Event& event) const;
  bool highlighted_ = false;
  bool pressed_ = false;
};

}  // namespace host::ui

/*
 * Makes the view on first request and reports changed preferred sizes to the presenting popover.
 */
#include "host/ui/ViewController.h"

#include "host/ui/Popover.h"

namespace host::ui {

std::shared_ptr<View> ViewController::view() {
  if (!view_) {
    loadView();
    if (!view_) view_ = std::make_shared<View>();
    // Runs with view_ already set, so calling view() inside it does not load again.
    viewDidLoad();
  }
  return view_;
}

void ViewController::setPreferredContentSize(gfx::Size size) {
  if (size == preferredContentSize_) return;
  // Stored before the popover is told, so it can read the new size.
  preferredContentSize_ = size;
  if (auto popover = presenter_.lock()) popover->contentSizeDidChange();
}

void ViewController::loadView() { view_ = std::make_shared<View>(); }

}  // namespace host::ui

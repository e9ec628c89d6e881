#pragma once

#include <memory>

#include "host/gfx/Geometry.h"
#include "host/ui/Object.h"
#include "host/ui/View.h"

namespace host::ui {

// Manages one view, made when first asked for. Subclasses build their view in `loadView` and hear
// when it appears and disappears. Made with std::make_shared. Main thread only.
class ViewController : public Object {
 public:
  ViewController() = default;
  ~ViewController() override = default;
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // The view; the first call loads it (`loadView`, then `viewDidLoad`). A `loadView` that sets no
  // view leaves a plain empty view.
  std::shared_ptr<View> view();
  bool isViewLoaded() const { return view_ != nullptr; }
  // Replaces the view without loading anything.
  void setView(const std::shared_ptr<View>& view) { view_ = view; }

  // The size the controller would like its view to have when a container (a popover) shows it;
  // zero when it has no preference.
  gfx::Size preferredContentSize;

  // Makes the view (with `setView`); by default a plain view of no size.
  virtual void loadView();
  virtual void viewDidLoad() {}
  // Told after the view came on screen (a popover showing it), and after it left.
  virtual void viewDidAppear() {}
  virtual void viewDidDisappear() {}

 private:
  std::shared_ptr<View> view_;
};

}  // namespace host::ui

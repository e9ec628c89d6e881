#pragma once

#include <memory>

#include "host/gfx/Geometry.h"
#include "host/ui/Object.h"
#include "host/ui/View.h"

namespace host::ui {

class Popover;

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
  // zero when it has no preference. A popover showing the view follows a change at once.
  gfx::Size preferredContentSize() const { return preferredContentSize_; }
  void setPreferredContentSize(gfx::Size size);

  // Makes the view (with `setView`); by default a plain view of no size.
  virtual void loadView();
  virtual void viewDidLoad() {}
  // Told after the view came on screen (a popover showing it), and after it left.
  virtual void viewDidAppear() {}
  virtual void viewDidDisappear() {}

 private:
  friend class Popover;
  std::shared_ptr<View> view_;
  gfx::Size preferredContentSize_;
  // The popover showing the view now, told of size changes.
  std::weak_ptr<Popover> presenter_;
};

}  // namespace host::ui

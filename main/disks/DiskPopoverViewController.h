#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/gfx/Geometry.h"
#include "host/ui/Control.h"
#include "host/ui/StackView.h"
#include "host/ui/TextField.h"
#include "host/ui/ViewController.h"

namespace velmora {

// What the view controllers of the disk popovers share. Each popover's content is one column from its
// top, and the popover is as tall as the column needs: at least its own size, and at most
// `heightLimit`, beyond which its long text loses lines and ends with an ellipsis. A label that shows
// less than its text has the whole text as its tool tip. So a popover keeps its buttons inside it
// and never leaves the screen. Main thread only.
class DiskPopoverViewController : public host::ui::ViewController, public host::ui::ActionTarget {
 public:
  // The most height the popover may take, the visible height of the screen it shows on; 0 for no
  // limit. Whoever shows the popover sets it before showing it.
  double heightLimit = 0;

 protected:
  // Pins the column in a new root view of the popover's smallest size, makes it the view and fits
  // the popover to it. `longText`, when given, is the text that gives up lines beyond the limit.
  void setColumn(const std::shared_ptr<host::ui::StackView>& column, host::gfx::Size smallest, double spacing,
                 const std::shared_ptr<host::ui::TextField>& longText = nullptr);
  // Fits the popover to its column again, after a text in it changed.
  void fitToContent();

 private:
  std::weak_ptr<host::ui::StackView> column_;
  host::gfx::Size smallest_;
  double bottomMargin_ = 0;
  std::shared_ptr<host::ui::TextField> longText_;
  int longTextLines_ = 0;
};

// The height limit of a popover shown beside the view: the visible height of the screen holding
// the view's centre (the main screen when none does); 0 when there is no screen or no window.
double popoverHeightLimitBeside(const host::ui::View& view);

// A one-line title that names a disk, volume or item between typographic quotes, with a lead and a
// trail around them ("Eject “NAME”", "Erase “NAME”?"). When it does not fit, the name is shortened
// in its middle, so the lead, the name's end and both quotes always show.
class QuotedNameTitle : public host::ui::TextField {
 public:
  static std::shared_ptr<QuotedNameTitle> make(std::string lead, std::string name, std::string trail);
  std::vector<std::string> displayedLines() const override;

 private:
  std::string lead_;
  std::string name_;
  std::string trail_;
};

}  // namespace velmora

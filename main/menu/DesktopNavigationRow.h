#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/gfx/Color.h"
#include "host/gfx/Geometry.h"
#include "host/gfx/Image.h"
#include "main/menu/OpenMenu.h"
#include "main/spaces/DesktopSwitcher.h"

namespace host::ui {
class Menu;
}

namespace velmora {

class QuickActions;

// The desktop row of the open menu: Previous Desktop, Move Window to Previous Desktop, the desktop
// number, Move Window to Next Desktop and Next Desktop, appended to the menu as one item. Its buttons
// are pressed through the quick actions' hooks; what they do is the desktop switcher's, which sees
// the open menu through the row (`DesktopSwitchMenu`). Keeps nothing of its own between menus. Main
// thread only; its buttons hold it weakly.
class DesktopRow final : public DesktopSwitchMenu, public std::enable_shared_from_this<DesktopRow> {
 public:
  DesktopRow(MenuRowContext& context, QuickActions& quickActions);
  DesktopRow(const DesktopRow&) = delete;
  DesktopRow& operator=(const DesktopRow&) = delete;

  void addDesktopNavigationRow(const std::shared_ptr<host::ui::Menu>& menu);

  // Desktop switching closes the menu, takes the re-opening the quick button that started the switch
  // asked for, and re-opens the menu under the button that switched.
  void dismissMenu() override;
  std::pair<std::optional<bool>, std::optional<host::gfx::Point>> takeQuickButtonReopening() override;
  void reopenMenu(DesktopAnchorSide side, const std::optional<host::ax::Element>& window,
                  host::gfx::Point anchor) override;

 private:
  MenuRowContext& context_;
  QuickActions& quickActions_;
};

// The tool tips (and canonical names) of the desktop row's views, left to right.
inline constexpr const char* kPreviousDesktop = "Previous Desktop";
inline constexpr const char* kMoveWindowToPreviousDesktop = "Move Window to Previous Desktop";
inline constexpr const char* kDesktopNumber = "Desktop number";
inline constexpr const char* kMoveWindowToNextDesktop = "Move Window to Next Desktop";
inline constexpr const char* kNextDesktop = "Next Desktop";

// A desktop query's answer as the row reads it: anything but 0 is true, so a failure leaves the
// button usable and shows when its action runs.
inline bool desktopQueryTrue(std::int32_t result) { return result != 0; }

// What the row's buttons are enabled by, gathered once per build.
struct DesktopRowFacts {
  bool moveLeftHotKey = false;        // 79 available
  bool moveRightHotKey = false;       // 81 available
  bool missionControlHotKey = false;  // 32 available
  std::int32_t spaceLeft = 0;         // any space to the left of the active one
  std::int32_t spaceRight = 0;
  std::int32_t desktopLeft = 0;  // a desktop to the left, full-screen spaces passed over
  std::int32_t desktopRight = 0;
  bool windowCanMove = false;
};

struct DesktopRowStates {
  bool previousDesktop = false;
  bool moveWindowLeft = false;
  bool moveWindowRight = false;
  bool nextDesktop = false;
  bool operator==(const DesktopRowStates&) const = default;
};

// The Next buttons stay enabled on the last desktop while Mission Control's shortcut can add one.
bool previousDesktopEnabled(bool moveLeftHotKey, std::int32_t spaceLeft);
bool nextDesktopEnabled(bool moveRightHotKey, bool missionControlHotKey, std::int32_t spaceRight);
DesktopRowStates desktopRowStates(const DesktopRowFacts& facts);

// The desktop number's tool tip for `VLMCurrentDesktopIndex`'s answer.
std::string desktopNumberToolTip(std::int32_t desktopIndex);

// The row's preferred width: 164 with the desktop number, 134 without.
double desktopRowWidth(bool desktopNumberShown);

// Where a two-symbol image draws its images: the canvas holds both, overlapping by 3 points, each
// centred vertically; the first drawn lies at the left. Rectangles have their origin at the bottom
// left of the canvas.
struct CompositeLayout {
  host::gfx::Size canvas;
  host::gfx::Rect first;
  host::gfx::Rect second;
};
CompositeLayout compositeLayout(host::gfx::Size first, host::gfx::Size second);

// A base symbol with an arrow symbol beside it, in one colour, the arrow on the left when
// `arrowFirst`. Nothing when either symbol is missing. Not a template image.
std::shared_ptr<host::gfx::Image> compositeSymbolImage(const std::string& baseSymbol, const std::string& arrowSymbol,
                                                       bool arrowFirst, const std::string& accessibilityDescription,
                                                       const host::gfx::Color& colour);

}  // namespace velmora

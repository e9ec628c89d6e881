#pragma once

#include <memory>

#include "host/gfx/Font.h"
#include "host/gfx/Geometry.h"
#include "host/ui/Menu.h"
#include "host/ui/View.h"
#include "host/ui/Window.h"

namespace velmora {

class PersistentMenuSession;

// The layout numbers a plain row is measured and drawn with, so that a row always has room for its
// title at its measured width.
namespace PersistentMenuRowMetrics {
constexpr double rowHeight = 24;
constexpr double markedLead = 27;  // content start with a state mark
constexpr double plainLead = 14;   // content start without one
constexpr double titleGap = 4;
constexpr double imageSide = 16;
constexpr double imageAdvance = 22;
constexpr double arrowTrail = 24;  // trailing space that holds the submenu arrow
constexpr double plainTrail = 10;
}  // namespace PersistentMenuRowMetrics

// The text font of the rows: the menu font at the system font size.
inline host::gfx::Font persistentMenuFont() { return host::gfx::Font::menuFont(host::gfx::Font::systemFontSize()); }

// One level of the panel menu: a borderless, non-activating panel that never becomes key or main.
class PersistentMenuPanel : public host::ui::Panel {
 public:
  using Panel::Panel;
  bool canBecomeKeyWindow() const override { return false; }
  bool canBecomeMainWindow() const override { return false; }
};

// The translucent, flipped content of a level panel.
class PersistentMenuContentView : public host::ui::VisualEffectView {
 public:
  using VisualEffectView::VisualEffectView;
  bool isFlipped() const override { return true; }
  // The material redraws itself for the new appearance; the layer must stay without a background.
  void viewDidChangeEffectiveAppearance() override;
};

// A separator line across the level.
class PersistentMenuSeparatorView : public host::ui::View {
 public:
  using View::View;
  void drawRect(host::gfx::Rect dirtyRect) override;
};

// Hosts the view of a custom item; entering it clears the level's highlight.
class PersistentMenuCustomRowHolder : public host::ui::View {
 public:
  PersistentMenuCustomRowHolder(std::weak_ptr<PersistentMenuSession> session, int levelIndex, host::gfx::Rect frame);
  // Gives a hosted view that still has the frame this holder gave it its own size back.
  ~PersistentMenuCustomRowHolder() override;
  // The frame a hosted view gets: the holder's bounds inset by 2 points across and 1 down.
  host::gfx::Rect hostedFrame() const { return bounds().insetBy(2, 1); }

  std::weak_ptr<PersistentMenuSession> session;
  const int levelIndex;
  std::shared_ptr<host::ui::TrackingArea> trackingAreaRef;
  // The hosted view's size before the holder fitted it in, which a level opened again measures.
  host::gfx::Size hostedViewSize;

  void updateTrackingAreas() override;
  void mouseEntered(const host::ui::Event& event) override;
};

// A plain row: draws its item and reports hover and clicks to the panel menu.
class PersistentMenuRowView : public host::ui::View {
 public:
  PersistentMenuRowView(std::shared_ptr<host::ui::MenuItem> item, std::weak_ptr<PersistentMenuSession> session,
                        int levelIndex, host::gfx::Rect frame);

  const std::shared_ptr<host::ui::MenuItem> item;
  std::weak_ptr<PersistentMenuSession> session;
  const int levelIndex;
  std::shared_ptr<host::ui::TrackingArea> area;
  // Written only by the panel menu's hover handling.
  bool highlighted = false;

  bool acceptsFirstMouse(const host::ui::Event& event) override;
  void updateTrackingAreas() override;
  void mouseEntered(const host::ui::Event& event) override;
  void mouseDown(const host::ui::Event& event) override;
  void mouseUp(const host::ui::Event& event) override;
  void drawRect(host::gfx::Rect dirtyRect) override;
};

}  // namespace velmora

/*
 * Draws the pieces of a menu level and turns pointer events over them into calls on the session
 * that owns the level. Rows and holders reach the session through a weak pointer, so an event that
 * arrives after the session is gone has no effect on it. Hover and mouse down take the same path
 * into the session, while a release over a row is what sends the item's action and then closes the
 * menu. Rows read their item anew at each draw, so a changed title, state or enabled flag shows as
 * soon as the row is redisplayed.
 */
#include "main/menu/PersistentMenuViews.h"

#include <cmath>

#include "host/gfx/GraphicsContext.h"
#include "host/ui/Application.h"
#include "main/PersistentMenu.h"

namespace velmora {

using host::gfx::Color;
using host::gfx::Rect;
namespace metrics = PersistentMenuRowMetrics;

namespace {
// The level panels refuse to become key, so tracking has to be active regardless of key state or
// the rows would miss the pointer.
constexpr unsigned kHoverTrackingOptions = host::ui::TrackingAreaOptions::mouseEnteredAndExited |
                                           host::ui::TrackingAreaOptions::activeAlways |
                                           host::ui::TrackingAreaOptions::inVisibleRect;
}

void PersistentMenuContentView::viewDidChangeEffectiveAppearance() {
  VisualEffectView::viewDidChangeEffectiveAppearance();
  // Cleared after the base class has run, so that a background set during its handling does not
  // remain.
  layer.backgroundColor.reset();
}

// Fills a line one point high at the middle of the view, rounded down to a whole point: a height
// of 11 has its middle at 5.5, so the line covers 5 to 6.
void PersistentMenuSeparatorView::drawRect(Rect dirtyRect) {
  View::drawRect(dirtyRect);
  const auto b = bounds();
  auto* context = host::gfx::GraphicsContext::current();
  const auto operation = context ? context->compositingOperation : host::gfx::CompositingOperation::sourceOver;
  host::gfx::rectFillUsingOperation({{0, std::floor(b.midY())}, {b.width(), 1}}, Color::separatorColor(), operation);
}

// The hosted view's size is not recorded here. Whoever fits a view into the hosted frame has to
// store its former size in the holder, because the destructor hands that size back.
PersistentMenuCustomRowHolder::PersistentMenuCustomRowHolder(std::weak_ptr<PersistentMenuSession> owner, int level,
                                                             Rect frame)
    : View(frame), session(std::move(owner)), levelIndex(level) {}

// Only an exact match with the hosted frame is undone, so a view that has since been moved or
// resized keeps its frame. In a holder of 200 by 40 that frame is 196 by 38 at (2, 1); the origin
// stays and the size changes.
PersistentMenuCustomRowHolder::~PersistentMenuCustomRowHolder() {
  for (const auto& view : subviews())
    if (view->frame() == hostedFrame()) view->setFrame({view->frame().origin, hostedViewSize});
}

void PersistentMenuCustomRowHolder::updateTrackingAreas() {
  View::updateTrackingAreas();
  // The old area goes first; otherwise each update would add another one and a single entry would
  // be reported several times.
  if (trackingAreaRef) removeTrackingArea(trackingAreaRef);
  trackingAreaRef = std::make_shared<host::ui::TrackingArea>(bounds(), kHoverTrackingOptions,
                                                             std::static_pointer_cast<View>(shared_from_this()));
  addTrackingArea(trackingAreaRef);
}

void PersistentMenuCustomRowHolder::mouseEntered(const host::ui::Event&) {
  if (auto owner = session.lock()) owner->customRowHovered(levelIndex);
}

// The row shares ownership of its item but not of the session: the session owns the levels and
// they own the rows, so a strong pointer back would keep all of them alive.
PersistentMenuRowView::PersistentMenuRowView(std::shared_ptr<host::ui::MenuItem> menuItem,
                                             std::weak_ptr<PersistentMenuSession> owner, int level, Rect frame)
    : View(frame), item(std::move(menuItem)), session(std::move(owner)), levelIndex(level) {}

// A level panel never becomes key, so the first click has to act on the row instead of being spent
// on activating the window.
bool PersistentMenuRowView::acceptsFirstMouse(const host::ui::Event&) { return true; }

void PersistentMenuRowView::updateTrackingAreas() {
  View::updateTrackingAreas();
  if (area) removeTrackingArea(area);
  // An empty rectangle: the in-visible-rect option makes the area follow the row.
  area = std::make_shared<host::ui::TrackingArea>(Rect{}, kHoverTrackingOptions,
                                                  std::static_pointer_cast<View>(shared_from_this()));
  addTrackingArea(area);
}

void PersistentMenuRowView::mouseEntered(const host::ui::Event& event) {
  View::mouseEntered(event);
  if (auto owner = session.lock())
    owner->hoverItem(item, std::static_pointer_cast<PersistentMenuRowView>(shared_from_this()), levelIndex);
}

// Runs the hover handling again, so a press selects the row even when no enter event came before
// it.
void PersistentMenuRowView::mouseDown(const host::ui::Event&) {
  if (auto owner = session.lock())
    owner->hoverItem(item, std::static_pointer_cast<PersistentMenuRowView>(shared_from_this()), levelIndex);
}

// A release counts only inside the row, so dragging off it before letting go cancels the click.
void PersistentMenuRowView::mouseUp(const host::ui::Event& event) {
  if (!isMouseInRect(convertPointFromView(event.locationInWindow, nullptr), bounds())) return;
  // Held for the whole call: the action may dismiss the menu and drop every other reference.
  auto owner = session.lock();
  if ((event.modifierFlags & host::ui::EventModifierFlags::option) && owner && owner->onOptionClick) {
    // Called through a copy, so the function stays alive even if the handler replaces or clears
    // the session's callback while it runs. A false result falls through to the ordinary click
    // below.
    auto onOptionClick = owner->onOptionClick;
    if (onOptionClick(item, levelIndex == 0)) return;
  }
  // In each of these cases the click is ignored and the menu stays open.
  if (!owner || !item->enabled || item->isSeparatorItem() || item->hasSubmenu() || owner->claimsCustomSubmenu(item) ||
      item->action.empty())
    return;
  // The action goes out while the menu is still open; the target is held weakly by the item and is
  // null here if it no longer exists.
  host::ui::Application::shared().sendAction(item->action, item->target.lock(), item);
  owner->dismiss();
}

void PersistentMenuRowView::drawRect(Rect dirtyRect) {
  View::drawRect(dirtyRect);
  auto* context = host::gfx::GraphicsContext::current();
  if (!context) return;
  const auto b = bounds();
  const double height = b.height();
  const double width = b.width();

  // Painted first so that the mark, image and title lie on top of it.
  if (highlighted) {
    const auto match = host::ui::bestMatch(effectiveAppearance(),
                                           {host::ui::AppearanceName::darkAqua, host::ui::AppearanceName::aqua});
    const double alpha = match == host::ui::AppearanceName::darkAqua ? 0.38 : 0.30;
    context->fillRoundedRect(b.insetBy(1, 1), 4, 4, Color::systemBlue().withAlphaComponent(alpha));
  }

  const auto font = persistentMenuFont();
  const auto textColor = item->enabled ? Color::labelColor() : Color::secondaryLabelColor();
  using host::ui::ControlStateValue;
  // The mark's box runs from 7 to 23, which leaves 4 points before the content of a marked row at
  // 27.
  if (item->state == ControlStateValue::on)
    context->drawText("\u2713", {{7, 4}, {16, height - 8}}, font, textColor);
  else if (item->state == ControlStateValue::mixed)
    context->drawText("\u2212", {{7, 4}, {16, height - 8}}, font, textColor);

  // For a checked item with an image in a row 200 wide, the image starts at 27 and the title at
  // 49. The title then gets 141 points without an arrow (200 - 49 - 10) and 127 with one.
  double x = item->state != ControlStateValue::off ? metrics::markedLead : metrics::plainLead;
  if (item->image) {
    context->drawImage(*item->image, {{x, 4}, {metrics::imageSide, metrics::imageSide}});
    x += metrics::imageAdvance;
  }
  auto owner = session.lock();
  // An item without a submenu of its own still gets the arrow when another component shows one for
  // it.
  const bool arrow = item->hasSubmenu() || (owner && owner->claimsCustomSubmenu(item));
  const double trailing = arrow ? metrics::arrowTrail : metrics::plainTrail;
  context->drawText(item->title, {{x, 4}, {width - x - trailing, height - 8}}, font, textColor);
  if (arrow)
    context->drawText("\u203a", {{width - 18, 2}, {14, height - 4}}, host::gfx::Font::systemFont(15), textColor);
}

}  // namespace velmora

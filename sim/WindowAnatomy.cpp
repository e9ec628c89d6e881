/*
 * Works out where a window's buttons, title bar and text characters lie, and turns its described
 * elements into accessibility nodes. Positions are computed from the frame passed in on each call,
 * so they follow a window that moves. The button frames are the shared basis: windowButtonAt tests
 * them and isOnTitleBarBackground excludes them, which keeps one point from being both a button
 * and a place to drag. describedWindowChildren builds the nodes recursively and gives those with
 * text and a frame textRangeAtPoint for lookups.
 */
#include "sim/WindowAnatomy.h"

#include <cmath>

namespace sim {
namespace {

using host::gfx::Point;
using host::gfx::Rect;

constexpr double kButtonSize = 14;
constexpr double kTextInset = 4;
constexpr double kLineHeight = 16;
constexpr double kCharacterWidth = 8;

// In UTF-8 the bytes after a character's first have the form 10xxxxxx; skipping them counts code
// points, so the two bytes of "é" count once.
bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

GenNode describedNode(const ElementModel& element, Point offset) {
  std::optional<Rect> frame;
  if (element.frame)
    frame = Rect{{element.frame->minX() + offset.x, element.frame->minY() + offset.y}, element.frame->size};
  GenNode node = genNode(element.role, frame);
  node.laterInFront = true;
  node.actions = element.actions;
  if (element.subrole) node.attributes["AXSubrole"] = *element.subrole;
  if (element.title) node.attributes["AXTitle"] = *element.title;
  if (element.description) node.attributes["AXDescription"] = *element.description;
  if (element.identifier) node.attributes["AXIdentifier"] = *element.identifier;
  if (element.domClasses) node.attributes["AXDOMClassList"] = *element.domClasses;
  if (element.text) {
    std::int64_t characters = 0;
    for (unsigned char c : *element.text)
      if (!isContinuationByte(c)) ++characters;
    node.attributes["AXValue"] = *element.text;
    node.attributes["AXNumberOfCharacters"] = static_cast<double>(characters);
    // The lookup captures its own copies, so it does not depend on the element living on. Without
    // a frame there is nothing to measure from.
    if (frame)
      node.rangeForPosition = [text = *element.text, area = *frame](Point p) {
        return textRangeAtPoint(text, area, p);
      };
  }
  for (std::size_t i = 0; i < element.children.size(); ++i) {
    const auto& child = element.children[i];
    node.add(describedNode(child, offset));
    // A scroll bar is its parent's vertical or horizontal one by its shape.
    if (child.role == "AXScrollBar" && child.frame) {
      // The orientation is set on the stored child, after add, and the parent refers to it by its
      // index. A square bar counts as horizontal.
      const bool vertical = child.frame->size.height > child.frame->size.width;
      node.children.back().attributes["AXOrientation"] = vertical ? "AXVerticalOrientation" : "AXHorizontalOrientation";
      node.childReferences[vertical ? "AXVerticalScrollBar" : "AXHorizontalScrollBar"] = i;
    }
  }
  return node;
}

}  // namespace

bool hasWindowAnatomy(const AppModel& app) {
  return app.kind != AppKind::dock && app.kind != AppKind::menubar && app.kind != AppKind::screenshot;
}

const char* windowButtonRole(WindowButton button) {
  switch (button) {
    case WindowButton::close:
      return "AXCloseButton";
    case WindowButton::minimise:
      return "AXMinimizeButton";
    case WindowButton::zoom:
      return "AXZoomButton";
  }
  return "";
}

const char* windowButtonKey(WindowButton button) {
  switch (button) {
    case WindowButton::close:
      return "close";
    case WindowButton::minimise:
      return "minimise";
    case WindowButton::zoom:
      return "zoom";
  }
  return "";
}

std::optional<WindowButton> windowButtonFromKey(const std::string& key) {
  // Compares with windowButtonKey's own spellings, so the two directions agree.
  for (auto button : kWindowButtons)
    if (key == windowButtonKey(button)) return button;
  return std::nullopt;
}

Rect windowButtonFrame(const Rect& windowFrame, WindowButton button) {
  // Steps of 20 for buttons 14 wide leave gaps of 6: close spans 8 to 22, minimise 28 to 42 and
  // zoom 48 to 62.
  const double inset = button == WindowButton::close ? 8 : button == WindowButton::minimise ? 28 : 48;
  return {{windowFrame.minX() + inset, windowFrame.minY() + 8}, {kButtonSize, kButtonSize}};
}

std::optional<WindowButton> windowButtonAt(const WindowModel& window, Point point) {
  if (window.fullScreen) return std::nullopt;
  for (auto button : kWindowButtons)
    if (windowButtonFrame(window.frame, button).contains(point)) return button;
  return std::nullopt;
}

bool isOnTitleBarBackground(const WindowModel& window, Point point) {
  if (window.fullScreen || windowButtonAt(window, point)) return false;
  // In a window shorter than a title bar, the bar ends at the window's bottom edge.
  const Rect bar{window.frame.origin,
                 {window.frame.size.width, std::min(kWindowTitleBarHeight, window.frame.size.height)}};
  return bar.contains(point);
}

bool canZoom(const WindowModel& window) {
  return !window.minimized && !window.fullScreen && window.movable && window.resizable;
}

host::ax::Range textRangeAtPoint(const std::string& text, const Rect& area, Point point) {
  std::int64_t length = 0;
  for (unsigned char c : text)
    if (!isContinuationByte(c)) ++length;
  const double x = point.x - area.minX() - kTextInset, y = point.y - area.minY() - kTextInset;
  if (!area.contains(point) || !(x >= 0) || !(y >= 0)) return {length, 0};
  const double line = std::floor(y / kLineHeight), column = std::floor(x / kCharacterWidth);
  std::int64_t index = 0, atLine = 0, atColumn = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (isContinuationByte(c)) continue;
    // A line break takes up an index but is not itself a hit.
    if (c == '\n') {
      ++atLine;
      atColumn = 0;
    } else {
      if (static_cast<double>(atLine) == line && static_cast<double>(atColumn) == column) return {index, 1};
      ++atColumn;
    }
    ++index;
    if (static_cast<double>(atLine) > line) break;
  }
  return {length, 0};
}

std::vector<GenNode> describedWindowChildren(const WindowModel& window) {
  std::vector<GenNode> children;
  if (!window.elements) return children;
  // How far the window has moved from the fixture's origin: from (100, 100) to (150, 120) gives
  // (50, 20), which is added to the frame of each element at every depth.
  const Point offset{window.frame.minX() - window.fixtureOrigin.x, window.frame.minY() - window.fixtureOrigin.y};
  for (const auto& element : *window.elements) children.push_back(describedNode(element, offset));
  return children;
}

}  // namespace sim

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/gfx/Geometry.h"
#include "host/ui/TextField.h"
#include "host/ui/View.h"

namespace sim {

// An element of the program's windows as scripts see it: its kind ("label", "button", "checkbox",
// "radio", "switch", "popup", "pulldown", "field", "text" or "table"), its name and what its line
// tells about it, each part printed only when present.
struct ElementDescription {
  enum class State { none, on, mixed };
  struct Row;

  std::string kind;
  std::string name;
  std::optional<std::string> shows;               // what a person reads of a shortened text
  std::string identifier;                         // the user-interface identifier
  std::optional<std::vector<std::string>> items;  // a pop-up's, or a pull-down's after its first
  std::vector<std::string> onItems;               // a pull-down's items in the on state
  std::string toolTip;
  bool disabled = false;
  State state = State::none;             // of a checkbox, radio button, switch or push-on/push-off button
  bool secondary = false;                // a label in the secondary label colour
  std::optional<host::gfx::Rect> frame;  // on the screen, event coordinates
  std::string label;                     // the text of the nearest label before it
  bool red = false;                      // a label in the system red colour
  bool focused = false;                  // the first-responder field
  bool selected = false;                 // all of that field's text selected
  std::string keyEquivalent;             // "return" or "escape"
  std::string symbol;                    // the name of a button's symbol image
  std::vector<Row> rows;                 // a table's rows

  struct Row {
    int index = 0;
    std::string text;  // the texts of the row's labels joined by " | "
    bool selected = false;
    host::gfx::Rect frame;  // on the screen, event coordinates
    std::vector<ElementDescription> cells;
  };
};

// A frame as element lines print it, `[X, Y, W, H]`, each number rounded to a thousandth of a point.
std::string frameText(const host::gfx::Rect& frame);
// A number rounded as frames are.
std::string coordinateText(double value);

// What a person reads of a text field that shows less than its text (a line shortened with an
// ellipsis, or lines cut off): its lines as drawn, joined by line feeds. None when the whole text shows.
std::optional<std::string> shortenedText(const host::ui::TextField& field);
// The part every print line adds after a text that shows shortened, ` shows "DISPLAYED"`; "" when
// the displayed text is the full text.
std::string showsPart(const std::string& full, const std::string& displayed);
std::string showsPart(const host::ui::TextField& field);

// The element's line: `KIND "NAME"` and its parts in their order, without indentation.
std::string elementLine(const ElementDescription& element);
// The elements' lines in order; a table's rows follow it two spaces further in, each row's cells
// two more. `indent` spaces begin every line.
std::vector<std::string> elementLines(const std::vector<ElementDescription>& elements, int indent);

// The kind of element a view is, or nothing for a view that is no element (image views, stacks,
// scroll views and plain views).
std::optional<std::string> elementKind(const host::ui::View& view);

// Visits the visible elements of a tree, the root included, depth first in print order (a stack
// view's arranged views in their order, then its other subviews), with the text of the nearest
// visible label before each among the earlier views of its container ("" for a label, or when there
// is none). Hidden views and what they hold are left out. Stops when `visit` answers true, and then
// answers true.
using ElementVisitor =
    std::function<bool(const std::shared_ptr<host::ui::View>& view, const std::string& kind, const std::string& label)>;
bool visitElements(const std::shared_ptr<host::ui::View>& root, const ElementVisitor& visit);
// The same walk over every visible view, elements or not; `kind` is "" for a view that is no element.
bool visitViews(const std::shared_ptr<host::ui::View>& root, const ElementVisitor& visit);

// What an element's line tells of a view of that kind with that label.
ElementDescription describeElement(const host::ui::View& view, const std::string& kind, const std::string& label);
// Every visible element of the tree, in print order.
std::vector<ElementDescription> describeElements(const std::shared_ptr<host::ui::View>& root);

}  // namespace sim

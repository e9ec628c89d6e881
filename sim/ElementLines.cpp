#include "sim/ElementLines.h"

#include <algorithm>
#include <cmath>

#include "host/ui/Control.h"
#include "host/ui/PopUpButton.h"
#include "host/ui/Screen.h"
#include "host/ui/ScrollView.h"
#include "host/ui/StackView.h"
#include "host/ui/TableView.h"
#include "host/ui/TextField.h"
#include "host/ui/TextView.h"
#include "host/ui/Window.h"
#include "sim/Notation.h"

namespace sim {
namespace {

using host::ui::View;

std::string jsonList(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? ", " : "") + jsonString(texts[i]);
  return out + "]";
}

void appendLines(const std::vector<ElementDescription>& elements, int indent, std::vector<std::string>& out) {
  const std::string pad(static_cast<std::size_t>(indent), ' ');
  for (const auto& element : elements) {
    out.push_back(pad + elementLine(element));
    for (const auto& row : element.rows) {
      std::string line = pad + "  row " + std::to_string(row.index) + " " + jsonString(row.text);
      if (row.selected) line += " [selected]";
      out.push_back(line + " " + frameText(row.frame));
      appendLines(row.cells, indent + 4, out);
    }
  }
}

// The views of a container in print order: a stack's arranged views first.
std::vector<std::shared_ptr<View>> childrenInOrder(const View& view) {
  auto stack = dynamic_cast<const host::ui::StackView*>(&view);
  if (!stack) return view.subviews();
  auto children = stack->arrangedSubviews();
  for (const auto& sub : view.subviews())
    if (std::find(children.begin(), children.end(), sub) == children.end()) children.push_back(sub);
  return children;
}

bool visitTree(const std::shared_ptr<View>& view, const std::string& labelBefore, const ElementVisitor& visit) {
  if (view->isHidden()) return false;
  const auto kind = elementKind(*view).value_or("");
  if (visit(view, kind, kind == "label" ? std::string() : labelBefore)) return true;
  // A text view's label is the one before its scroll view, passed down through the clip view.
  auto scroll = dynamic_cast<const host::ui::ScrollView*>(view.get());
  if (!scroll && dynamic_cast<const host::ui::ClipView*>(view.get()))
    scroll = dynamic_cast<const host::ui::ScrollView*>(view->superview().get());
  std::string label =
      scroll && std::dynamic_pointer_cast<host::ui::TextView>(scroll->documentView()) ? labelBefore : std::string();
  for (const auto& child : childrenInOrder(*view)) {
    if (visitTree(child, label, visit)) return true;
    if (child->isHidden()) continue;
    if (auto field = std::dynamic_pointer_cast<host::ui::TextField>(child); field && elementKind(*field) == "label")
      label = field->stringValue;
  }
  return false;
}

std::string itemTitle(const host::ui::MenuItem& item) { return item.isSeparatorItem() ? "---" : item.title; }

}  // namespace

// Layout sums and coordinate flips leave traces of binary fractions; text measures in thousandths of
// a point, so a thousandth is as fine as a frame can mean.
std::string coordinateText(double value) { return numberText(std::round(value * 1000) / 1000 + 0.0); }

std::string frameText(const host::gfx::Rect& r) {
  return "[" + coordinateText(r.minX()) + ", " + coordinateText(r.minY()) + ", " + coordinateText(r.width()) + ", " +
         coordinateText(r.height()) + "]";
}

std::optional<std::string> shortenedText(const host::ui::TextField& field) {
  auto lines = field.displayedLines();
  bool shortened = field.isTruncated();
  // A label that clips its text shows the characters that lie wholly inside it (an editable field
  // scrolls instead, and a line with inline images is measured by its images).
  const double width = field.textWidth() + 1e-9;
  if (field.style.lineBreakMode == host::gfx::LineBreakMode::clipping && !field.isEditable)
    for (auto& line : lines) {
      if (line.find(host::ui::AttributedString::attachmentCharacter) != std::string::npos ||
          field.font.widthOfString(line) <= width)
        continue;
      std::string inside;
      for (const auto& character : host::gfx::charactersOf(line)) {
        if (field.font.widthOfString(inside + character) > width) break;
        inside += character;
      }
      line = inside;
      shortened = true;
    }
  if (!shortened) return std::nullopt;
  std::string shown;
  for (const auto& line : lines) shown += (shown.empty() ? "" : "\n") + line;
  return shown;
}

std::string showsPart(const std::string& full, const std::string& displayed) {
  return displayed == full ? std::string() : " shows " + jsonString(displayed);
}

std::string showsPart(const host::ui::TextField& field) {
  const auto shown = shortenedText(field);
  return shown ? " shows " + jsonString(*shown) : std::string();
}

std::string elementLine(const ElementDescription& e) {
  std::string line = e.kind + " " + jsonString(e.name);
  if (e.shows) line += " shows " + jsonString(*e.shows);
  if (!e.identifier.empty()) line += " id " + jsonString(e.identifier);
  if (e.items) line += " of " + jsonList(*e.items);
  if (!e.onItems.empty()) line += " on " + jsonList(e.onItems);
  if (!e.toolTip.empty()) line += " tip " + jsonString(e.toolTip);
  if (e.disabled) line += " [disabled]";
  if (e.state == ElementDescription::State::on) line += " [on]";
  if (e.state == ElementDescription::State::mixed) line += " [mixed]";
  if (e.secondary) line += " [secondary]";
  if (e.frame) line += " " + frameText(*e.frame);
  if (!e.label.empty()) line += " label " + jsonString(e.label);
  if (e.red) line += " [red]";
  if (e.focused) line += " [focused]";
  if (e.selected) line += " [selected]";
  if (!e.keyEquivalent.empty()) line += " [key=" + e.keyEquivalent + "]";
  if (!e.symbol.empty()) line += " symbol=" + e.symbol;
  return line;
}

std::vector<std::string> elementLines(const std::vector<ElementDescription>& elements, int indent) {
  std::vector<std::string> out;
  appendLines(elements, indent, out);
  return out;
}

std::optional<std::string> elementKind(const View& view) {
  if (dynamic_cast<const host::ui::TableView*>(&view)) return "table";
  if (auto field = dynamic_cast<const host::ui::TextField*>(&view)) return field->isEditable ? "field" : "label";
  if (auto popUp = dynamic_cast<const host::ui::PopUpButton*>(&view)) return popUp->pullsDown ? "pulldown" : "popup";
  if (dynamic_cast<const host::ui::Switch*>(&view)) return "switch";
  if (dynamic_cast<const host::ui::TextView*>(&view)) return "text";
  if (auto button = dynamic_cast<const host::ui::Button*>(&view)) {
    if (button->buttonType == host::ui::ButtonType::switchButton) return "checkbox";
    if (button->buttonType == host::ui::ButtonType::radio) return "radio";
    return "button";
  }
  return std::nullopt;
}

bool visitViews(const std::shared_ptr<View>& root, const ElementVisitor& visit) {
  return root && visitTree(root, "", visit);
}

bool visitElements(const std::shared_ptr<View>& root, const ElementVisitor& visit) {
  return visitViews(root, [&visit](const std::shared_ptr<View>& view, const std::string& kind,
                                   const std::string& label) { return !kind.empty() && visit(view, kind, label); });
}

ElementDescription describeElement(const View& view, const std::string& kind, const std::string& label) {
  ElementDescription e;
  e.kind = kind;
  e.identifier = view.identifier;
  e.toolTip = view.toolTip;
  e.label = label;
  if (auto control = dynamic_cast<const host::ui::Control*>(&view)) e.disabled = !control->isEnabled();
  auto window = view.window();
  if (window)
    e.frame = host::ui::eventRectFromFrameworkRect(
        window->convertRectToScreen(view.convertRectToView(view.bounds(), nullptr)));

  if (auto field = dynamic_cast<const host::ui::TextField*>(&view)) {
    e.name = field->stringValue;
    e.shows = shortenedText(*field);
    if (kind == "label") {
      e.secondary = field->textColor == host::gfx::Color::secondaryLabelColor();
      e.red = field->textColor.name() == host::gfx::NamedColor::systemRed;
    } else {
      e.focused = window && window->firstResponder().get() == &view;
      e.selected = field->isTextSelected();
    }
    return e;
  }
  if (auto popUp = dynamic_cast<const host::ui::PopUpButton*>(&view)) {
    e.name = popUp->displayedTitle();
    e.items.emplace();
    const auto& items = popUp->menu()->itemArray();
    // A pull-down's first item is its title, not one of its choices.
    for (std::size_t i = popUp->pullsDown ? 1 : 0; i < items.size(); ++i) {
      e.items->push_back(itemTitle(*items[i]));
      if (popUp->pullsDown && items[i]->state == host::ui::ControlStateValue::on) e.onItems.push_back(items[i]->title);
    }
    return e;
  }
  if (auto text = dynamic_cast<const host::ui::TextView*>(&view)) {
    e.name = text->stringValue;
    e.focused = window && window->firstResponder().get() == &view;
    return e;
  }
  if (auto toggle = dynamic_cast<const host::ui::Switch*>(&view)) {
    e.name = !view.identifier.empty() ? view.identifier : view.toolTip;
    if (toggle->state == host::ui::ControlStateValue::on) e.state = ElementDescription::State::on;
    if (toggle->state == host::ui::ControlStateValue::mixed) e.state = ElementDescription::State::mixed;
    return e;
  }
  if (auto button = dynamic_cast<const host::ui::Button*>(&view)) {
    e.name = !button->title.empty() ? button->title : !view.identifier.empty() ? view.identifier : view.toolTip;
    const bool hasState = button->buttonType != host::ui::ButtonType::momentaryPushIn;
    if (hasState && button->state == host::ui::ControlStateValue::on) e.state = ElementDescription::State::on;
    if (hasState && button->state == host::ui::ControlStateValue::mixed) e.state = ElementDescription::State::mixed;
    if (button->keyEquivalent == "\r") e.keyEquivalent = "return";
    if (button->keyEquivalent == "\x1b") e.keyEquivalent = "escape";
    if (button->image && button->image->isSymbol) e.symbol = button->image->name;
    return e;
  }
  if (auto table = dynamic_cast<const host::ui::TableView*>(&view)) {
    e.name = table->tableColumns().empty() ? std::string() : table->tableColumns().front().identifier;
    for (int row = 0; row < table->numberOfRows(); ++row) {
      auto rowView = table->rowViewAtRow(row);
      ElementDescription::Row line;
      line.index = row;
      line.selected = table->selectedRow() == row;
      if (window)
        line.frame = host::ui::eventRectFromFrameworkRect(
            window->convertRectToScreen(rowView->convertRectToView(rowView->bounds(), nullptr)));
      std::string texts;
      visitElements(rowView,
                    [&](const std::shared_ptr<View>& cell, const std::string& cellKind, const std::string& cellLabel) {
                      if (cell == rowView) return false;
                      if (cellKind == "label") {
                        auto field = std::static_pointer_cast<host::ui::TextField>(cell);
                        texts += (texts.empty() ? "" : " | ") + field->stringValue;
                      }
                      line.cells.push_back(describeElement(*cell, cellKind, cellLabel));
                      return false;
                    });
      line.text = texts;
      e.rows.push_back(std::move(line));
    }
    return e;
  }
  e.name = !view.identifier.empty() ? view.identifier : view.toolTip;
  return e;
}

std::vector<ElementDescription> describeElements(const std::shared_ptr<View>& root) {
  std::vector<ElementDescription> out;
  visitElements(root, [&out](const std::shared_ptr<View>& view, const std::string& kind, const std::string& label) {
    // A table's cells print under its rows.
    for (auto above = view->superview(); above; above = above->superview())
      if (std::dynamic_pointer_cast<host::ui::TableView>(above)) return false;
    out.push_back(describeElement(*view, kind, label));
    return false;
  });
  return out;
}

}  // namespace sim

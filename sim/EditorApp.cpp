#include "sim/EditorApp.h"

#include <algorithm>

#include "sim/WindowAnatomy.h"

namespace sim {
namespace {

WindowModel* frontEditorWindow(AppModel& app) {
  for (auto& w : app.windows)
    if (!w.minimized) return &w;
  return nullptr;
}

const WindowModel* frontEditorWindow(const AppModel& app) { return frontEditorWindow(const_cast<AppModel&>(app)); }

void replaceSelection(WindowModel& w, const std::string& with, const std::string& actionName) {
  TextEdit edit;
  edit.actionName = actionName;
  edit.textBefore = w.text;
  edit.selectionBefore = w.selectionStart;
  const auto start = std::min(w.selectionStart, w.text.size());
  const auto length = std::min(w.selectionLength, w.text.size() - start);
  w.text.replace(start, length, with);
  w.selectionStart = start + with.size();
  w.selectionLength = 0;
  edit.textAfter = w.text;
  edit.selectionAfter = w.selectionStart;
  w.undoStack.push_back(std::move(edit));
  w.redoStack.clear();
}

std::string selected(const WindowModel& w) {
  const auto start = std::min(w.selectionStart, w.text.size());
  return w.text.substr(start, std::min(w.selectionLength, w.text.size() - start));
}

}  // namespace

void editorMenuItemState(const AppModel& app, const Clipboard& clipboard, const MenuItemModel& item, std::string& title,
                         bool& enabled) {
  const WindowModel* w = frontEditorWindow(app);
  if (item.title == "Undo" || item.title == "Redo") {
    const bool undo = item.title == "Undo";
    const auto* stack = w ? (undo ? &w->undoStack : &w->redoStack) : nullptr;
    enabled = stack && !stack->empty();
    title = enabled ? item.title + " " + stack->back().actionName : item.title;
  } else if (item.title == "Cut" || item.title == "Copy") {
    enabled = w && w->selectionLength > 0;
  } else if (item.title == "Paste") {
    enabled = w && clipboard.text.has_value();
  } else if (item.title == "Select All") {
    enabled = w && !w->text.empty();
  }
}

bool editorPerform(AppModel& app, const Clipboard& clipboard, const std::string& title, const TextCopy& copy) {
  WindowModel* w = frontEditorWindow(app);
  if (!w) return false;
  if (title == "Select All") {
    w->selectionStart = 0;
    w->selectionLength = w->text.size();
  } else if (title == "Copy" || title == "Cut") {
    if (w->selectionLength == 0) return true;
    copy(selected(*w));
    if (title == "Cut") replaceSelection(*w, "", "Cut");
  } else if (title == "Paste") {
    if (clipboard.text) replaceSelection(*w, *clipboard.text, "Paste");
  } else if (title == "Undo" || title == "Redo") {
    auto& from = title == "Undo" ? w->undoStack : w->redoStack;
    auto& to = title == "Undo" ? w->redoStack : w->undoStack;
    if (from.empty()) return true;
    TextEdit edit = from.back();
    from.pop_back();
    w->text = title == "Undo" ? edit.textBefore : edit.textAfter;
    w->selectionStart = title == "Undo" ? edit.selectionBefore : edit.selectionAfter;
    w->selectionLength = 0;
    to.push_back(std::move(edit));
  } else {
    return false;
  }
  return true;
}

std::vector<GenNode> editorWindowChildren(const WindowModel& window, bool focused) {
  const auto& f = window.frame;
  const host::gfx::Rect content{{f.minX(), f.minY() + 28}, {f.size.width, std::max(0.0, f.size.height - 28)}};
  GenNode scroll = genNode("AXScrollArea", content);
  GenNode area = genNode("AXTextArea", content);
  // The text is copied only for the calls that read it; the tree lives no longer than one call.
  const WindowModel* shown = &window;
  area.deferred["AXValue"] = [shown] { return host::ax::Value(shown->text); };
  area.deferred["AXSelectedText"] = [shown] { return host::ax::Value(selected(*shown)); };
  area.rangeForPosition = [shown, content](host::gfx::Point p) { return textRangeAtPoint(shown->text, content, p); };
  area.attributes["AXSelectedTextRange"] = host::ax::Range{static_cast<std::int64_t>(window.selectionStart),
                                                           static_cast<std::int64_t>(window.selectionLength)};
  area.attributes["AXNumberOfCharacters"] = static_cast<double>(window.text.size());
  area.attributes["AXFocused"] = focused;
  scroll.add(std::move(area));
  return {scroll};
}

}  // namespace sim

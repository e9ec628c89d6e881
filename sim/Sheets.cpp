// The desktop's side of the program's sheets and open panels: recording them as they appear and
// answering them, from a pending script answer or from `answer sheet` and `answer panel`.
#include <algorithm>
#include <map>

#include "host/fs/FileSystem.h"
#include "host/ui/Alert.h"
#include "host/ui/Control.h"
#include "host/ui/OpenPanel.h"
#include "host/ui/PopUpButton.h"
#include "host/ui/TextField.h"
#include "host/ui/TextView.h"
#include "sim/Desktop.h"
#include "sim/ElementLines.h"
#include "sim/Notation.h"

namespace sim {
namespace {

using host::ui::View;

// The view of an accessory that a TARGET text names, as `move to` matches targets: its name,
// identifier, tool tip, label or title, or its kind and number ("field 1"). A label takes no value,
// so its text names the element it labels ("Subject:" the field after it); the label itself only
// when nothing else matches.
std::shared_ptr<View> accessoryTarget(const std::shared_ptr<View>& root, const std::string& text) {
  std::shared_ptr<View> firstLabel;
  std::shared_ptr<View> found;
  std::map<std::string, int> counts;
  visitElements(root, [&](const std::shared_ptr<View>& view, const std::string& kind, const std::string& label) {
    const auto element = describeElement(*view, kind, label);
    std::vector<std::string> texts{element.name, element.identifier, element.toolTip, element.label,
                                   kind + " " + std::to_string(++counts[kind])};
    if (auto button = std::dynamic_pointer_cast<host::ui::Button>(view)) texts.push_back(button->title);
    if (std::find(texts.begin(), texts.end(), text) == texts.end()) return false;
    if (kind == "label") {
      if (!firstLabel) firstLabel = view;
      return false;
    }
    found = view;
    return true;
  });
  return found ? found : firstLabel;
}

// Sets one value in an element; false with `why` set when the element cannot take it.
bool setValue(const std::shared_ptr<View>& view, const std::variant<std::string, bool>& value, std::string& why) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    if (auto field = std::dynamic_pointer_cast<host::ui::TextField>(view); field && field->isEditable) {
      field->stringValue = *text;
      return true;
    }
    if (auto textView = std::dynamic_pointer_cast<host::ui::TextView>(view); textView && textView->isEditable) {
      textView->stringValue = *text;
      return true;
    }
    if (auto popUp = std::dynamic_pointer_cast<host::ui::PopUpButton>(view); popUp && !popUp->pullsDown) {
      for (int i = 0; i < popUp->numberOfItems(); ++i)
        if (auto item = popUp->itemAtIndex(i); item && !item->isSeparatorItem() && item->title == *text) {
          popUp->selectItem(item);
          return true;
        }
      why = "the pop-up has no item " + jsonString(*text);
      return false;
    }
    why = "the element cannot take a text";
    return false;
  }
  const bool on = std::get<bool>(value);
  if (auto box = std::dynamic_pointer_cast<host::ui::Button>(view);
      box && box->buttonType == host::ui::ButtonType::switchButton) {
    if ((box->state == host::ui::ControlStateValue::on) != on) box->performClick();
    return true;
  }
  if (auto toggle = std::dynamic_pointer_cast<host::ui::Switch>(view)) {
    if ((toggle->state == host::ui::ControlStateValue::on) != on) toggle->performClick();
    return true;
  }
  why = "the element cannot take true or false";
  return false;
}

// Sets the values in the accessory in order; false with `why` set at the first that fails.
bool applyValues(const std::shared_ptr<View>& accessory, const std::vector<AccessoryValue>& values, std::string& why) {
  for (const auto& value : values) {
    auto view = accessory ? accessoryTarget(accessory, value.target) : nullptr;
    if (!view) {
      why = "the alert has no element " + jsonString(value.target);
      return false;
    }
    if (!setValue(view, value.value, why)) return false;
  }
  return true;
}

std::vector<std::string> panelOptions(const host::ui::OpenPanel& panel) {
  std::vector<std::string> options;
  if (panel.canChooseFiles) options.push_back("files");
  if (panel.canChooseDirectories) options.push_back("folders");
  if (panel.allowsMultipleSelection) options.push_back("multiple");
  if (!panel.treatsFilePackagesAsDirectories) options.push_back("packages");
  if (panel.canCreateDirectories) options.push_back("create-folders");
  return options;
}

// Whether the panel could offer the path: it exists in the root, and is a file (a package counts
// as one unless the panel browses into packages) in a panel that takes files, or a folder in one
// that takes folders.
bool panelOffers(const host::ui::OpenPanel& panel, const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  // Nothing outside the root: no step up.
  for (std::size_t start = 0; start <= path.size();) {
    auto end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  auto values = host::fs::itemValues(host::fs::URL::fileURL(path));
  if (!values) return false;
  const bool asFile = !values->isDirectory || (values->isPackage && !panel.treatsFilePackagesAsDirectories);
  return asFile ? panel.canChooseFiles : panel.canChooseDirectories;
}

}  // namespace

AlertRecord Desktop::sheetRecord(host::ui::Window& sheet) const {
  AlertRecord record;
  if (auto parent = sheet.sheetParent()) record.sheetOn = parent->title;
  if (auto* panel = dynamic_cast<host::ui::OpenPanel*>(&sheet)) {
    record.isPanel = true;
    record.title = panel->title;
    record.message = panel->message;
    record.prompt = panel->prompt;
    record.options = panelOptions(*panel);
    if (panel->directoryURL) record.folder = panel->directoryURL->path();
    return record;
  }
  if (auto* alert = dynamic_cast<host::ui::AlertWindow*>(&sheet)) {
    if (auto content = alert->contentView()) content->layoutSubtreeIfNeeded();
    record.message = alert->messageText;
    record.informative = alert->informativeText;
    record.buttons = alert->buttonTitles;
    record.accessoryLines = elementLines(describeElements(alert->accessoryView), 0);
  }
  return record;
}

bool Desktop::answerSheet(host::ui::Window& sheet, const std::string& button, const std::vector<AccessoryValue>& fields,
                          std::string& why) {
  auto* alert = dynamic_cast<host::ui::AlertWindow*>(&sheet);
  if (!alert) {
    why = "the sheet is an open panel";
    return false;
  }
  if (!applyValues(alert->accessoryView, fields, why)) return false;
  std::size_t index = 0;
  for (std::size_t i = 0; i < alert->buttonTitles.size(); ++i)
    if (alert->buttonTitles[i] == button) {
      index = i;
      break;
    }
  if (index < alert->buttonViews.size())
    if (auto pressed = std::dynamic_pointer_cast<host::ui::Button>(alert->buttonViews[index])) pressed->performClick();
  return true;
}

bool Desktop::answerPanel(host::ui::OpenPanel& panel, const std::optional<std::vector<std::string>>& paths,
                          std::string& why) {
  if (!paths) {
    panel.cancel();
    return true;
  }
  if (paths->size() > 1 && !panel.allowsMultipleSelection) {
    why = "the panel takes one item";
    return false;
  }
  std::vector<host::fs::URL> urls;
  for (const auto& path : *paths) {
    if (!panelOffers(panel, path)) {
      why = "the panel cannot offer " + jsonString(path);
      return false;
    }
    urls.push_back(host::fs::URL::fileURL(path));
  }
  panel.choose(std::move(urls));
  return true;
}

void Desktop::sheetShown(host::ui::Window& parent, host::ui::Window& sheet) {
  (void)parent;
  alerts_.push_back(sheetRecord(sheet));
  std::string why;
  if (auto* panel = dynamic_cast<host::ui::OpenPanel*>(&sheet)) {
    if (panelAnswers_.empty()) return;
    const auto answer = panelAnswers_.front();
    panelAnswers_.pop_front();
    if (!answerPanel(*panel, answer, why)) {
      alertAnswerFailures_.push_back(why);
      panel->cancel();
    }
    return;
  }
  if (alertAnswers_.empty()) return;
  const auto answer = alertAnswers_.front();
  alertAnswers_.pop_front();
  auto fields = answer.fields;
  if (answer.text) fields.insert(fields.begin(), AccessoryValue{"field 1", *answer.text});
  if (!answerSheet(sheet, answer.button, fields, why)) alertAnswerFailures_.push_back(why);
}

void Desktop::answerOpenPanel(host::ui::OpenPanel& panel) {
  alerts_.push_back(sheetRecord(panel));
  if (panelAnswers_.empty()) return panel.cancel();
  const auto answer = panelAnswers_.front();
  panelAnswers_.pop_front();
  std::string why;
  if (!answerPanel(panel, answer, why)) {
    alertAnswerFailures_.push_back(why);
    panel.cancel();
  }
}

bool applyAccessoryValues(const std::shared_ptr<host::ui::View>& accessory, const std::vector<AccessoryValue>& values,
                          std::string& why) {
  return applyValues(accessory, values, why);
}

}  // namespace sim

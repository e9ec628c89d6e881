// Runner commands for alerts, sheets and open panels: `answer alert|sheet|panel`, `print sheet`, and
// the lines of `print alerts`.
#include <nlohmann/json.hpp>
#include <ostream>

#include "host/ui/OpenPanel.h"
#include "host/ui/Window.h"
#include "sim/Desktop.h"
#include "sim/Notation.h"
#include "sim/ProgramWindows.h"
#include "sim/runner/CommandLine.h"
#include "sim/runner/Commands.h"
#include "sim/runner/Runner.h"

namespace sim {
namespace {

// The separator goes before each item but the first, and an empty list gives `[]`.
std::string bareList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + lineText(items[i]);
  return out + "]";
}

// The key window's open sheet: the key window itself when it is a sheet, else the sheet on it.
std::shared_ptr<host::ui::Window> keySheet() {
  // The first key window decides, and the search ends with it: a sheet on some other window is not
  // looked for.
  for (const auto& window : programWindowsInOrder()) {
    if (!window->isKeyWindow()) continue;
    if (window->isSheet()) return window;
    return window->attachedSheet();
  }
  return nullptr;
}

// FIELDS: a JSON object from TARGET texts to texts or Booleans, in the object's order.
std::optional<std::vector<AccessoryValue>> parseFields(std::string_view text, std::string& why) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value. The
  // ordered type keeps the keys as written, where plain `json` would sort them.
  auto given = nlohmann::ordered_json::parse(text, nullptr, false);
  if (given.is_discarded() || !given.is_object()) {
    why = "FIELDS must be a JSON object";
    return std::nullopt;
  }
  std::vector<AccessoryValue> values;
  for (const auto& [key, value] : given.items()) {
    // One value of another kind refuses the whole object: `{"Name": "a", "Count": 3}` fails on
    // `Count`, and the value read for `Name` is dropped.
    if (value.is_string())
      values.push_back({key, value.get<std::string>()});
    else if (value.is_boolean())
      values.push_back({key, value.get<bool>()});
    else {
      why = "the value of " + jsonString(key) + " must be a text, true or false";
      return std::nullopt;
    }
  }
  return values;
}

// BUTTON [TEXT | FIELDS], the reader past the kind of answer.
struct ButtonAnswer {
  std::string button;
  // Set only by the TEXT form, as `fields` is only by the FIELDS form, so the two are not filled
  // together. Both stay empty for a button alone, and for a button with `{}`.
  std::optional<std::string> text;
  std::vector<AccessoryValue> fields;
};
std::optional<ButtonAnswer> readButtonAnswer(CommandLineReader& reader, std::string& why) {
  auto button = reader.word(&why);
  if (!button) return std::nullopt;
  ButtonAnswer answer{*button, std::nullopt, {}};
  if (reader.atEnd()) return answer;
  const auto rest = reader.rest();
  // The first character picks the form. A TEXT that itself begins with a brace must be quoted, or
  // it is parsed as FIELDS.
  if (!rest.empty() && rest.front() == '{') {
    auto fields = parseFields(rest, why);
    if (!fields) return std::nullopt;
    answer.fields = std::move(*fields);
    return answer;
  }
  CommandLineReader tail(rest);
  auto text = tail.word(&why);
  // TEXT must be one word that fills the rest of the line. When a good word is followed by more,
  // no reason is written here, and `answerCommand` shows its usage instead.
  if (!text || !tail.atEnd()) return std::nullopt;
  answer.text = *text;
  return answer;
}

// `["PATH", …]` or `cancel`; none for cancel.
std::optional<std::optional<std::vector<std::string>>> readPanelAnswer(std::string_view rest, std::string& why) {
  // The outer optional tells whether the answer could be read, the inner one whether there are
  // paths. `cancel` is a filled outer with an empty inner; a bare `nullopt` is an error with `why`
  // set.
  if (rest == "cancel") return std::optional<std::vector<std::string>>();
  auto given = nlohmann::json::parse(rest, nullptr, false);
  // An empty array is refused too, so `cancel` is the one way to answer without a path.
  if (given.is_discarded() || !given.is_array() || given.empty()) {
    why = "usage: answer panel [\"PATH\", …] | cancel";
    return std::nullopt;
  }
  std::vector<std::string> paths;
  for (const auto& item : given) {
    if (!item.is_string()) {
      why = "usage: answer panel [\"PATH\", …] | cancel";
      return std::nullopt;
    }
    paths.push_back(item.get<std::string>());
  }
  return std::optional<std::vector<std::string>>(std::move(paths));
}

// Alert answers are queued on the desktop, so they can come before launch, and so can a panel's
// when none is open. A sheet's answer is applied at once and needs a sheet that is showing.
bool answerCommand(Runner& r, const std::string& line) {
  CommandLineReader reader(line);
  std::string why;
  reader.word(&why);  // "answer"
  auto kind = reader.word(&why);
  const std::string usage =
      "usage: answer alert|sheet \"BUTTON\" [\"TEXT\" | FIELDS] or answer panel [\"PATH\", …] | cancel";
  if (!kind || (*kind != "alert" && *kind != "sheet" && *kind != "panel")) {
    r.error(usage);
    return false;
  }
  if (*kind == "panel") {
    auto answer = readPanelAnswer(reader.rest(), why);
    if (!answer) {
      r.error(why);
      return false;
    }
    auto& desktop = r.ensureDesktop();
    // An open panel showing now takes the answer; otherwise the next one does.
    for (const auto& window : programWindowsInOrder())
      if (auto panel = std::dynamic_pointer_cast<host::ui::OpenPanel>(window); panel && panel->isOpen()) {
        // The first open panel in window order gets the answer. If it refuses, the command fails
        // with the reason, and the answer is not queued for a later panel.
        if (desktop.answerPanel(*panel, *answer, why)) return true;
        r.error(why);
        return false;
      }
    desktop.queuePanelAnswer(std::move(*answer));
    return true;
  }
  auto answer = readButtonAnswer(reader, why);
  if (!answer) {
    r.error(why.empty() ? usage : why);
    return false;
  }
  if (*kind == "alert") {
    if (answer->fields.empty())
      r.ensureDesktop().queueAlertAnswer(answer->button, answer->text);
    else
      r.ensureDesktop().queueAlertAnswer(answer->button, std::move(answer->fields));
    return true;
  }
  // `answer …` may come before launch: without the program there is no sheet to answer.
  auto sheet = r.programRunning() ? keySheet() : nullptr;
  if (!sheet) {
    r.error("no sheet");
    return false;
  }
  auto fields = std::move(answer->fields);
  // A sheet takes its text as a field: `answer sheet "Save" "Draft"` hands over one value, `field
  // 1` with `Draft`. An alert gets the text as it is.
  if (answer->text) fields.insert(fields.begin(), AccessoryValue{"field 1", *answer->text});
  if (!r.ensureDesktop().answerSheet(*sheet, answer->button, fields, why)) {
    r.error(why);
    return false;
  }
  return true;
}

}  // namespace

// Panels and alerts differ in their first part only. The window they are on ends the line for
// both, and the accessory lines follow, indented by four spaces.
void printAlertRecord(std::ostream& out, const AlertRecord& alert) {
  if (alert.isPanel) {
    out << "panel " << jsonString(alert.title) << " " << jsonString(alert.message) << " " << jsonString(alert.prompt)
        << " " << bareList(alert.options);
    if (alert.folder) out << " in " << jsonString(*alert.folder);
  } else {
    out << "alert " << jsonString(alert.message) << " " << jsonString(alert.informative) << " "
        << bareList(alert.buttons);
  }
  if (alert.sheetOn) out << " on " << jsonString(*alert.sheetOn);
  out << "\n";
  for (const auto& line : alert.accessoryLines) out << "    " << line << "\n";
}

void registerSheetCommands(Runner& runner) {
  runner.addCommand(
      "answer", [](Runner& r, const auto&, const std::string& line) { return answerCommand(r, line); },
      Runner::Arguments::restOfLine);
  runner.addPrint("sheet", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print sheet");
      return false;
    }
    if (!r.requireProgram()) return false;
    auto sheet = keySheet();
    if (!sheet) {
      // An absent sheet is a valid thing to print, so the command succeeds; `answer sheet` fails
      // in the same state.
      r.out() << "no sheet\n";
      return true;
    }
    printAlertRecord(r.out(), r.ensureDesktop().sheetRecord(*sheet));
    return true;
  });
}

}  // namespace sim

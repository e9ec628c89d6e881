// Runner commands for what other applications put on the general pasteboard and drag onto the
// program's windows.
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "host/ui/Dragging.h"
#include "host/ui/Screen.h"
#include "sim/Clipboard.h"
#include "sim/Desktop.h"
#include "sim/Notation.h"
#include "sim/ProgramWindows.h"
#include "sim/runner/CommandLine.h"
#include "sim/runner/Commands.h"
#include "sim/runner/Runner.h"
#include "sim/runner/ViewTargets.h"

namespace sim {
namespace {

constexpr const char* kDropUsage = "usage: drop JSON at X Y | drop JSON on TARGET";

// An array of strings each accepted by `valid`; nothing with `error` set otherwise.
template <typename Valid>
std::optional<std::vector<std::string>> stringList(const nlohmann::json& given, const std::string& key,
                                                   const std::string& what, Valid valid, std::string* error) {
  if (!given.is_array()) {
    *error = jsonString(key) + " must be an array of " + what;
    return std::nullopt;
  }
  std::vector<std::string> out;
  for (const auto& entry : given) {
    if (!entry.is_string() || !valid(entry.get<std::string>())) {
      *error = jsonString(key) + " must be an array of " + what;
      return std::nullopt;
    }
    out.push_back(entry.get<std::string>());
  }
  return out;
}

// The notation of `pasteboard`: a string is plain text alone; an object may give `files` (absolute
// paths in the root), `urls` (URL texts with a scheme), `url` (the "public.url" string) and `text`.
std::optional<Clipboard> clipboardFromJSON(const nlohmann::json& given, std::string* error) {
  Clipboard contents;
  if (given.is_string()) {
    contents.text = given.get<std::string>();
    return contents;
  }
  if (!given.is_object()) {
    *error = "the pasteboard must be a JSON string or object";
    return std::nullopt;
  }
  for (const auto& [key, value] : given.items()) {
    if (key == "files") {
      auto paths = stringList(
          value, key, "absolute paths",
          [](const std::string& path) {
            return !path.empty() && path.front() == '/' && path.find('\0') == std::string::npos;
          },
          error);
      if (!paths) return std::nullopt;
      contents.files = std::move(*paths);
    } else if (key == "urls") {
      auto urls = stringList(
          value, key, "URL texts", [](const std::string& text) { return host::fs::URL::fromString(text).has_value(); },
          error);
      if (!urls) return std::nullopt;
      contents.urls = std::move(*urls);
    } else if (key == "url" || key == "text") {
      if (!value.is_string()) {
        *error = jsonString(key) + " must be a string";
        return std::nullopt;
      }
      (key == "url" ? contents.url : contents.text) = value.get<std::string>();
    } else {
      *error = "unknown pasteboard key " + jsonString(key);
      return std::nullopt;
    }
  }
  return contents;
}

std::optional<Clipboard> parseContents(Runner& r, std::string_view text) {
  std::string why;
  auto given = parseJSON(text, &why);
  if (!given) {
    r.error(why == "not JSON" ? "not JSON: " + std::string(text) : why);
    return std::nullopt;
  }
  auto contents = clipboardFromJSON(*given, &why);
  if (!contents) r.error(why);
  return contents;
}

bool writePasteboard(Runner& r, const std::string& line) {
  CommandLineReader reader(line);
  std::string why;
  reader.word(&why);  // "pasteboard"
  const auto text = reader.rest();
  if (text.empty()) {
    r.error("usage: pasteboard JSON");
    return false;
  }
  auto contents = parseContents(r, text);
  if (!contents) return false;
  r.ensureDesktop().clipboard.write(std::move(contents->text), std::move(contents->files), std::move(contents->urls),
                                    std::move(contents->url));
  return true;
}

// Where `on TARGET` points, in event coordinates: `"TEXT" [N]` or `"TABLE" row N [top|bottom]`.
std::optional<host::gfx::Point> targetPlace(Runner& r, const std::vector<std::string>& target) {
  auto wholeNumber = [](const std::string& text, int lowest) -> std::optional<int> {
    int value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size() || value < lowest) return std::nullopt;
    return value;
  };
  const auto windows = programWindowsFrontToBack();
  if (target.size() >= 3 && target[1] == "row") {
    const auto row = wholeNumber(target[2], 0);
    RowPart part = RowPart::centre;
    if (target.size() == 4) part = target[3] == "top" ? RowPart::top : target[3] == "bottom" ? RowPart::bottom : part;
    if (!row || target.size() > 4 || (target.size() == 4 && part == RowPart::centre)) {
      r.error(kDropUsage);
      return std::nullopt;
    }
    auto place = tableRowPlace(windows, target[0], *row, part, true);
    if (!place) r.error("no view " + jsonString(target[0]) + " row " + std::to_string(*row));
    return place;
  }
  const auto nth = target.size() == 2 ? wholeNumber(target[1], 1) : std::optional<int>(1);
  if (target.empty() || target.size() > 2 || !nth) {
    r.error(kDropUsage);
    return std::nullopt;
  }
  scrollTargetIntoView(windows, target[0], *nth);
  auto place = viewTargetPlace(r.program().get(), windows, target[0], *nth);
  if (!place) r.error("no view " + jsonString(target[0]));
  return place;
}

bool dropOnWindow(Runner& r, const std::string& line) {
  CommandLineReader reader(line);
  std::string why;
  reader.word(&why);  // "drop"
  const auto rest = reader.rest();
  // The JSON ends where the shortest prefix before " at " or " on " parses.
  std::optional<nlohmann::json> given;
  std::string_view tail;
  for (std::size_t at = rest.find(' '); at != std::string_view::npos && !given; at = rest.find(' ', at + 1)) {
    const auto after = rest.substr(at + 1);
    if (after.substr(0, 3) != "at " && after.substr(0, 3) != "on ") continue;
    std::string ignored;
    given = parseJSON(rest.substr(0, at), &ignored);
    if (given) tail = after;
  }
  if (!given) {
    r.error(kDropUsage);
    return false;
  }
  auto words = splitCommandLine(tail, &why);
  if (!words || words->size() < 2) {
    r.error(words ? kDropUsage : why);
    return false;
  }
  std::string problem;
  auto contents = clipboardFromJSON(*given, &problem);
  if (!contents) {
    r.error(problem);
    return false;
  }
  std::optional<host::gfx::Point> place;
  if ((*words)[0] == "at") {
    const auto x = words->size() == 3 ? parseNumber((*words)[1]) : std::nullopt;
    const auto y = words->size() == 3 ? parseNumber((*words)[2]) : std::nullopt;
    if (!x || !y) {
      r.error(kDropUsage);
      return false;
    }
    if (!r.requireProgram()) return false;
    place = host::gfx::Point{*x, *y};
  } else {
    if (!r.requireProgram()) return false;
    place = targetPlace(r, {words->begin() + 1, words->end()});
    if (!place) return false;
  }
  auto window = programWindowAt(*place);
  if (!window) {
    r.error("no window of the program at " + numberText(place->x) + " " + numberText(place->y));
    return false;
  }
  const auto screenPoint = host::ui::frameworkPointFromEventPoint(*place);
  host::ui::dropFromOtherApplication(window, window->convertPointFromScreen(screenPoint), pasteboardItemsOf(*contents));
  return true;
}

}  // namespace

void registerPasteboardCommands(Runner& runner) {
  runner.addCommand(
      "pasteboard", [](Runner& r, const auto&, const auto& line) { return writePasteboard(r, line); },
      Runner::Arguments::restOfLine);
  runner.addCommand(
      "drop", [](Runner& r, const auto&, const auto& line) { return dropOnWindow(r, line); },
      Runner::Arguments::restOfLine);
}

}  // namespace sim

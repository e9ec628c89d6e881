#include "sim/runner/Runner.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "host/core/Log.h"
#include "host/core/RunLoop.h"
#include "host/defaults/Defaults.h"
#include "host/system/HotKeys.h"
#include "host/ui/Application.h"
#include "main/app/AppDelegate.h"
#include "main/main.h"
#include "sim/DemoDesktop.h"
#include "sim/KeyCodes.h"
#include "sim/Notation.h"

namespace sim {
namespace {

std::string trim(const std::string& text) {
  auto begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  auto end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

std::optional<double> parseSeconds(const std::string& text) {
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value) || value < 0) return std::nullopt;
  return value;
}

// Commands of the runner's contract that come with later parts of the program.
const std::vector<std::string> kLaterCommands{"move", "press", "release", "click", "hold", "drag", "key",
                                              "show", "choose", "shot", "fault"};

}  // namespace

std::optional<std::vector<std::string>> splitCommandLine(const std::string& line, std::string* error) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          word += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          word += line[i++];
        }
      }
      if (!closed) {
        if (error) *error = "unterminated quotation";
        return std::nullopt;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

Runner::Runner(std::ostream& out, Options options) : out_(out), options_(std::move(options)) {}

Runner::~Runner() {
  host::core::RunLoop::main().setDriver(nullptr);
  resetHost();
}

int Runner::run(const std::vector<std::string>& lines) {
  std::size_t index = 0;
  return run([&lines, index]() mutable -> std::optional<std::string> {
    if (index >= lines.size()) return std::nullopt;
    return lines[index++];
  });
}

int Runner::run(std::function<std::optional<std::string>()> next) {
  next_ = std::move(next);
  while (step()) {
  }
  out_.flush();
  return failed_ ? 1 : 0;
}

bool Runner::step() {
  auto line = next_();
  if (!line) return false;
  ++lineNumber_;
  execute(*line);
  out_.flush();
  return true;
}

void Runner::error(const std::string& reason) {
  out_ << "error: line " << lineNumber_ << ": " << reason << "\n";
  failed_ = true;
}

bool Runner::programRunning() const {
  const auto& application = host::ui::Application::shared();
  return launched_ && application.isRunning() && !application.hasTerminated();
}

bool Runner::requireProgram() {
  if (programRunning()) return true;
  error("not running");
  return false;
}

bool Runner::ensureDesktop() {
  if (desktop_) return true;
  desktop_ = Desktop::plain();
  desktop_->install();
  logMark_ = 0;
  return true;
}

void Runner::execute(const std::string& rawLine) {
  const std::string line = trim(rawLine);
  if (line.empty()) return;
  if (line[0] == '#') {
    if (options_.echoComments) out_ << line << "\n";
    return;
  }
  std::string why;
  auto words = splitCommandLine(line, &why);
  if (!words) {
    error(why);
    return;
  }
  executeCommand(*words, line);
  host::core::RunLoop::main().settle();
}

bool Runner::executeCommand(const std::vector<std::string>& words, const std::string& line) {
  const std::string& command = words[0];
  if (command == "desktop") return commandDesktop(words);
  if (command == "defaults") return commandDefaults(words, line);
  if (command == "launch") return commandLaunch();
  if (command == "print") return commandPrint(words);
  if (command == "status") {
    if (words.size() != 1) {
      error("usage: status");
      return false;
    }
    if (programRunning()) {
      out_ << "running\n";
    } else if (launched_ && host::ui::Application::shared().hasTerminated()) {
      out_ << "terminated\n";
    } else {
      error("not running");
      return false;
    }
    return true;
  }
  if (command == "wait") {
    auto seconds = words.size() == 2 ? parseSeconds(words[1]) : std::nullopt;
    if (!seconds) {
      error("usage: wait SECONDS");
      return false;
    }
    ensureDesktop();
    host::core::RunLoop::main().advance(*seconds);
    return true;
  }
  if (command == "answer") {
    if (words.size() != 3 || words[1] != "alert") {
      error("usage: answer alert \"BUTTON\"");
      return false;
    }
    ensureDesktop();
    desktop_->queueAlertAnswer(words[2]);
    return true;
  }
  if (command == "hotkey") {
    std::string why;
    auto combination = words.size() == 2 ? parseKeyCombination(words[1], &why) : std::nullopt;
    if (!combination) {
      error(why.empty() ? "usage: hotkey KEYS" : why);
      return false;
    }
    ensureDesktop();
    host::system::pressHotKey(combination->keyCode, combination->hotKeyModifiers());
    return true;
  }
  for (const auto& later : kLaterCommands) {
    if (command == later) {
      error("\"" + command + "\" is not available yet");
      return false;
    }
  }
  error("unknown command \"" + command + "\"");
  return false;
}

bool Runner::commandDesktop(const std::vector<std::string>& words) {
  if (words.size() > 2) {
    error("usage: desktop [FILE]");
    return false;
  }
  if (programRunning()) {
    error("the program is running; a desktop is loaded before launch");
    return false;
  }
  nlohmann::json fixture;
  if (words.size() == 1) {
    fixture = nlohmann::json::parse(demoDesktopFixture());
  } else {
    std::ifstream file(words[1]);
    if (!file) {
      error("cannot read \"" + words[1] + "\"");
      return false;
    }
    fixture = nlohmann::json::parse(file, nullptr, false);
    if (fixture.is_discarded()) {
      error("\"" + words[1] + "\" is not JSON");
      return false;
    }
  }
  std::string why;
  auto desktop = Desktop::fromFixture(fixture, &why);
  if (!desktop) {
    error(why);
    return false;
  }
  desktop_.reset();
  desktop_ = std::move(desktop);
  desktop_->install();
  launched_ = false;
  logMark_ = 0;
  return true;
}

bool Runner::commandDefaults(const std::vector<std::string>& words, const std::string& line) {
  ensureDesktop();
  auto domain = host::defaults::Defaults::standard();
  if (words.size() >= 2 && words[1] == "write") {
    // Everything after the key is the JSON value.
    std::istringstream stream(line);
    std::string skip, key;
    stream >> skip >> skip >> key;
    std::string json;
    std::getline(stream, json);
    json = trim(json);
    if (key.empty() || json.empty()) {
      error("usage: defaults write KEY JSON");
      return false;
    }
    auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded()) {
      error("not JSON: " + json);
      return false;
    }
    std::string why;
    auto value = valueFromJSON(parsed, &why);
    if (!value) {
      error(why);
      return false;
    }
    if (!domain->set(key, std::move(*value))) {
      error("the settings file could not be written");
      return false;
    }
    return true;
  }
  if (words.size() == 3 && words[1] == "delete") {
    domain->remove(words[2]);
    return true;
  }
  if (words.size() == 3 && words[1] == "read") {
    auto value = domain->object(words[2]);
    if (value)
      out_ << words[2] << " = " << jsonText(*value) << "\n";
    else
      out_ << words[2] << " absent\n";
    return true;
  }
  error("usage: defaults write KEY JSON | defaults delete KEY | defaults read KEY");
  return false;
}

bool Runner::commandLaunch() {
  if (programRunning()) {
    error("already running");
    return false;
  }
  if (launched_) {
    error("the program has ended; load a desktop to launch it again");
    return false;
  }
  ensureDesktop();
  launched_ = true;
  auto& loop = host::core::RunLoop::main();
  // Once launching has finished, the application's run loop asks for the script's next lines.
  loop.setDriver([this] { return step(); });
  velmora::velmoraMain();
  loop.setDriver(nullptr);
  return true;
}

bool Runner::commandPrint(const std::vector<std::string>& words) {
  const std::string what = words.size() >= 2 ? words[1] : "";
  if (what == "log" && words.size() == 2) {
    for (const auto& entry : host::core::Log::since(logMark_)) out_ << entry << "\n";
    return true;
  }
  if (what == "alerts" && words.size() == 2) {
    if (!desktop_) return true;
    for (const auto& alert : desktop_->takeAlerts()) {
      out_ << "alert " << sim::quoted(alert.message) << " " << sim::quoted(alert.informative) << " [";
      for (std::size_t i = 0; i < alert.buttons.size(); ++i) out_ << (i ? ", " : "") << alert.buttons[i];
      out_ << "]\n";
    }
    return true;
  }
  if (what == "controller" && words.size() == 2) {
    if (!requireProgram()) return false;
    printController();
    return true;
  }
  if (what.empty()) {
    error("usage: print WHAT");
    return false;
  }
  error("\"print " + what + "\" is not available yet");
  return false;
}

void Runner::printController() {
  const auto& c = *velmora::sharedAppDelegate()->controller;
  auto boolean = [](bool b) { return b ? "true" : "false"; };
  std::string order = "[";
  for (auto section : c.menuSectionOrder) order += (order.size() > 1 ? "," : "") + sim::quoted(velmora::toString(section));
  order += "]";
  out_ << "focusTargetApplication = " << boolean(c.focusTargetApplication) << "\n"
       << "mouseButtonLayout = " << sim::quoted(velmora::toString(c.mouseButtonLayout)) << "\n"
       << "menuTriggerMode = " << sim::quoted(velmora::toString(c.menuTriggerMode)) << "\n"
       << "launcherHoldDelay = " << realText(c.launcherHoldDelay) << "\n"
       << "showQuickActions = " << boolean(c.showQuickActions) << "\n"
       << "showFileFolderActions = " << boolean(c.showFileFolderActions) << "\n"
       << "showDesktopControls = " << boolean(c.showDesktopControls) << "\n"
       << "menuSectionOrder = " << order << "\n"
       << "showAppleMenu = " << boolean(c.showAppleMenu) << "\n"
       << "hideHelp = " << boolean(c.hideHelp) << "\n"
       << "showQuickTagsFlags = " << boolean(c.showQuickTagsFlags) << "\n"
       << "menuHoldDelay = " << realText(c.menuHoldDelay) << "\n";
}

}  // namespace sim

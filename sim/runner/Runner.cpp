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
#include "main/main.h"
#include "sim/DemoDesktop.h"
#include "sim/KeyCodes.h"
#include "sim/Notation.h"
#include "sim/runner/Commands.h"

namespace sim {
namespace {

std::string trim(const std::string& text) {
  auto begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  auto end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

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

Runner::Runner(std::ostream& out, Options options) : out_(out), options_(std::move(options)) {
  addCoreCommands();
  registerAllCommands(*this);
}

void Runner::addCommand(const std::string& name, Handler handler) { commands_[name] = std::move(handler); }
void Runner::addPrint(const std::string& what, Handler handler) { prints_[what] = std::move(handler); }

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

void Runner::queueInput(std::function<void()> input) { queuedInput_.push_back(std::move(input)); }

void Runner::runQueuedInput() {
  while (!queuedInput_.empty()) {
    auto input = std::move(queuedInput_.front());
    queuedInput_.pop_front();
    host::core::RunLoop::main().settle();
    input();
  }
}

bool Runner::step() {
  if (!queuedInput_.empty()) {
    auto input = std::move(queuedInput_.front());
    queuedInput_.pop_front();
    input();
    return true;
  }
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

Desktop& Runner::ensureDesktop() {
  if (!desktop_) {
    desktop_ = Desktop::plain();
    desktop_->install();
    logMark_ = 0;
  }
  return *desktop_;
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
  if (command == "print") return commandPrint(words, line);
  if (auto it = commands_.find(command); it != commands_.end()) {
    auto handler = it->second;
    return handler(*this, words, line);
  }
  error("unknown command \"" + command + "\"");
  return false;
}

void Runner::addCoreCommands() {
  addCommand("desktop", [](Runner& r, const auto& words, const auto&) { return r.commandDesktop(words); });
  addCommand("defaults", [](Runner& r, const auto& words, const auto& line) { return r.commandDefaults(words, line); });
  addCommand("launch", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 1) {
      r.error("usage: launch");
      return false;
    }
    return r.commandLaunch();
  });
  addCommand("status", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 1) {
      r.error("usage: status");
      return false;
    }
    if (r.programRunning()) {
      r.out() << "running\n";
    } else if (r.launched_ && host::ui::Application::shared().hasTerminated()) {
      r.out() << "terminated\n";
    } else {
      r.error("not running");
      return false;
    }
    return true;
  });
  addCommand("wait", [](Runner& r, const auto& words, const auto&) {
    auto seconds = words.size() == 2 ? parseNumber(words[1]) : std::nullopt;
    if (!seconds || *seconds < 0) {
      r.error("usage: wait SECONDS");
      return false;
    }
    r.ensureDesktop();
    host::core::RunLoop::main().advance(*seconds);
    return true;
  });
  addCommand("answer", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 3 || words[1] != "alert") {
      r.error("usage: answer alert \"BUTTON\"");
      return false;
    }
    r.ensureDesktop().queueAlertAnswer(words[2]);
    return true;
  });
  addCommand("hotkey", [](Runner& r, const auto& words, const auto&) {
    std::string why;
    auto combination = words.size() == 2 ? parseKeyCombination(words[1], &why) : std::nullopt;
    if (!combination) {
      r.error(why.empty() ? "usage: hotkey KEYS" : why);
      return false;
    }
    r.ensureDesktop();
    host::system::pressHotKey(combination->keyCode, combination->hotKeyModifiers());
    return true;
  });
  addPrint("log", [](Runner& r, const auto&, const auto&) {
    for (const auto& entry : host::core::Log::since(r.logMark_)) r.out() << entry << "\n";
    return true;
  });
  addPrint("alerts", [](Runner& r, const auto&, const auto&) {
    if (!r.desktop_) return true;
    for (const auto& alert : r.desktop_->takeAlerts()) {
      r.out() << "alert " << jsonString(alert.message) << " " << jsonString(alert.informative) << " [";
      for (std::size_t i = 0; i < alert.buttons.size(); ++i) r.out() << (i ? ", " : "") << alert.buttons[i];
      r.out() << "]\n";
    }
    return true;
  });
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
    std::string path = words[1];
    if (!path.empty() && path[0] != '/' && !options_.baseFolder.empty()) path = options_.baseFolder + "/" + path;
    std::ifstream file(path);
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
  // The new desktop's files are made before the old desktop goes, so a layout that cannot be made
  // leaves the old one in place.
  if (!desktop || !desktop->makeRoot(&why)) {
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

bool Runner::commandPrint(const std::vector<std::string>& words, const std::string& line) {
  if (words.size() < 2) {
    error("usage: print WHAT");
    return false;
  }
  auto it = prints_.find(words[1]);
  if (it == prints_.end()) {
    error("\"print " + words[1] + "\" is not available yet");
    return false;
  }
  auto handler = it->second;
  return handler(*this, words, line);
}

}  // namespace sim

/*
 * Runs a script line by line: each line is matched to a registered handler and run, and any
 * reported error makes the run end with status 1. `run` repeats `step`, which takes one queued
 * input or else the next line, and `execute` contains whatever a line throws. `launch` turns this
 * inside out, since the program's main function runs within its handler and the run loop's driver
 * calls `step` for the lines that follow. The program needs a desktop, and a plain one is made on
 * demand, so `desktop` must come before `launch` to choose another.
 */
#include "sim/runner/Runner.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "host/core/Log.h"
#include "host/core/RunLoop.h"
#include "host/defaults/Defaults.h"
#include "host/system/HotKeys.h"
#include "host/ui/Application.h"
#include "main/main.h"
#include "sim/DemoDesktop.h"
#include "sim/KeyCodes.h"
#include "sim/Notation.h"
#include "sim/runner/CommandLine.h"
#include "sim/runner/Commands.h"

namespace sim {
namespace {

// Carriage returns go too, so lines ending in CR LF read like others: `\t wait 1\r` has its first
// kept character at 2 and its last at 7, which gives the 6 characters `wait 1`.
std::string trim(std::string_view text) {
  auto begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  auto end = text.find_last_not_of(" \t\r");
  return std::string(text.substr(begin, end - begin + 1));
}

// Fixtures are read whole; none is anywhere near this size.
constexpr std::uintmax_t kMaxFixtureBytes = 64 * 1024 * 1024;

}  // namespace

std::optional<double> parseSeconds(Runner& runner, const std::string& text, const std::string& command,
                                   const std::string& usage) {
  double seconds = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // The number must fill the whole text: `1.5s` stops at the `s` and gets the usage error, while
  // `-1` parses and is refused by the range check below.
  if (text.empty() || problem != std::errc() || end != text.data() + text.size()) {
    runner.error("usage: " + usage);
    return std::nullopt;
  }
  // Also refuses NaN, which fails every comparison.
  if (!(seconds >= 0 && seconds <= kMaxWaitSeconds)) {
    runner.error("a " + command + " lasts 0 to " + numberText(kMaxWaitSeconds) + " seconds");
    return std::nullopt;
  }
  return seconds;
}

Runner::Runner(std::ostream& out, Options options) : out_(out), options_(std::move(options)) {
  addCoreCommands();
  registerAllCommands(*this);
}

void Runner::addCommand(const std::string& name, Handler handler, Arguments arguments) {
  commands_[name] = {std::move(handler), arguments};
}
void Runner::addPrint(const std::string& what, Handler handler, Arguments arguments) {
  prints_[what] = {std::move(handler), arguments};
}

Runner::~Runner() {
  // The driver set by `launch` captures this runner, so the loop must not keep it.
  host::core::RunLoop::main().setDriver(nullptr);
  // The program goes before the desktop it ran on.
  program_.reset();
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
  // Lines run by a launched program are taken from the same `next_`, so when `launch` returns this
  // loop goes on with whatever the program left unread.
  while (step()) {
  }
  out_.flush();
  return failed_ ? 1 : 0;
}

void Runner::queueInput(std::function<void()> input) { queuedInput_.push_back(std::move(input)); }

void Runner::runQueuedInput() {
  while (!queuedInput_.empty()) {
    // Taken off the queue before it runs, so an input may queue more without being run twice;
    // those are run here too, each after the loop has settled.
    auto input = std::move(queuedInput_.front());
    queuedInput_.pop_front();
    host::core::RunLoop::main().settle();
    input();
  }
}

bool Runner::step() {
  // Queued input goes before the next line, one item per step, and does not count as a line. A
  // false result means the script has run out.
  if (!queuedInput_.empty()) {
    auto input = std::move(queuedInput_.front());
    queuedInput_.pop_front();
    input();
    return true;
  }
  auto line = next_();
  if (!line) return false;
  // Blank lines and comments count too, so the number in an error matches the script.
  ++lineNumber_;
  execute(*line);
  out_.flush();
  return true;
}

// `executeLine` drops what handlers return, so a failure reaches the exit status by being reported
// here. Nothing is thrown: the caller has to return by itself.
void Runner::error(const std::string& reason) {
  out_ << "error: line " << lineNumber_ << ": " << lineText(reason) << "\n";
  failed_ = true;
}

bool Runner::programRunning() const {
  const auto& application = host::ui::Application::shared();
  // `launched_` stays set after the program ends, so the application's own state has to tell a
  // running program from an ended one.
  return launched_ && application.isRunning() && !application.hasTerminated();
}

bool Runner::requireProgram() {
  if (programRunning()) return true;
  error("not running");
  return false;
}

Desktop& Runner::ensureDesktop() {
  if (!desktop_) {
    // Kept only once made: a desktop that failed to install is no desktop.
    auto desktop = Desktop::plain();
    if (!options_.rootFolder.empty()) desktop->useRootFolder(options_.rootFolder);
    // Hooks run before `install`, here and in `commandDesktop`, so what they change is in place
    // when the desktop goes live.
    for (const auto& hook : desktopHooks_) hook(*desktop);
    desktop->install();
    desktop_ = std::move(desktop);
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
  // Whatever goes wrong inside one command is that line's failure; the script goes on, without
  // the rest of the input that line queued.
  std::string failure;
  // The order matters: volume changes are announced, the loop settles so that the program can
  // react, and only then are the failures of alert answers collected.
  try {
    executeLine(line);
    // What the line did to the disks is told to the program as the platform tells it.
    if (desktop_) desktop_->noticeVolumeChanges();
    host::core::RunLoop::main().settle();
    // An answer the line's alert could not take fails the line.
    if (desktop_)
      for (const auto& why : desktop_->takeAlertAnswerFailures()) error(why);
    return;
  } catch (const std::filesystem::filesystem_error& problem) {
    // Its text names paths on this machine; the transcript must not.
    failure = problem.code().message();
  } catch (const std::exception& problem) {
    failure = problem.what();
  } catch (...) {
  }
  queuedInput_.clear();
  // `failure` is empty when something other than a standard exception was thrown, and the colon is
  // then left out.
  error("the command failed unexpectedly" + (failure.empty() ? "" : ": " + failure));
}

void Runner::executeLine(const std::string& line) {
  CommandLineReader reader(line);
  std::string why;
  auto name = reader.word(&why);
  if (!name) {
    error(why);
    return;
  }
  auto it = commands_.find(*name);
  if (it != commands_.end() && it->second.arguments == Arguments::restOfLine) {
    // A copy is called, so the handler stays whole even if the call registers another one under
    // its name.
    auto handler = it->second.handler;
    handler(*this, {*name}, line);
    return;
  }
  if (*name == "print") {
    // Looks ahead on a copy, so `reader` still stands after `print` when the target turns out to
    // take split words.
    CommandLineReader peek = reader;
    if (auto what = peek.word(nullptr))
      if (auto print = prints_.find(*what);
          print != prints_.end() && print->second.arguments == Arguments::restOfLine) {
        auto handler = print->second.handler;
        handler(*this, {*name, *what}, line);
        return;
      }
  }
  auto words = reader.words(&why);
  if (!words) {
    error(why);
    return;
  }
  // With the name back in front, handlers count it: `wait 2` arrives as two words.
  words->insert(words->begin(), *name);
  executeCommand(*words, line);
}

bool Runner::executeCommand(const std::vector<std::string>& words, const std::string& line) {
  const std::string& command = words[0];
  if (command == "print") return commandPrint(words, line);
  if (auto it = commands_.find(command); it != commands_.end()) {
    auto handler = it->second.handler;
    return handler(*this, words, line);
  }
  error("unknown command " + jsonString(command));
  return false;
}

void Runner::addCoreCommands() {
  addCommand("desktop", [](Runner& r, const auto& words, const auto&) { return r.commandDesktop(words); });
  addCommand(
      "defaults", [](Runner& r, const auto&, const auto& line) { return r.commandDefaults(line); },
      Arguments::restOfLine);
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
    // A program that has ended is a valid answer; only one that was never launched, or is not up,
    // is an error.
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
    if (words.size() != 2) {
      r.error("usage: wait SECONDS");
      return false;
    }
    auto seconds = parseSeconds(r, words[1], "wait", "wait SECONDS");
    if (!seconds) return false;
    // The argument is checked first, so a malformed `wait` makes no desktop.
    r.ensureDesktop();
    host::core::RunLoop::main().advance(*seconds);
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
    // The mark is not moved, so printing the log again repeats the same entries.
    for (const auto& entry : host::core::Log::since(r.logMark_)) r.out() << lineText(entry) << "\n";
    return true;
  });
  addPrint("alerts", [](Runner& r, const auto&, const auto&) {
    if (!r.desktop_) return true;
    for (const auto& alert : r.desktop_->takeAlerts()) printAlertRecord(r.out(), alert);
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
    // A relative path is taken from the script's base folder: with base `/s`, `d.json` becomes
    // `/s/d.json`. Messages still name the path as the script wrote it.
    if (!path.empty() && path[0] != '/' && !options_.baseFolder.empty()) path = options_.baseFolder + "/" + path;
    const auto name = jsonString(words[1]);
    std::error_code ignored;
    const auto status = std::filesystem::status(path, ignored);
    if (std::filesystem::is_directory(status)) {
      error(name + " is a folder");
      return false;
    }
    // A pipe or a device could keep the run waiting, or reading, for ever.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
      error(name + " is not a file");
      return false;
    }
    // The path as the script's folder made it, so a reader sees where the runner looked.
    const auto unreadable = "cannot read " + name + (path == words[1] ? "" : " (looked for " + jsonString(path) + ")");
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      error(unreadable);
      return false;
    }
    std::string text;
    char buffer[65536];
    // A short last read fails but still delivers bytes, hence the second test: 70000 bytes come as
    // 65536, then 4464 with the stream at its end, then none.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
      text.append(buffer, static_cast<std::size_t>(file.gcount()));
      // Checked while reading, so an oversized file is dropped after at most one buffer too much.
      if (text.size() > kMaxFixtureBytes) {
        error(name + " is larger than a fixture can be");
        return false;
      }
    }
    if (file.bad()) {
      error(unreadable);
      return false;
    }
    std::string why;
    auto parsed = parseJSON(text, &why);
    if (!parsed) {
      error(name + (why == "not JSON" ? " is not JSON" : ": " + why));
      return false;
    }
    fixture = std::move(*parsed);
  }
  std::string why;
  auto desktop = Desktop::fromFixture(fixture, &why);
  if (desktop && !options_.rootFolder.empty()) desktop->useRootFolder(options_.rootFolder);
  // The new desktop's files are made before the old desktop goes, so a layout that cannot be made
  // leaves the old one in place.
  if (!desktop || !desktop->makeRoot(&why)) {
    error(why);
    return false;
  }
  for (const auto& hook : desktopHooks_) hook(*desktop);
  desktop_.reset();
  desktop_ = std::move(desktop);
  // Clearing this lets `launch` work again after a program has ended.
  launched_ = false;
  logMark_ = 0;
  try {
    desktop_->install();
  } catch (const std::exception&) {
    // A desktop half made is no desktop: the next command that needs one starts from the plain one.
    desktop_.reset();
    resetHost();
    error("the desktop could not be set up");
    return false;
  }
  return true;
}

bool Runner::commandDefaults(const std::string& line) {
  const std::string usage = "usage: defaults write KEY JSON | defaults delete KEY | defaults read KEY";
  CommandLineReader reader(line);
  std::string why;
  reader.word(&why);  // the command's name
  auto verb = reader.word(&why);
  if (verb && *verb == "write") {
    auto key = reader.word(&why);
    // The rest of the line is kept raw, so JSON with spaces needs no extra quoting. Without a key
    // it is empty, and the check below refuses the line.
    const std::string json(key ? reader.rest() : std::string_view());
    if (!why.empty() || !key || json.empty()) {
      error(why.empty() ? "usage: defaults write KEY JSON" : why);
      return false;
    }
    auto parsed = parseJSON(json, &why);
    if (!parsed) {
      error(why == "not JSON" ? "not JSON: " + json : why);
      return false;
    }
    auto value = valueFromJSON(*parsed, &why);
    if (!value) {
      error(why);
      return false;
    }
    ensureDesktop();
    if (!host::defaults::Defaults::standard()->set(*key, std::move(*value))) {
      error("the settings file could not be written");
      return false;
    }
    return true;
  }
  auto rest = verb ? reader.words(&why) : std::nullopt;
  if (!why.empty()) {
    error(why);
    return false;
  }
  if (!rest || rest->size() != 1 || (*verb != "delete" && *verb != "read")) {
    error(usage);
    return false;
  }
  const auto& key = rest->front();
  ensureDesktop();
  auto domain = host::defaults::Defaults::standard();
  if (*verb == "delete") {
    domain->remove(key);
    return true;
  }
  auto value = domain->object(key);
  // A missing key is an answer, not a failure, so it leaves the exit status unchanged.
  if (!value) {
    out_ << lineText(key) << " absent\n";
    return true;
  }
  // The settings file is the desktop's, and it may hold anything.
  if (nestedDeeperThan(*value, kMaxJSONDepth)) {
    error(jsonString(key) + " holds JSON nested deeper than " + std::to_string(kMaxJSONDepth) + " levels");
    return false;
  }
  out_ << lineText(key) << " = " << jsonText(*value) << "\n";
  return true;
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
  // Set before the program starts, because the lines that run inside `velmoraMain` test it through
  // `programRunning`.
  launched_ = true;
  auto& loop = host::core::RunLoop::main();
  // Once launching has finished, the application's run loop asks for the script's next lines.
  loop.setDriver([this] {
    for (const auto& hook : programStepHooks_) hook(*this);
    return step();
  });
  // A destructor clears the driver, so it is also cleared when the program's main function throws.
  struct DriverReset {
    ~DriverReset() { host::core::RunLoop::main().setDriver(nullptr); }
  } driverReset;
  // The script's following lines run inside this call, and the callback stores the delegate that
  // their handlers reach through `program()`.
  velmora::velmoraMain([this](const std::shared_ptr<velmora::AppDelegate>& delegate) { program_ = delegate; });
  return true;
}

std::vector<std::string> Runner::commandNames() const {
  std::vector<std::string> names;
  for (const auto& [name, command] : commands_) names.push_back(name);
  return names;
}

std::vector<std::string> Runner::printTargets() const {
  std::vector<std::string> names;
  for (const auto& [name, command] : prints_) names.push_back(name);
  return names;
}

bool Runner::commandPrint(const std::vector<std::string>& words, const std::string& line) {
  std::string known;
  // The list of targets is built up front for both error messages, with a comma before every name
  // but the first.
  for (const auto& name : printTargets()) known += (known.empty() ? "" : ", ") + name;
  if (words.size() < 2) {
    error("usage: print WHAT, where WHAT is one of " + known);
    return false;
  }
  auto it = prints_.find(words[1]);
  if (it == prints_.end()) {
    error("unknown print target " + jsonString(words[1]) + "; the targets are " + known);
    return false;
  }
  auto handler = it->second.handler;
  return handler(*this, words, line);
}

}  // namespace sim

#include "sim/Desktop.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "host/core/Clock.h"
#include "host/core/DispatchQueue.h"
#include "host/core/Log.h"
#include "host/core/RunLoop.h"
#include "host/defaults/Defaults.h"
#include "host/ui/Alert.h"
#include "host/ui/Application.h"
#include "sim/KeyCodes.h"
#include "sim/Notation.h"

namespace sim {
namespace {

const char* kProgramDomain = "local.drelbrook.Velmora";

// Keys of RUNNER.md's fixture format that this desktop does not model yet.
const std::set<std::string> kNotYetModelled{"files", "apps", "volumes", "spaces", "pasteboard"};

bool fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

bool readRect(const nlohmann::json& json, host::gfx::Rect& rect) {
  if (!json.is_array() || json.size() != 4) return false;
  for (const auto& n : json)
    if (!n.is_number()) return false;
  rect = {{json[0].get<double>(), json[1].get<double>()}, {json[2].get<double>(), json[3].get<double>()}};
  return rect.size.width > 0 && rect.size.height > 0;
}

bool readScreens(const nlohmann::json& json, std::vector<Screen>& screens, std::string* error) {
  if (!json.is_array() || json.empty()) return fail(error, "\"screens\" must be a non-empty array");
  screens.clear();
  for (std::size_t i = 0; i < json.size(); ++i) {
    const auto path = "screens[" + std::to_string(i) + "]";
    const auto& item = json[i];
    if (!item.is_object()) return fail(error, path + " must be an object");
    Screen screen;
    for (const auto& [key, value] : item.items()) {
      if (key == "frame") {
        if (!readRect(value, screen.frame)) return fail(error, path + ".frame must be [x, y, width, height]");
      } else if (key == "menuBarHeight" || key == "safeAreaTop") {
        if (!value.is_number() || value.get<double>() < 0)
          return fail(error, path + "." + key + " must be a number of points");
        (key == "menuBarHeight" ? screen.menuBarHeight : screen.safeAreaTop) = value.get<double>();
      } else {
        return fail(error, "unknown fixture key \"" + path + "." + key + "\"");
      }
    }
    screens.push_back(screen);
  }
  return true;
}

}  // namespace

std::unique_ptr<Desktop> Desktop::plain() { return std::unique_ptr<Desktop>(new Desktop()); }

std::unique_ptr<Desktop> Desktop::fromFixture(const nlohmann::json& fixture, std::string* error) {
  if (!fixture.is_object()) {
    fail(error, "a fixture is a JSON object");
    return nullptr;
  }
  auto desktop = plain();
  for (const auto& [key, value] : fixture.items()) {
    bool ok = true;
    if (key == "screens") {
      ok = readScreens(value, desktop->screens, error);
    } else if (key == "user") {
      const bool plainName = value.is_string() && !value.get<std::string>().empty() &&
                             value.get<std::string>().find('/') == std::string::npos &&
                             value.get<std::string>() != "." && value.get<std::string>() != "..";
      ok = plainName ? (desktop->user = value.get<std::string>(), true)
                     : fail(error, "\"user\" must be a plain user name");
    } else if (key == "trusted") {
      ok = value.is_boolean() ? (desktop->trusted = value.get<bool>(), true)
                              : fail(error, "\"trusted\" must be true or false");
    } else if (key == "hotKeysInUse") {
      if (!value.is_array()) {
        ok = fail(error, "\"hotKeysInUse\" must be an array of key combinations");
      } else {
        for (std::size_t i = 0; ok && i < value.size(); ++i) {
          std::string why;
          auto combination = value[i].is_string() ? parseKeyCombination(value[i].get<std::string>(), &why)
                                                  : std::nullopt;
          if (!combination)
            ok = fail(error, "hotKeysInUse[" + std::to_string(i) + "]: " + (why.empty() ? "not a string" : why));
          else
            desktop->hotKeysInUse.insert({combination->keyCode, combination->hotKeyModifiers()});
        }
      }
    } else if (key == "defaults") {
      if (!value.is_object()) {
        ok = fail(error, "\"defaults\" must be an object");
      } else {
        for (const auto& [name, item] : value.items()) {
          std::string why;
          auto converted = valueFromJSON(item, &why);
          if (!converted) {
            ok = fail(error, "defaults." + name + ": " + why);
            break;
          }
          desktop->initialDefaults.emplace_back(name, std::move(*converted));
        }
      }
    } else if (kNotYetModelled.count(key)) {
      ok = fail(error, "fixture key \"" + key + "\" is not supported yet");
    } else {
      ok = fail(error, "unknown fixture key \"" + key + "\"");
    }
    if (!ok) return nullptr;
  }
  return desktop;
}

Desktop::~Desktop() {
  if (host::ax::backend() == this) host::ax::setBackend(nullptr);
  if (host::ui::backend() == this) host::ui::setBackend(nullptr);
  host::system::setHotKeyBackend(nullptr);
  if (!rootPath_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(rootPath_, ignored);
  }
}

void Desktop::install() {
  resetHost();
  if (rootPath_.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-root-XXXXXX").string();
    if (::mkdtemp(pattern.data())) rootPath_ = pattern;
  }
  const std::string home = homeFolder();
  for (const auto& folder : {"/Applications", "/Volumes", "/tmp", "/usr/sbin", "/usr/bin"})
    std::filesystem::create_directories(hostPath(folder));
  for (const auto& folder : {"/Desktop", "/Documents", "/Downloads", "/Pictures", "/Music", "/Library/Preferences",
                             "/Library/Application Support"})
    std::filesystem::create_directories(hostPath(home + folder));

  auto domain = host::defaults::Defaults::atPath(
      hostPath(home + "/Library/Preferences/" + kProgramDomain + ".plist"));
  for (const auto& [key, value] : initialDefaults) domain->set(key, value);
  host::defaults::Defaults::setStandard(domain);

  host::ax::setBackend(this);
  host::ui::setBackend(this);
  host::system::setHotKeyBackend(this);
}

std::vector<AlertRecord> Desktop::takeAlerts() {
  std::vector<AlertRecord> taken;
  taken.swap(alerts_);
  return taken;
}

bool Desktop::isProcessTrusted(bool prompt) {
  if (prompt && !trusted) ++permissionPrompts_;
  return trusted;
}

int Desktop::answerAlert(const host::ui::Alert& alert) {
  alerts_.push_back({alert.messageText, alert.informativeText, alert.buttons()});
  if (alertAnswers_.empty()) return 0;
  const std::string wanted = alertAnswers_.front();
  alertAnswers_.pop_front();
  const auto& buttons = alert.buttons();
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i] == wanted) return static_cast<int>(i);
  return 0;
}

std::vector<host::ui::DisplayDescription> Desktop::displays() const {
  std::vector<host::ui::DisplayDescription> result;
  for (const auto& screen : screens) result.push_back({screen.frame, screen.menuBarHeight, screen.safeAreaTop});
  return result;
}

bool Desktop::isHotKeyTakenElsewhere(std::uint32_t keyCode, std::uint32_t modifiers) const {
  return hotKeysInUse.count({keyCode, modifiers}) > 0;
}

void resetHost() {
  host::core::waitForBackgroundWork();
  host::core::RunLoop::main().reset();
  host::core::Clock::useVirtual(0.0);
  host::core::Log::clear();
  host::ui::Application::shared().reset();
  host::system::resetHotKeys();
  host::defaults::Defaults::setStandard(nullptr);
}

}  // namespace sim

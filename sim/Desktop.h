#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/ax/Backend.h"
#include "host/defaults/Value.h"
#include "host/gfx/Geometry.h"
#include "host/system/HotKeys.h"
#include "host/ui/Backend.h"

namespace sim {

struct Screen {
  host::gfx::Rect frame{{0, 0}, {1440, 900}};  // top-left origin
  double menuBarHeight = 24;
  double safeAreaTop = 0;
};

struct AlertRecord {
  std::string message;
  std::string informative;
  std::vector<std::string> buttons;
};

// The simulated world behind the host: screens, the user and a file tree of its own (the root),
// trust, hot keys held by other processes, and the answers the user gives. Installing a desktop
// puts the host back in a new process's state and makes this desktop answer for it.
class Desktop : public host::ax::Backend, public host::ui::Backend, public host::system::HotKeyBackend {
 public:
  // Builds a desktop from a fixture. Nothing, with `error` naming the key path, when the fixture
  // has a key this desktop does not know or a value of the wrong shape.
  static std::unique_ptr<Desktop> fromFixture(const nlohmann::json& fixture, std::string* error);
  // The desktop every key's default describes.
  static std::unique_ptr<Desktop> plain();

  ~Desktop() override;
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Makes the root folder and the program's settings domain, writes the fixture's settings into
  // it, and installs this desktop behind the host with the virtual clock at 0.
  void install();

  // The folder on this machine that the program sees as "/".
  const std::string& rootPath() const { return rootPath_; }
  std::string hostPath(const std::string& platformPath) const { return rootPath_ + platformPath; }
  std::string homeFolder() const { return "/Users/" + user; }

  std::vector<Screen> screens{Screen{}};
  std::string user = "alex";
  bool trusted = true;
  std::set<std::pair<std::uint32_t, std::uint32_t>> hotKeysInUse;  // key code, hot-key modifiers
  std::vector<std::pair<std::string, host::defaults::Value>> initialDefaults;

  // The pointer, in event coordinates (origin top left of the main display), and what is held.
  host::gfx::Point pointer{720, 450};
  std::set<int> buttonsDown;        // 0 left, 1 right, 2 middle
  std::uint64_t modifierFlags = 0;  // event flags of the held modifier keys

  // Alerts: the next ones are answered with these buttons, in order; otherwise the first button.
  void queueAlertAnswer(std::string button) { alertAnswers_.push_back(std::move(button)); }
  std::vector<AlertRecord> takeAlerts();
  int permissionPromptsShown() const { return permissionPrompts_; }

  // host::ax::Backend
  bool isProcessTrusted(bool prompt) override;
  // host::ui::Backend
  int answerAlert(const host::ui::Alert& alert) override;
  std::vector<host::ui::DisplayDescription> displays() const override;
  host::gfx::Point pointerLocation() const override { return pointer; }
  // host::system::HotKeyBackend
  bool isHotKeyTakenElsewhere(std::uint32_t keyCode, std::uint32_t modifiers) const override;

 private:
  Desktop() = default;
  std::string rootPath_;
  std::deque<std::string> alertAnswers_;
  std::vector<AlertRecord> alerts_;
  int permissionPrompts_ = 0;
};

// Puts the host back in a new process's state with no desktop behind it. Tests use it between cases.
void resetHost();

}  // namespace sim

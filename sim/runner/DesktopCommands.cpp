// Runner commands that look at the simulated desktop through the program's readers, the system
// appearance, and faults.
#include <ostream>
#include <set>
#include <string>

#include "host/ax/Accessibility.h"
#include "host/events/EventTap.h"
#include "host/ui/Application.h"
#include "host/ui/Screen.h"
#include "host/workspace/Workspace.h"
#include "main/accessibility/AXReaders.h"
#include "main/settings/AppClassification.h"
#include "sim/AccessibilityServer.h"
#include "sim/Notation.h"
#include "sim/runner/CommandLine.h"
#include "sim/runner/Commands.h"
#include "sim/runner/Runner.h"

namespace sim {
namespace {

// Lets scripts look at the simulated desktop, switch its appearance and make parts of it
// misbehave. The print commands check their word count, then obtain the desktop through
// ensureDesktop and write plain lines, with a dash where something has no name. Faults take a
// longer path: the registered handler reads the name, passes tool and disk faults on with the
// reader still open, offers the rest to the service faults, and leaves what remains to
// desktopFault. That function sets flags on the desktop, which stay until the opposite fault
// resets them, and ends in the usage text when nothing matches.
std::string bundleOrDash(std::int32_t pid) {
  auto running = host::workspace::runningApplication(pid);
  return running && running->bundleIdentifier ? *running->bundleIdentifier : "-";
}

// Asks the program's own readers, not the desktop's model, so the line shows what the program
// would make of the point. Each lookup may fail by itself and leaves a dash in its field.
bool printTarget(Runner& r, const std::vector<std::string>& words) {
  auto x = words.size() == 4 ? parseNumber(words[2]) : std::nullopt;
  auto y = words.size() == 4 ? parseNumber(words[3]) : std::nullopt;
  if (!x || !y) {
    r.error("usage: print target X Y");
    return false;
  }
  r.ensureDesktop();
  std::optional<std::int32_t> pid;
  std::string role = "-";
  if (auto found = velmora::axElementAtPoint(*x, *y)) {
    pid = found->second;
    role = velmora::axStringAttribute(found->first, "AXRole").value_or("-");
  }
  // The element under the point decides the application; the owner of the window there is asked
  // only when no element was found, and the role then stays a dash.
  if (!pid) pid = velmora::windowOwnerPidAtPoint(true, *x, *y);
  // The title is printed as a JSON string, so a window really titled - appears in quotes and
  // differs from no window.
  std::string window = "-";
  if (pid)
    if (auto w = velmora::windowAtPoint(*pid, *x, *y))
      if (auto title = velmora::axStringAttribute(*w, "AXTitle")) window = jsonString(*title);
  // The menu bar test takes the point twice, in event coordinates and in the framework's.
  const auto framework = host::ui::frameworkPointFromEventPoint({*x, *y});
  auto boolean = [](bool b) { return b ? "true" : "false"; };
  r.out() << "app=" << (pid ? lineText(bundleOrDash(*pid)) : "-") << " pid=" << (pid ? std::to_string(*pid) : "-")
          << " window=" << window << " role=" << lineText(role)
          << " menubar=" << boolean(velmora::isPointOverMenuBar(*x, *y, false, framework.x, framework.y))
          << " dock=" << boolean(velmora::isDockAtPoint(*x, *y))
          << " screenshot=" << boolean(velmora::isScreenshotInterfaceAtPoint(*x, *y)) << "\n";
  return true;
}

// What `fault private-missing` can make missing: the two libraries, the entry points and the class.
const std::set<std::string>& privateInterfaceNames() {
  static const std::set<std::string> names{"SkyLight",
                                           "HIServices",
                                           "SLSMainConnectionID",
                                           "SLSGetActiveSpace",
                                           "SLSCopyManagedDisplaySpaces",
                                           "SLSCopySpacesForWindows",
                                           "_AXUIElementGetWindow",
                                           "CoreDockSendNotification",
                                           "SLSBridgedMoveWindowsToManagedSpaceOperation"};
  return names;
}

// The faults of the desktop's applications and taps; the words begin with "fault".
bool desktopFault(Runner& r, const std::vector<std::string>& words) {
  auto& desktop = r.ensureDesktop();
  const std::string what = words.size() >= 2 ? words[1] : "";
  // Taps that are already off are skipped, so they are not disabled a second time for a new
  // reason.
  auto disableTaps = [&desktop](host::events::EventType why) {
    for (const auto& tap : desktop.eventStream().taps())
      if (tap->isEnabled()) desktop.eventStream().disable(tap, why);
  };
  if ((what == "revoke-trust" || what == "grant-trust") && words.size() == 2) {
    // Granting trust only sets the flag; the taps stopped by a revocation are not switched on
    // again here.
    desktop.trusted = what == "grant-trust";
    // Without trust the system stops every tap of the process, as if by user input.
    if (!desktop.trusted) disableTaps(host::events::EventType::tapDisabledByUserInput);
    return true;
  }
  if ((what == "tap-timeout" || what == "tap-user-input") && words.size() == 2) {
    disableTaps(what == "tap-timeout" ? host::events::EventType::tapDisabledByTimeout
                                      : host::events::EventType::tapDisabledByUserInput);
    return true;
  }
  if ((what == "hang" || what == "unhang") && words.size() == 3) {
    auto app = desktop.appWithBundleID(words[2]);
    if (!app) {
      r.error("no running application " + jsonString(words[2]));
      return false;
    }
    // The flag is set on the application found now, so the application must be running before it
    // can hang.
    app->hung = what == "hang";
    return true;
  }
  if (what == "private-missing" && words.size() == 3) {
    // The list guards the spelling: an unknown name is reported instead of being stored and having
    // no effect.
    if (!privateInterfaceNames().count(words[2])) {
      r.error("no private interface " + jsonString(words[2]));
      return false;
    }
    // Names add up over several commands, and private-restore drops them all at once.
    desktop.missingPrivateInterfaces.insert(words[2]);
    return true;
  }
  if (what == "private-restore" && words.size() == 2) {
    desktop.missingPrivateInterfaces.clear();
    return true;
  }
  if ((what == "move-noop" || what == "move-works") && words.size() == 2) {
    desktop.moveDoesNothing = what == "move-noop";
    return true;
  }
  if ((what == "tap-refuse" || what == "tap-allow") && words.size() == 2) {
    desktop.tapsRefused = what == "tap-refuse";
    return true;
  }
  if (what == "open-fails" && words.size() == 3) {
    desktop.workspaceRequests.failOpening(words[2]);
    return true;
  }
  if (what == "open-works" && words.size() == 2) {
    desktop.workspaceRequests.openWorks();
    return true;
  }
  if (what == "slow-folder" && words.size() == 4) {
    if (words[2].empty() || words[2][0] != '/') {
      r.error("the slow folder " + jsonString(words[2]) + " is not an absolute path");
      return false;
    }
    // parseSeconds has reported a bad number by the time it returns nothing, so a second message
    // is not needed.
    auto seconds = parseSeconds(r, words[3], "slow folder", "fault slow-folder \"PATH\" SECONDS");
    if (!seconds) return false;
    desktop.setSlowFolder(words[2], *seconds);
    return true;
  }
  // A fault named but given the wrong words shows its own form; any other shows them all.
  static const char* const forms[] = {"revoke-trust",
                                      "grant-trust",
                                      "hang BUNDLEID",
                                      "unhang BUNDLEID",
                                      "tap-timeout",
                                      "tap-user-input",
                                      "private-missing NAME",
                                      "private-restore",
                                      "move-noop",
                                      "move-works",
                                      "tap-refuse",
                                      "tap-allow",
                                      "open-fails \"PREFIX\"",
                                      "open-works",
                                      "tool JSON",
                                      "swap-disk DISK",
                                      "missing-tool NAME",
                                      "update-check scheduled|probe",
                                      "updater-start",
                                      "login-item-refuse \"TEXT\"",
                                      "login-item-approval",
                                      "slow-folder \"PATH\" SECONDS"};
  // The text up to the first space is the fault's name, and a form without a space is compared
  // whole. So "fault hang" alone gives "usage: fault hang BUNDLEID", while an unknown or absent
  // name matches no form and gets all of them joined by bars.
  std::string all;
  for (const std::string form : forms) {
    if (form.substr(0, form.find(' ')) == what) return r.fail("usage: fault " + form);
    all += (all.empty() ? "" : " | ") + form;
  }
  r.error("usage: fault " + all);
  return false;
}

}  // namespace

void registerDesktopCommands(Runner& runner) {
  runner.addPrint("spaces", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print spaces");
      return false;
    }
    const auto& desktop = r.ensureDesktop();
    // Displays are numbered from 1 in the output but from 0 in the model.
    for (std::size_t d = 0; d < desktop.screens.size(); ++d)
      r.out() << "display " << d + 1 << ": " << desktop.spaces.line(d) << "\n";
    r.out() << "mission control " << (desktop.missionControlOpen() ? "open" : "closed") << "\n";
    return true;
  });

  runner.addPrint("target", [](Runner& r, const auto& words, const auto&) { return printTarget(r, words); });

  runner.addPrint("behaviour", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 3) {
      r.error("usage: print behaviour IDENTITY");
      return false;
    }
    r.ensureDesktop();
    r.out() << lineText(words[2]) << " = " << velmora::toString(velmora::applicationBehaviour(words[2])) << "\n";
    return true;
  });

  runner.addPrint("ax-calls", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print ax-calls");
      return false;
    }
    auto& desktop = r.ensureDesktop();
    // Counts arrive by process and are added up by bundle identifier: two processes of one bundle
    // with 3 and 2 calls print as 5. The ordered map sorts the lines by name, so they do not
    // depend on process numbers.
    std::map<std::string, int> byBundle;
    for (const auto& [pid, count] : desktop.accessibility().takeCallCounts()) {
      const AppModel* app = desktop.app(pid);
      // The program is known by its fixed process number and needs no lookup. Processes that the
      // desktop no longer knows, or that have no bundle identifier, share the dash.
      const std::string name = pid == Desktop::kProgramPid ? Desktop::kProgramBundleID
                               : app && app->bundleID      ? *app->bundleID
                                                           : "-";
      byBundle[name] += count;
    }
    for (const auto& [name, count] : byBundle) r.out() << lineText(name) << " " << count << "\n";
    return true;
  });

  runner.addPrint("pasteboard", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print pasteboard");
      return false;
    }
    const auto& text = r.ensureDesktop().clipboard.text;
    // A text is quoted, so a pasteboard holding the word null differs from one with no text.
    r.out() << "pasteboard = " << (text ? jsonString(*text) : "null") << "\n";
    return true;
  });

  runner.addPrint("beeps", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print beeps");
      return false;
    }
    r.out() << "beeps " << r.ensureDesktop().takeBeeps() << "\n";
    return true;
  });

  runner.addCommand("appearance", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2 || (words[1] != "light" && words[1] != "dark")) {
      r.error("usage: appearance light|dark");
      return false;
    }
    r.ensureDesktop().setSystemAppearance(words[1] == "dark" ? host::ui::AppearanceName::darkAqua
                                                             : host::ui::AppearanceName::aqua);
    // The desktop is changed first, so a program that reads the appearance when told finds the new
    // one. With no program running there is nobody to tell.
    if (r.programRunning()) host::ui::Application::shared().systemAppearanceDidChange();
    return true;
  });

  runner.addCommand(
      "fault",
      [](Runner& r, const auto&, const auto& line) {
        CommandLineReader reader(line);
        std::string why;
        reader.word(&why);  // "fault"
        const std::string what = reader.word(&why).value_or("");
        // These faults must come before the split into words, because diskFault wants the reader
        // just past the name; the JSON of a tool fault would be broken up by words().
        if (what == "tool" || what == "swap-disk" || what == "missing-tool") return diskFault(r, what, reader);
        auto rest = reader.words(&why);
        if (!rest) {
          r.error(why);
          return false;
        }
        // The list is put together again with "fault" in front, since the handlers count from
        // there: hang with one identifier makes 3 words.
        std::vector<std::string> words{"fault", what};
        words.insert(words.end(), rest->begin(), rest->end());
        // Service faults have to be picked out first, because desktopFault answers any name it
        // does not handle with a usage error.
        if (isServiceFault(what)) return serviceFault(r, words);
        return desktopFault(r, words);
      },
      Runner::Arguments::restOfLine);
}

}  // namespace sim

// Runner commands of the system's services: the certificates the program's HTTPS trusts, the
// software-update stand-in and the login item.
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/net/Http.h"
#include "host/system/Updater.h"
#include "sim/Notation.h"
#include "sim/SystemServices.h"
#include "sim/runner/Commands.h"
#include "sim/runner/Runner.h"

namespace sim {
namespace {

// A certificate file is small; anything larger is not one.
constexpr std::uintmax_t kMaxCertificateBytes = 1 << 20;

// The PEM text of FILE, a file of this machine; relative paths are taken from the script's folder.
std::optional<std::string> readCertificateFile(Runner& r, const std::string& given) {
  std::string path = given;
  // Only a relative path gets the prefix: `certs/a.pem` with the base `/tests` is read from
  // `/tests/certs/a.pem`, while `/etc/a.pem` is read as given. An empty path stays empty and ends
  // as "no file".
  if (!path.empty() && path[0] != '/' && !r.options().baseFolder.empty()) path = r.options().baseFolder + "/" + path;
  // Errors quote the path as the script wrote it, so the transcript does not depend on where the
  // script's folder lies.
  const auto name = jsonString(given);
  std::error_code ignored;
  const auto status = std::filesystem::status(path, ignored);
  if (!std::filesystem::is_regular_file(status)) {
    r.error(std::filesystem::exists(status) ? name + " is not a file" : "no file " + name);
    return std::nullopt;
  }
  // Checked before the read, so that a huge file is not loaded: 1048576 bytes pass, 1048577 do
  // not. When the size cannot be taken, the call returns the largest value of its type and ends
  // here too.
  if (std::filesystem::file_size(path, ignored) > kMaxCertificateBytes) {
    r.error(name + " is larger than a certificate can be");
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!file && !file.eof()) {
    r.error("cannot read " + name);
    return std::nullopt;
  }
  // Checked again on the bytes read, since the file may have grown after its size was taken.
  if (text.size() > kMaxCertificateBytes) {
    r.error(name + " is larger than a certificate can be");
    return std::nullopt;
  }
  if (host::net::certificateCount(text) == 0) {
    r.error(name + " holds no PEM certificate");
    return std::nullopt;
  }
  return text;
}

}  // namespace

// These names and the branches of `serviceFault` go together. A name added here without a branch
// there would run the last one and set the login item's approval.
bool isServiceFault(const std::string& what) {
  return what == "update-check" || what == "updater-start" || what == "login-item-refuse" ||
         what == "login-item-approval";
}

// Expects `words[1]` to be a name `isServiceFault` accepts, as the last branch does not test it.
// The faults other than update-check only set state on the desktop, loading the plain one if none
// is loaded.
bool serviceFault(Runner& r, const std::vector<std::string>& words) {
  const std::string what = words.size() >= 2 ? words[1] : "";
  if (what == "update-check") {
    const bool scheduled = words.size() == 3 && words[2] == "scheduled";
    if (words.size() != 3 || (!scheduled && words[2] != "probe"))
      return r.fail("usage: fault update-check scheduled|probe");
    r.ensureDesktop();
    auto updater = host::system::Updater::current();
    if (!updater) return r.fail("no updater");
    updater->checkForUpdates(scheduled ? host::system::UpdateCheck::scheduled : host::system::UpdateCheck::probe);
    return true;
  }
  if (what == "updater-start") {
    if (words.size() != 2) return r.fail("usage: fault updater-start");
    if (r.programRunning()) return r.fail("the program is running; fault updater-start comes before launch");
    r.ensureDesktop().updaterStartFails = true;
    return true;
  }
  if (what == "login-item-refuse") {
    if (words.size() != 3 || words[2].empty()) return r.fail("usage: fault login-item-refuse \"TEXT\"");
    r.ensureDesktop().loginItem.refusal = words[2];
    return true;
  }
  if (words.size() != 2) return r.fail("usage: fault login-item-approval");
  r.ensureDesktop().loginItem.approvalRequired = true;
  return true;
}

// The list of certificates is shared by the desktop hook and the `trust` handler; the pointers
// they capture keep it alive after this function returns.
void registerServiceCommands(Runner& runner) {
  // Trusted for the rest of the run: every desktop loaded later trusts them too.
  auto trusted = std::make_shared<std::vector<std::string>>();
  runner.addDesktopHook([trusted](Desktop& desktop) {
    for (const auto& pem : *trusted) desktop.trustCertificate(pem);
  });
  runner.addCommand("trust", [trusted](Runner& r, const auto& words, const auto&) {
    if (words.size() != 3 || words[1] != "certificate") return r.fail("usage: trust certificate \"FILE\"");
    if (r.programRunning()) return r.fail("the program is running; a certificate is trusted before launch");
    auto pem = readCertificateFile(r, words[2]);
    if (!pem) return false;
    // The desktop comes before the list. If `ensureDesktop` loads one here, the hook runs over a
    // list without this certificate and this call adds it; with the push first, the same text
    // would be trusted twice. The push also moves the text away, so it has to be last.
    r.ensureDesktop().trustCertificate(*pem);
    trusted->push_back(std::move(*pem));
    return true;
  });

  runner.addPrint("login-item", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) return r.fail("usage: print login-item");
    r.out() << "login item " << loginItemStatusName(r.ensureDesktop().loginItem.status) << "\n";
    return true;
  });

  runner.addPrint("updater", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) return r.fail("usage: print updater");
    if (!r.requireProgram()) return false;
    auto updater = host::system::Updater::current();
    // Unlike in `fault update-check`, a missing updater is an answer here, not a failure.
    if (!updater) {
      r.out() << "updater none\n";
      return true;
    }
    const auto feed = updater->feedURL();
    auto boolean = [](bool b) { return b ? "true" : "false"; };
    r.out() << "updater feed=" << (feed ? jsonString(*feed) : "-")
            << " automaticChecks=" << boolean(updater->automaticallyChecksForUpdates())
            << " automaticDownloads=" << boolean(updater->automaticallyDownloadsUpdates()) << "\n";
    return true;
  });

  runner.addPrint("update-checks", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) return r.fail("usage: print update-checks");
    if (!r.requireProgram()) return false;
    for (const auto& line : r.ensureDesktop().takeUpdateChecks()) r.out() << line << "\n";
    return true;
  });
}

}  // namespace sim

/*
 * Holds two fixed lists of applications, one of bundle identifiers and one of simplified names,
 * and serves each as a hash set. A display name has to pass through normalisedApplicationName
 * before it is looked up in the name set, because that set's entries are lower case with no spaces
 * or punctuation.
 */
#include "main/settings/IgnoredApplications.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace velmora {
namespace {

// Set lookup compares whole strings and is case-sensitive, so an entry must carry the exact
// capitals of the identifier it is meant to match.
constexpr const char* kIgnoredBundleIdentifiers[] = {
    "com.apple.airport.airportutility",
    "com.apple.audio.AudioMIDISetup",
    "com.apple.Automator",
    "com.apple.ColorSyncUtility",
    "com.apple.CoreLocationAgent",
    "com.apple.DigitalColorMeter",
    "com.apple.findmy",
    "com.apple.keychainaccess",
    "com.apple.loginwindow",
    "com.apple.MenuBarAgent",
    "com.apple.MigrateAssistant",
    "com.apple.notificationcenterui",
    "com.apple.UserNotificationCenter",
    "com.apple.printcenter",
    "com.apple.Siri",
    "com.apple.siri.launcher",
    "com.apple.SystemProfiler",
    "com.apple.systempreferences",
    "com.apple.BluetoothFileExchange",
    "com.apple.BluetoothFileExchangeApp",
    "com.apple.AquaAppearanceHelper",
    "com.apple.backgroundtaskmanagement.agent",
    "com.apple.coreservices.uiagent",
};

// Entries must already be in the form normalisedApplicationName returns; one with a capital, a
// space or a hyphen could never match a normalised name. Normalising does not fold spellings,
// which is why both "center" and "centre" forms are listed.
constexpr const char* kIgnoredNormalisedNames[] = {
    "airportutility",
    "aquaappearance",
    "aquaappearancehelper",
    "audiomidisetup",
    "automator",
    "backgroundtaskmanagement",
    "backgroundtaskmanager",
    "backgroundtaskmanagementagent",
    "bluetoothfileexchange",
    "colorsyncutility",
    "corelocationagent",
    "coreservicesagent",
    "coreservicesuiagent",
    "digitalcolormeter",
    "findmy",
    "keychain",
    "keychainaccess",
    "loginwindow",
    "menubaragent",
    "migrationassistant",
    "notificationcenter",
    "notificationcentre",
    "usernotificationcenter",
    "printcenter",
    "printcentre",
    "siri",
    "softwareupdatenotification",
    "softwareupdatenotificationmanager",
    "systeminformation",
    "systemsettings",
};

}  // namespace

// Each set is built once, on first use; start-up asks for both so that happens before anything else.
void buildIgnoredApplicationSets() {
  // The returned references are dropped on purpose: calling each function is what fills its static
  // set.
  ignoredBundleIdentifiers();
  ignoredNormalisedNames();
}

const std::unordered_set<std::string>& ignoredBundleIdentifiers() {
  static const std::unordered_set<std::string> set(std::begin(kIgnoredBundleIdentifiers),
                                                   std::end(kIgnoredBundleIdentifiers));
  return set;
}

const std::unordered_set<std::string>& ignoredNormalisedNames() {
  static const std::unordered_set<std::string> set(std::begin(kIgnoredNormalisedNames),
                                                   std::end(kIgnoredNormalisedNames));
  return set;
}

std::string normalisedApplicationName(std::string_view displayName) {
  // Bytes that are not valid UTF-8 become U+FFFD here, which is neither a letter nor a digit, so
  // the loop below drops them.
  icu::UnicodeString name =
      icu::UnicodeString::fromUTF8(icu::StringPiece(displayName.data(), static_cast<int32_t>(displayName.size())));
  name.toLower(icu::Locale::getRoot());
  icu::UnicodeString kept;
  for (int32_t i = 0; i < name.length();) {
    const UChar32 c = name.char32At(i);
    if (u_isalpha(c) || u_isdigit(c)) kept.append(c);
    // Steps by whole code points: a character outside the basic plane takes two UTF-16 units, and
    // advancing by one would land inside its surrogate pair.
    i += U16_LENGTH(c);
  }
  std::string result;
  kept.toUTF8String(result);
  return result;
}

}  // namespace velmora

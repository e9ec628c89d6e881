/*
 * Holds two lookup sets for recognising ignored applications, one by bundle identifier and one by
 * simplified name. Both are empty until buildIgnoredApplicationSets runs, so it must come before
 * any lookup. A displayed name has to pass through normalisedApplicationName before it is looked
 * up in the name set. Nothing here locks the sets, so building must not overlap with reading.
 */
#include "main/interception/IgnoredApplications.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace velmora {
namespace {

std::unordered_set<std::string> bundleIdentifiers;
std::unordered_set<std::string> normalisedNames;

// Set lookup is exact, including case, so each entry must be spelled just as the application's
// identifier is.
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

// Entries must already have the form normalisedApplicationName produces, lower case without spaces
// or punctuation, or they can never match. Spelling variants such as "center" and "centre" need an
// entry each.
constexpr const char* kIgnoredNormalisedNames[] = {
    "airportutility",        "aquaappearance",        "aquaappearancehelper",
    "audiomidisetup",        "automator",             "backgroundtaskmanagement",
    "backgroundtaskmanager", "backgroundtaskmanagementagent", "bluetoothfileexchange",
    "colorsyncutility",      "corelocationagent",     "coreservicesagent",
    "coreservicesuiagent",   "digitalcolormeter",     "findmy",
    "keychain",              "keychainaccess",        "loginwindow",
    "menubaragent",          "migrationassistant",    "notificationcenter",
    "notificationcentre",    "usernotificationcenter", "printcenter",
    "printcentre",           "siri",                  "softwareupdatenotification",
    "softwareupdatenotificationmanager", "systeminformation", "systemsettings",
};

}  // namespace

void buildIgnoredApplicationSets() {
  // Assignment replaces the old contents, so a repeated call is harmless to the result, but it
  // invalidates iterators into the sets.
  bundleIdentifiers = std::unordered_set<std::string>(std::begin(kIgnoredBundleIdentifiers),
                                                      std::end(kIgnoredBundleIdentifiers));
  normalisedNames =
      std::unordered_set<std::string>(std::begin(kIgnoredNormalisedNames), std::end(kIgnoredNormalisedNames));
}

const std::unordered_set<std::string>& ignoredBundleIdentifiers() { return bundleIdentifiers; }
const std::unordered_set<std::string>& ignoredNormalisedNames() { return normalisedNames; }

// Lowers the name and keeps only letters and digits, so "System Settings" becomes
// "systemsettings". A name with neither gives an empty string.
std::string normalisedApplicationName(std::string_view displayName) {
  icu::UnicodeString name = icu::UnicodeString::fromUTF8(icu::StringPiece(displayName.data(),
                                                                          static_cast<int32_t>(displayName.size())));
  name.toLower(icu::Locale::getRoot());
  icu::UnicodeString kept;
  for (int32_t i = 0; i < name.length();) {
    const UChar32 c = name.char32At(i);
    if (u_isalpha(c) || u_isdigit(c)) kept.append(c);
    // Steps by whole code points: one outside the basic plane takes two UTF-16 units and must not
    // be split.
    i += U16_LENGTH(c);
  }
  std::string result;
  kept.toUTF8String(result);
  return result;
}

}  // namespace velmora

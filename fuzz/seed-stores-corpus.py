#!/usr/bin/env python3
"""Writes the seed inputs of SettingsDomainFuzz and StoredListsFuzz from the shapes the tests and the
scenario fixtures store. SettingsDomainFuzz takes a settings domain file (XML or binary property list);
StoredListsFuzz takes a selector byte (0 manual applications, 1 pins, 2 custom folders, 3 Saved Copies)
and the stored JSON. Usage: seed-stores-corpus.py FUZZ-FOLDER"""
import datetime
import os
import plistlib
import struct
import sys

pins = ('[{"id":"PIN-SELECT","bundleID":"com.example.Editor","path":[{"title":"Edit","occurrence":0},'
        '{"title":"Select All","occurrence":0}]},{"id":"PIN-COPY","bundleID":"com.example.Editor",'
        '"path":[{"title":"Edit","occurrence":1}],"folderID":"F-WORK"},{"id":"PIN-EMPTY","bundleID":"b","path":[],'
        '"folderID":null}]')
folders = '[{"id":"F-WORK","name":"Work"},{"id":"F-AUTO","name":"Application Menus"}]'
manual = ('[{"identifier":"com.example.Tool","name":"Tool","path":"/Applications/Tool.app"},'
          '{"identifier":"executable:/usr/local/bin/tool","name":"tool","path":"/usr/local/bin/tool"}]')
copies = ('[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","date":803205000.5,"sourceApplication":"Mail",'
          '"text":"stored earlier","inBin":false,"note":"ignored"},{"id":"0b2a6c1e-7d4f-4e8a-9c3b-5f1d2e3a4b5c",'
          '"date":0,"sourceApplication":"Editor","text":"a \\"quoted\\"\\nline","inBin":true}]')

settings = {
    "VelmoraEnabled": True, "OstrelEnabled": "YES", "OstrelTriggerMode": "middleClick", "OstrelHoldDelay": 0.5,
    "MenuHoldDelay": -1, "MouseButtonLayout": "threeButton", "MenuTriggerMode": "optionRightClick",
    "ShowQuickActions": 0, "HideHelp": "no", "MenuSectionOrder": ["quickActions", "applicationMenus", "bogus"],
    "AppMenuBehaviourDefault": "macOSFirst",
    "AppMenuBehaviourOverrides": {"com.apple.finder": "macOSOnly", "executable:/Applications/Tool": "ignoreApplication"},
    "AppMenuManualApplications": manual.encode(), "CustomMenuPins": pins.encode(), "CustomMenuFolders": folders.encode(),
    "AutomaticApplicationMenuFolder": "F-AUTO", "ApplicationMenusFolder": "F-AUTO",
    "DisabledMenuButtons": ["Trash", "Cut"], "ShowDesktopIdentifier": False, "ClockFace": "analogue",
    "SupportEndpoint": "https://support.example.com/x", "SupportAccessKey": "k",
    "SavedCopiesPanelOrigin": "{100, 200}",
    "AppleSymbolicHotKeys": {"79": {"enabled": True, "value": {"parameters": [65535, 123, 8650752], "type": "standard"}},
                             "32": {"enabled": 0}},
    "LauncherCustomPaths": ["/Users/fuzz/Documents", "/Applications/Tools.app", "/Users/fuzz/../../etc/passwd",
                            "relative/path", "/Users/fuzz/notes.txt",
                            "/Users/fuzz/Documents/up/tmp", "/Users/fuzz/Documents/etc/passwd", "/Users/fuzz/Documents/Tools.app"],
    "LauncherCustomWebsites": ["https://WWW.Example.com/docs", "http://news.example.org/", "ftp://x", "nonsense"],
    "LauncherDisplayAliases": {"file:/Users/fuzz/Documents": "  Docs ", "web:http://news.example.org": "News"},
    "LauncherAddedDates": {"file:/Users/fuzz/Documents": 100, "web:http://news.example.org": 60.5},
    "LauncherSortModes": {"1": "nameAscending", "3": "newestFirst"}, "LauncherSectionOrder": [1, 3.7, -1, 9, 0],
    "LauncherOrganisedMenuKinds": [3, True], "LauncherOrganiseIntoMenus": True, "LauncherSubmenuDelay": 0.15,
    "LauncherWidthMode": "wide", "LauncherBuiltin.music": False,
    "When": datetime.datetime(2024, 5, 1, 12, 30, 15),
}


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def main(fuzz):
    domain = os.path.join(fuzz, "corpus", "SettingsDomainFuzz")
    write(domain, "settings-xml", plistlib.dumps(settings, fmt=plistlib.FMT_XML))
    write(domain, "settings-binary", plistlib.dumps(settings, fmt=plistlib.FMT_BINARY))
    write(domain, "small-xml", plistlib.dumps({"VelmoraEnabled": False, "ShowAppleMenu": 1}))
    write(domain, "not-a-dictionary", plistlib.dumps(["VelmoraEnabled"]))
    write(domain, "truncated", plistlib.dumps(settings)[:300])
    write(domain, "empty", b"")
    # Dates the XML form cannot carry: past the year 9999, before the year 0, and not a number.
    base = plistlib.dumps({"VelmoraEnabled": True, "When": datetime.datetime(2001, 1, 1, 0, 0, 1)},
                          fmt=plistlib.FMT_BINARY)
    at = base.index(b"\x33")
    for name, seconds in [("date-year-10000", 252423993600.0), ("date-before-year-0", -63145526401.0),
                          ("date-not-a-number", float("nan"))]:
        write(domain, name, base[:at + 1] + struct.pack(">d", seconds) + base[at + 9:])
    # A binary list's one-byte text may hold any byte, which is not UTF-8.
    text = plistlib.dumps({"VelmoraEnablXd": True, "K": "abXcd"}, fmt=plistlib.FMT_BINARY)
    write(domain, "text-not-utf8", text.replace(b"EnablXd", b"Enabl\x92d").replace(b"abXcd", b"ab\x92cd"))
    lists = os.path.join(fuzz, "corpus", "StoredListsFuzz")
    for selector, name, text in [(0, "manual", manual), (1, "pins", pins), (2, "folders", folders),
                                 (3, "saved-copies", copies)]:
        write(lists, name, bytes([selector]) + text.encode())
        write(lists, name + "-unreadable", bytes([selector]) + text[:-7].encode())
    write(lists, "pins-wrong-type", b"\x01" + b'[{"id":"P","bundleID":"b","path":[{"title":"T","occurrence":"0"}]}]')
    write(lists, "saved-copies-bad-id", b"\x03" + b'[{"id":"nope","date":1,"sourceApplication":"A","text":"t","inBin":false}]')


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))

#!/usr/bin/env python3
"""Writes the seed inputs of FinderURLsFuzz: Finder windows in each view whose rows carry URLs as URLs
and as text, names shown in place of URLs, selections, and the values that must not lead out of the
folder (steps up, percent escapes, links, other schemes). Usage: seed-finder-urls-corpus.py FOLDER"""
import os
import sys

ROLES = ["AXRow", "AXCell", "AXStaticText", "AXTextField", "AXImage", "AXGroup", "AXList", "AXOutline", "AXTable",
         "AXBrowser", "AXScrollArea", "AXSplitGroup", "AXButton", "AXCollectionList"]
VIEWS = {"icon": 0, "list": 1, "column": 2}
WHOLE, SIDEBAR, ROW, ICON, NAME = 0x10, 0x20, 0x30, 0x40, 0x50
TEXT, URL, REFERENCE, IN_FOLDER = 0, 1, 2, 3


def text(t):
    data = t.encode()
    return bytes([len(data)]) + data


def element(role, frame, url=None, title=None, value=None, subrole=None, children=(), selected=None, front=False):
    attributes = (1 if url else 0) | (2 if title is not None else 0) | (4 if value is not None else 0) | \
                 (8 if subrole is not None else 0) | (64 if front else 0) | (128 if selected is not None else 0)
    out = bytes([ROLES.index(role), frame, attributes])
    if url:
        out += text(url[0]) + bytes([url[1]])
    for t in (title, value, subrole):
        if t is not None:
            out += text(t)
    out += bytes([len(children)]) + b"".join(children)
    if selected is not None:
        out += bytes([sum(1 << i for i in selected)])
    return out


def window(view, folder, roots, points):
    out = bytes([VIEWS[view] | folder << 2, len(roots) - 1]) + b"".join(roots)
    for x, y, name in points:
        out += bytes([int((x - 100) * 256 / 800), int((y - 100) * 256 / 500 + 0.5)]) + text(name)
    return out


def row(i, url=None, title=None):
    return element("AXRow", ROW | i, url=url, children=[element("AXStaticText", NAME | i, value=title or "")])


seeds = {
    "list-urls-as-text": window("list", 0, [element("AXOutline", WHOLE, selected=[0, 1], children=[
        row(0, ("file:///Users/fuzz/Documents/a.txt", TEXT)), row(1, ("file:///Users/fuzz/Documents/b%20c.txt", TEXT))])],
        [(300, 178, "a.txt"), (300, 198, "Report")]),
    "list-names-only": window("list", 0, [element("AXOutline", WHOLE, selected=[1], children=[
        row(0, title="Report"), row(1, title=" a.txt\n"), row(2, title="Cafe\u0301.txt")])],
        [(300, 178, "Report"), (300, 218, "../secret.txt")]),
    "icon-steps-up": window("icon", 1, [element("AXScrollArea", WHOLE, children=[element("AXGroup", WHOLE, children=[
        element("AXImage", ICON | 0, url=("../../secret.txt", IN_FOLDER)),
        element("AXImage", ICON | 1, url=("file:///Users/fuzz/Documents/%2E%2E/%2E%2E/%2E%2E/x", URL)),
        element("AXImage", ICON | 2, url=("/Users/fuzz/./Documents//up/../a.txt", REFERENCE))])])],
        [(290, 178, ".."), (290, 198, "up"), (290, 218, "/")]),
    "column-links": window("column", 0, [element("AXBrowser", WHOLE, children=[element("AXList", WHOLE, children=[
        row(0, title="up"), row(1, title="abs"), row(2, title="loop"), row(3, title="nowhere")])])],
        [(290, 178, "up"), (290, 198, "abs"), (290, 218, "loop"), (290, 238, "nowhere")]),
    "other-schemes": window("list", 3, [element("AXTable", WHOLE, selected=[0, 1, 2], children=[
        row(0, ("https://example.com/a.txt", URL)), row(1, ("x-apple.systempreferences:a", TEXT)),
        row(2, ("file://host/Users/fuzz/secret.txt", TEXT))])],
        [(300, 178, "a.txt"), (300, 198, "a"), (300, 218, "")]),
    "desktop-and-sidebar": window("icon", 5, [
        element("AXGroup", SIDEBAR, subrole="AXDesktop", children=[element("AXStaticText", SIDEBAR, title="Sidebar")]),
        element("AXTextField", NAME | 0, value="a.txt", front=True)], [(150, 300, "sub"), (300, 178, "a.txt")]),
}

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)

#!/usr/bin/env python3
"""Checks the direction of the layers: app/ -> ui/ -> ops/ -> link/ -> host/ -> win32/,
link/ -> win32/ (the serial port on Windows), cli/ -> ops/, tools/ -> link/ and host/, and bench/ on top of everything.

A folder may include its own headers and those of the folders below it, never
those above (nor tests/); the folders below ui/, cli/ and tools/ include no Qt
Widgets or Qt Gui header. A project header is named with its folder, unless it
stands beside the file that includes it: a bare name found only through an
include path would hide where it comes from.
Usage: check_layers.py <source root> <Qt include folder>...
"""
import os
import re
import sys

# What each folder may include of the project's own folders.
ALLOWED = {
    "win32": {"win32"},
    "host": {"host", "win32"},
    "link": {"link", "host", "win32"},
    "ops": {"ops", "link", "host"},
    "cli": {"cli", "ops", "link", "host"},
    "ui": {"ui", "ops", "link", "host"},
    "app": {"app", "ui", "ops", "link", "host", "win32"},
    "tools": {"tools", "link", "host"},
    "bench": {"bench", "app", "ui", "ops", "link", "host", "tools"},
}
PROJECT = {"app", "ui", "cli", "ops", "link", "host", "win32", "tools", "bench", "tests"}
WINDOWLESS = {"win32", "host", "link", "ops", "cli", "tools"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def window_headers(qt_dirs):
    names = set()
    for base in qt_dirs:
        for module in ("QtWidgets", "QtGui"):
            folder = os.path.join(base, module)
            if os.path.isdir(folder):
                names.update(os.listdir(folder))
                names.add(module)
    return names


def main():
    root = sys.argv[1]
    widgets = window_headers(sys.argv[2:])
    if not widgets:
        print("no Qt Widgets headers found under", sys.argv[2:])
        return 1
    faults = []
    for folder, allowed in ALLOWED.items():
        top = os.path.join(root, folder)
        for dirpath, _, files in os.walk(top):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        header = match.group(2)
                        first = header.split("/")[0]
                        where = f"{os.path.relpath(path, root)}:{number}: {header}"
                        beside = os.path.isfile(os.path.join(dirpath, header))
                        if first in PROJECT and "/" in header and first not in allowed:
                            faults.append(where)
                        elif match.group(1) == '"' and "/" not in header and not beside:
                            faults.append(where + " (no folder, and not beside the file)")
                        elif folder in WINDOWLESS and header.split("/")[-1] in widgets:
                            faults.append(where + " (a window header)")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
# Prints "x<TAB>y" for the middle, on the screen, of the first showing button named
# argv[2] (a trailing "*": whose name begins so) in the application's window named
# argv[1]; fails when there is none.
import sys

import pyatspi

BUTTONS = {"push button", "toggle button", "push button menu"}


def find(node, name, depth=0):
    if depth > 64:
        return None
    try:
        showing = node.getState().contains(pyatspi.STATE_SHOWING)
        own = node.name or ""
        named = own.startswith(name[:-1]) if name.endswith("*") else own == name
        if showing and named and node.getRoleName() in BUTTONS:
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if box.width > 0 and box.height > 0:
                return box.x + box.width // 2, box.y + box.height // 2
    except Exception:
        return None
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            found = find(child, name, depth + 1)
            if found:
                return found
    return None


def main():
    title, name = sys.argv[1], sys.argv[2]
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and (window.name or "").startswith(title):
                found = find(window, name)
                if found:
                    print(f"{found[0]}\t{found[1]}")
                    return 0
    return 1


sys.exit(main())

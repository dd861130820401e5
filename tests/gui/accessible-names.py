#!/usr/bin/python3
# Prints "role<TAB>name" for every element of the application's window that is showing,
# as a screen reader finds it on the accessibility bus, and fails when a control among
# them has no name.
import sys

import pyatspi

CONTROLS = {"push button", "push button menu", "toggle button", "check box", "radio button",
            "list", "list item", "menu item", "slider", "spin button", "combo box"}


def walk(node, found, depth=0):
    if depth > 64:
        return
    try:
        role = node.getRoleName()
        name = node.name or ""
        showing = node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return
    if showing:
        found.append((role, name))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, found, depth + 1)


def main():
    title = sys.argv[1]
    found = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and (window.name or "").startswith(title):
                walk(window, found)
    if not found:
        print("no window named", title, file=sys.stderr)
        return 1
    unnamed = 0
    for role, name in found:
        print(f"{role}\t{name}")
        if role in CONTROLS and not name.strip():
            print(f"UNNAMED {role}", file=sys.stderr)
            unnamed += 1
    return 1 if unnamed else 0


sys.exit(main())

#!/usr/bin/python3
# Prints "role<TAB>name<TAB>checked<TAB>description<TAB>x<TAB>y" for every showing check
# box, chart and button of the application's window named argv[1] (x, y: its middle
# on the screen; checked: 1 or 0), as a screen reader reads their state.
import sys

import pyatspi

ROLES = {"check box", "chart", "push button", "push button menu"}


def walk(node, out, depth=0):
    if depth > 64:
        return
    try:
        role = node.getRoleName()
        state = node.getState()
        showing = state.contains(pyatspi.STATE_SHOWING)
    except Exception:
        return
    if showing and role in ROLES:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        checked = 1 if state.contains(pyatspi.STATE_CHECKED) else 0
        out.append((role, node.name or "", checked, node.description or "",
                    box.x + box.width // 2, box.y + box.height // 2))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, out, depth + 1)


def main():
    found = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and (window.name or "").startswith(sys.argv[1]):
                walk(window, found)
    for role, name, checked, description, x, y in found:
        print(f"{role}\t{name}\t{checked}\t{description}\t{x}\t{y}")
    return 0 if found else 1


sys.exit(main())

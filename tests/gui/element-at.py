#!/usr/bin/python3
# Prints "role<TAB>description<TAB>x<TAB>y<TAB>width<TAB>height" (on the screen) of the
# first showing element named argv[2] in the application's window named argv[1]; fails
# when there is none.
import sys

import pyatspi


def find(node, name, depth=0):
    if depth > 64:
        return None
    try:
        if (node.name or "") == name and node.getState().contains(pyatspi.STATE_SHOWING):
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return (node.getRoleName(), node.description or "", box.x, box.y, box.width,
                    box.height)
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
                    print("\t".join(str(part) for part in found))
                    return 0
    return 1


sys.exit(main())

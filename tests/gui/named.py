#!/usr/bin/python3
# Prints "role<TAB>name<TAB>x<TAB>y" (the middle, on the screen) of every showing element
# whose name begins with argv[2] in the application's window named argv[1]; fails when
# there is none; argv[3], if given, the role it must have. For elements whose names carry
# values ("Picture 3 / 20").
import sys

import pyatspi


def walk(node, prefix, role, out, depth=0):
    if depth > 64:
        return
    try:
        name = node.name or ""
        if name.startswith(prefix) and (not role or node.getRoleName() == role) \
                and node.getState().contains(pyatspi.STATE_SHOWING):
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            out.append((node.getRoleName(), name, box.x + box.width // 2, box.y + box.height // 2))
    except Exception:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, prefix, role, out, depth + 1)


def main():
    title, prefix = sys.argv[1], sys.argv[2]
    role = sys.argv[3] if len(sys.argv) > 3 else ""
    found = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and (window.name or "").startswith(title):
                walk(window, prefix, role, found)
    for role, name, x, y in found:
        print(f"{role}\t{name}\t{x}\t{y}")
    return 0 if found else 1


sys.exit(main())

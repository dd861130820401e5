#!/usr/bin/python3
# Prints "x<TAB>y<TAB>name" for every showing row of the list named argv[2] in the
# application's window named argv[1]: the middle of the row on the screen, in list order.
import sys

import pyatspi


def walk(node, inside, list_name, out, depth=0):
    if depth > 64:
        return
    try:
        role = node.getRoleName()
        name = node.name or ""
        showing = node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return
    if role == "list" and name == list_name:
        inside = True
    if inside and showing and role == "list item":
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        out.append((box.x + box.width // 2, box.y + box.height // 2, name))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, inside, list_name, out, depth + 1)


def main():
    title, list_name = sys.argv[1], sys.argv[2]
    rows = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and (window.name or "").startswith(title):
                walk(window, False, list_name, rows)
    for x, y, name in sorted(rows, key=lambda r: r[1]):
        print(f"{x}\t{y}\t{name}")
    return 0 if rows else 1


sys.exit(main())

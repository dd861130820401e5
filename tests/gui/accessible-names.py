#!/usr/bin/python3
# Prints "role<TAB>name" for every element of the application's window that is showing,
# as a screen reader finds it on the accessibility bus, and fails when a control among
# them has no name.
import sys

from atspi_tree import elements, showing

CONTROLS = {"push button", "push button menu", "toggle button", "check box", "radio button",
            "list", "list item", "menu item", "slider", "spin button", "combo box", "dialog"}


def main():
    title = sys.argv[1]
    found = []
    for node in elements(title):
        try:
            if showing(node):
                found.append((node.getRoleName(), node.name or ""))
        except Exception:
            continue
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

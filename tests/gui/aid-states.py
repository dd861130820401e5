#!/usr/bin/python3
# Prints "role<TAB>name<TAB>checked<TAB>description<TAB>x<TAB>y" for every showing check
# box, chart and button of the application's window named argv[1] (x, y: its middle
# on the screen; checked: 1 or 0), as a screen reader reads their state.
import sys

import pyatspi
from atspi_tree import elements, middle

ROLES = {"check box", "chart", "push button", "push button menu"}


def main():
    found = []
    for node in elements(sys.argv[1]):
        try:
            role = node.getRoleName()
            state = node.getState()
            if role in ROLES and state.contains(pyatspi.STATE_SHOWING):
                checked = 1 if state.contains(pyatspi.STATE_CHECKED) else 0
                found.append((role, node.name or "", checked, node.description or "")
                             + middle(node))
        except Exception:
            continue
    for role, name, checked, description, x, y in found:
        print(f"{role}\t{name}\t{checked}\t{description}\t{x}\t{y}")
    return 0 if found else 1


sys.exit(main())

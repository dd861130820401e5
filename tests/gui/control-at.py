#!/usr/bin/python3
# Prints "x<TAB>y" for the middle, on the screen, of the first showing button named
# argv[2] (a trailing "*": whose name begins so) in the application's window named
# argv[1]; fails when there is none.
import sys

from atspi_tree import elements, extents, showing

BUTTONS = {"push button", "toggle button", "push button menu"}


def main():
    title, name = sys.argv[1], sys.argv[2]
    for node in elements(title):
        try:
            own = node.name or ""
            named = own.startswith(name[:-1]) if name.endswith("*") else own == name
            if named and showing(node) and node.getRoleName() in BUTTONS:
                box = extents(node)
                if box.width > 0 and box.height > 0:
                    print(f"{box.x + box.width // 2}\t{box.y + box.height // 2}")
                    return 0
        except Exception:
            continue
    return 1


sys.exit(main())

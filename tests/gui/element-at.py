#!/usr/bin/python3
# Prints "role<TAB>description<TAB>x<TAB>y<TAB>width<TAB>height" (on the screen) of the
# first showing element named argv[2] in the application's window named argv[1]; fails
# when there is none.
import sys

from atspi_tree import elements, extents, showing


def main():
    title, name = sys.argv[1], sys.argv[2]
    for node in elements(title):
        try:
            if (node.name or "") == name and showing(node):
                box = extents(node)
                found = (node.getRoleName(), node.description or "", box.x, box.y, box.width,
                         box.height)
                print("\t".join(str(part) for part in found))
                return 0
        except Exception:
            continue
    return 1


sys.exit(main())

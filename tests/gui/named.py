#!/usr/bin/python3
# Prints "role<TAB>name<TAB>x<TAB>y" (the middle, on the screen) of every showing element
# whose name begins with argv[2] in the application's window named argv[1]; fails when
# there is none; argv[3], if given, the role it must have. For elements whose names carry
# values ("Picture 3 / 20").
import sys

from atspi_tree import elements, middle, showing


def main():
    title, prefix = sys.argv[1], sys.argv[2]
    role = sys.argv[3] if len(sys.argv) > 3 else ""
    found = []
    for node in elements(title):
        try:
            name = node.name or ""
            if name.startswith(prefix) and (not role or node.getRoleName() == role) \
                    and showing(node):
                found.append((node.getRoleName(), name) + middle(node))
        except Exception:
            continue
    for role, name, x, y in found:
        print(f"{role}\t{name}\t{x}\t{y}")
    return 0 if found else 1


sys.exit(main())

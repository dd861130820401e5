#!/usr/bin/python3
# Prints "x<TAB>y<TAB>name" for every showing row of the list named argv[2] in the
# application's window named argv[1]: the middle of the row on the screen, in list order.
import sys

from atspi_tree import elements, middle, showing, walk


def main():
    title, list_name = sys.argv[1], sys.argv[2]
    rows = []
    for node in elements(title):
        try:
            if node.getRoleName() != "list" or (node.name or "") != list_name:
                continue
        except Exception:
            continue
        for row in walk(node):
            try:
                if row.getRoleName() == "list item" and showing(row):
                    rows.append(middle(row) + (row.name or "",))
            except Exception:
                continue
    for x, y, name in sorted(rows, key=lambda r: r[1]):
        print(f"{x}\t{y}\t{name}")
    return 0 if rows else 1


sys.exit(main())

# The application's windows and their elements as a screen reader finds them on the
# accessibility bus; shared by the scene helpers.
import pyatspi

MAX_DEPTH = 64


def windows(title):
    """Every window whose name begins with `title`, of every application on the bus."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and (window.name or "").startswith(title):
                yield window


def walk(node, depth=0):
    """`node` and everything under it, parents first; an element that has gone while it
    is read is left out with what is under it."""
    if depth > MAX_DEPTH:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            yield from walk(child, depth + 1)


def elements(title):
    """Every element of the windows named `title`."""
    for window in windows(title):
        yield from walk(window)


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def extents(node):
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def middle(node):
    box = extents(node)
    return box.x + box.width // 2, box.y + box.height // 2

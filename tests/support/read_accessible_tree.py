#!/usr/bin/python3
# Prints the accessibility tree (at-spi) of the application with the given process id,
# as a screen reader reads it: one line per object, its depth, role, name, description
# and states (F focusable, S showing), separated by tabs. Tabs and line breaks inside a
# text are written as \t and \n. Exits 3 when the application does not appear within
# ten seconds.
import sys
import time

import pyatspi


def text(value):
    return (value or "").replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def find(pid):
    deadline = time.time() + 10
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.05)
    return None


def walk(node, depth, out):
    states = node.getState()
    flags = ("F" if states.contains(pyatspi.STATE_FOCUSABLE) else "-") + \
            ("S" if states.contains(pyatspi.STATE_SHOWING) else "-")
    out.append("%d\t%s\t%s\t%s\t%s" % (depth, node.getRoleName(), text(node.name), text(node.description), flags))
    # A list's rows are read, not walked as windows: their cells have no children.
    for child in node:
        if child is not None:
            walk(child, depth + 1, out)


app = find(int(sys.argv[1]))
if app is None:
    sys.exit(3)
lines = []
walk(app, 0, lines)
sys.stdout.write("\n".join(lines) + "\n")

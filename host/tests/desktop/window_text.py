#!/usr/bin/python3
# What the host's window shows, as the accessibility bus hands it to a screen reader: one line per
# element of the page, in page order, tab-separated:
#   role  name  text  x,y,width,height (window coordinates)  current  landmark
# "current" is the element's aria-current ("-" without one); "landmark" names the nearest named
# landmark around the element ("-" outside any). Newlines in a text become " / ".
# Run inside the session bus the host was started in; answers nothing (status 1) while the window
# has no page on the bus yet.
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

WINDOW_TITLE = "Radarod aru zevaz"


def flat(text):
    return (text or "").replace("\ufffc", "").replace("\xa0", " ").strip().replace("\n", " / ")


def text_of(node, interfaces):
    return flat(node.get_text(0, -1)) if "Text" in interfaces else ""


def place_of(node, interfaces):
    if "Component" not in interfaces:
        return "-"
    box = node.get_extents(Atspi.CoordType.WINDOW)
    return f"{box.x},{box.y},{box.width},{box.height}"


def lines(node, landmark):
    role = node.get_role_name()
    name = flat(node.get_name())
    if role == "landmark" and name:
        landmark = name
    current = (node.get_attributes() or {}).get("current", "-")
    interfaces = node.get_interfaces()
    shown = [text_of(node, interfaces) or "-", place_of(node, interfaces)]
    yield "\t".join([role, name or "-", *shown, current, landmark])
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            yield from lines(child, landmark)


def window_frames():
    desktop = Atspi.get_desktop(0)
    for app_index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(app_index)
        for index in range(app.get_child_count() if app else 0):
            frame = app.get_child_at_index(index)
            if frame is not None and frame.get_name() == WINDOW_TITLE:
                yield frame


def main():
    try:
        frames = list(window_frames())
        if not frames:
            return 1
        for frame in frames:
            for line in lines(frame, "-"):
                print(line)
    except GLib.Error as error:
        # The page went away while it was read (a navigation): the caller asks again.
        print(f"window_text: {error.message}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

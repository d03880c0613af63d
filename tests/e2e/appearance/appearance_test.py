"""The popup in the desktop's appearance, end to end: the real
xdg-desktop-portal and its GTK backend on a private session bus, the colour
scheme set with gsettings on dconf, and the popup's pixels read back on X11
(Xvfb with openbox, xwd) and on Wayland (a headless sway, grim), its own
frame included. High contrast comes from a stand-in backend behind the real
portal (see harness/portalsession.py).
Usage: appearance_test.py CASE"""

import os
import subprocess
import sys
import time

from harness import pictures
from harness.cases import list_if_asked
from harness.popup_driver import Popup, check, expect_exit
from harness.portalsession import HERE as HARNESS, SYSTEM_PYTHON, PortalSession
from harness.swaysession import SwaySession
from harness.xsession import HANG_SECONDS, XSession, stop, wait_until

MERIVOX2 = os.environ.get("MERIVOX2", "")
TWO_BUTTONS = ["Disk full", "Backup", "/B1:~Yes", "/B2:~No"]


def rgb(value):
    return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)


# platform/display/palette.h: the colours each check looks for.
PALETTES = {
    "light": {"face": rgb(0xDCDAD5), "focus": rgb(0x2E5CA8), "outline": rgb(0x303030), "title": rgb(0x2E5CA8)},
    "dark": {"face": rgb(0x303236), "focus": rgb(0x8AB4F8), "outline": rgb(0xC8CACD), "title": rgb(0x2B5797)},
    "high_contrast": {"face": rgb(0xFFFFFF), "focus": rgb(0x0000B0), "outline": rgb(0x000000),
                      "title": rgb(0x000000)},
    "high_contrast_dark": {"face": rgb(0x000000), "focus": rgb(0xFFFF00), "outline": rgb(0xFFFFFF),
                           "title": rgb(0x00008C)},
}


def portal_running(portal):
    result = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                             "string:org.freedesktop.portal.Desktop"], env=portal.env, capture_output=True,
                            text=True, timeout=HANG_SECONDS)
    return "boolean true" in result.stdout


# --- X11 ---------------------------------------------------------------------------


def x11_drawn_in(session, env, palette):
    """A two-button popup's frame and buttons in the palette's colours: the
    ground, the default button's outline and the focus mark on the first."""
    colours = PALETTES[palette]
    popup = Popup(session, TWO_BUTTONS, env=env)
    shot = popup.picture(popup.frame)
    check(shot.most_common() == colours["face"], "%s: the face is %r" % (palette, shot.most_common()))
    first = popup.picture(popup.control("Yes"))
    check(first.at(first.width // 2, 0) == colours["outline"],
          "%s: the default button's outline is %r" % (palette, first.at(first.width // 2, 0)))
    check(first.count(colours["focus"]) > 10, "%s: the focus mark on the first button" % palette)
    second = popup.picture(popup.control("No"))
    check(second.count(colours["focus"]) == 0, "%s: no focus mark on the second" % palette)
    popup.key("Escape")
    expect_exit(popup, 0, "Escape")


def x11_follows_the_portal(session):
    """prefer-dark, then prefer-light and the default, as the settings panel sets them."""
    with PortalSession(session.env) as portal:
        portal.prefer("prefer-dark")
        portal.wait_for("color-scheme", 1)
        x11_drawn_in(session, portal.env, "dark")
        portal.prefer("prefer-light")
        portal.wait_for("color-scheme", 2)
        x11_drawn_in(session, portal.env, "light")
        portal.prefer("default")
        portal.wait_for("color-scheme", 0)
        x11_drawn_in(session, dict(portal.env, GTK_THEME="Adwaita:dark"), "light")  # the portal's answer wins


def x11_high_contrast(session):
    with PortalSession(session.env, high_contrast=True) as portal:
        portal.prefer("default")
        portal.wait_for("contrast", 1)
        x11_drawn_in(session, portal.env, "high_contrast")
        portal.prefer("prefer-dark")
        portal.wait_for("color-scheme", 1)
        x11_drawn_in(session, portal.env, "high_contrast_dark")


def x11_without_a_portal(session):
    """A bus without a running portal: the popup does not start it, and
    GTK_THEME's dark variant serves; no bus at all is the light palette."""
    with PortalSession(session.env) as portal:
        portal.prefer("prefer-dark")
        x11_drawn_in(session, portal.env, "light")
        x11_drawn_in(session, dict(portal.env, GTK_THEME="Adwaita:dark"), "dark")
        check(not portal_running(portal), "the popup started the portal")
    env = {k: v for k, v in session.env.items() if k not in ("DBUS_SESSION_BUS_ADDRESS", "GTK_THEME")}
    env["XDG_RUNTIME_DIR"] = "/nonexistent/merivox2-no-runtime"
    x11_drawn_in(session, env, "light")


def x11_portal_that_never_answers(session):
    """A hung portal holds the popup back only briefly: it is shown, with
    what GTK_THEME says."""
    with PortalSession(session.env) as portal:
        hung = subprocess.Popen([SYSTEM_PYTHON, os.path.join(HARNESS, "portal_that_never_answers.py")],
                                env=portal.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            check(hung.stdout.readline().strip() == b"ready", "the hung portal did not start")
            x11_drawn_in(session, dict(portal.env, GTK_THEME="Adwaita:dark"), "dark")
            x11_drawn_in(session, portal.env, "light")
        finally:
            stop(hung)


# --- Wayland -----------------------------------------------------------------------


def sway_shot(session, name, rect=None):
    return pictures.read(session.screenshot(os.path.join(session.scratch, name + ".ppm"), rect))


def wayland_drawn_in(session, env, palette):
    """A window's face, then a /SM overlay's own frame: its title bar while
    active and its ground."""
    colours = PALETTES[palette]
    proc = subprocess.Popen([MERIVOX2] + TWO_BUTTONS, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        node = session.settled_window(proc.pid)
        outer, inner = node["rect"], node["window_rect"]
        rect = {"x": outer["x"] + inner["x"], "y": outer["y"] + inner["y"], "width": inner["width"],
                "height": inner["height"]}
        shot = sway_shot(session, "window-" + palette, rect)
        check(shot.most_common() == colours["face"], "%s: the window's face is %r" % (palette, shot.most_common()))
        check(shot.count(colours["focus"]) > 10, "%s: the focus mark" % palette)
    finally:
        stop(proc)

    proc = subprocess.Popen([MERIVOX2, "Nothing else now", "Modal", "/SM", "/B1:~OK"], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        def bar():
            screen = sway_shot(session, "overlay-" + palette)
            found = screen.bounds(colours["title"]) if palette != "high_contrast" else None
            if palette == "high_contrast":
                # Black bar, black border: the bar is the run of black above the white ground.
                found = screen.bounds(colours["face"])
            return (screen, found) if found else None
        screen, found = wait_until(bar, "the overlay to be drawn in %s" % palette)
        left, top, right, bottom = found
        middle = screen.crop(left, top, right - left + 1, bottom - top + 1)
        check(middle.count(colours["face"]) > 100, "%s: the overlay's ground" % palette)
        if palette != "high_contrast":
            check(screen.at(left + 1, top + 3) == colours["title"], "%s: the own title bar" % palette)
    finally:
        stop(proc)


def wayland_follows_the_portal(session):
    with PortalSession(session.env) as portal:
        portal.prefer("prefer-dark")
        portal.wait_for("color-scheme", 1)
        wayland_drawn_in(session, portal.env, "dark")


def wayland_high_contrast(session):
    with PortalSession(session.env, high_contrast=True) as portal:
        portal.prefer("prefer-dark")
        portal.wait_for("contrast", 1)
        portal.wait_for("color-scheme", 1)
        wayland_drawn_in(session, portal.env, "high_contrast_dark")


X11_CASES = {f.__name__: f for f in (x11_follows_the_portal, x11_high_contrast, x11_without_a_portal,
                                     x11_portal_that_never_answers)}
WAYLAND_CASES = {f.__name__: f for f in (wayland_follows_the_portal, wayland_high_contrast)}


def main(argv):
    if not MERIVOX2:
        sys.exit("MERIVOX2 names the program under test")
    if argv[0] in X11_CASES:
        with XSession(window_manager=True) as session:
            X11_CASES[argv[0]](session)
    else:
        with SwaySession() as session:
            WAYLAND_CASES[argv[0]](session)
    print("ok:", argv[0])


if __name__ == "__main__":
    list_if_asked(list(X11_CASES) + list(WAYLAND_CASES))
    main(sys.argv[1:])

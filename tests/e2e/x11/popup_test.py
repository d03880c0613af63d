"""The built program end to end under a private Xvfb, with no window manager
or with openbox, driven by xdotool and checked by exit code, window names and
geometry. Usage: popup_test.py CASE [--wm]"""

import os
import re
import signal
import subprocess
import sys
import time

from harness.cases import list_if_asked
from harness.popup_driver import (ANSWER_GUARD_S, MERIVOX2, SKIPPED, THREE_BUTTONS, Popup, check, expect_exit,
                                  font_metrics, render_check, run_case)
from harness.module_tree import program_without
from harness.process_maps import (SHAPING_FILES, UNICODE_FILES, face_source_problem, mapped_files, shaping_loaded,
                                  terminal_loaded, unicode_loaded)
from harness.xprobe import RootListener, XClient, property_bytes
from harness.xsession import HANG_SECONDS, wait_until


# --- cases -------------------------------------------------------------------

def buttons_by_click(session):
    for number, label in enumerate(["Yes", "No", "Later"], 1):
        popup = Popup(session, THREE_BUTTONS)
        popup.click(label)
        expect_exit(popup, 10 * number, "click on " + label)


def buttons_by_enter(session):
    for number in (1, 2, 3):
        popup = Popup(session, THREE_BUTTONS)
        popup.key(*(["Tab"] * (number - 1) + ["Return"]))
        expect_exit(popup, 10 * number, "Enter on button %d" % number)
    popup = Popup(session, THREE_BUTTONS)
    popup.key("Right", "KP_Enter")
    expect_exit(popup, 20, "keypad Enter after an arrow")


def outlined(popup, window):
    """Whether a push button shows the heavier outline: then its top edge has
    the colour of its bottom edge; a plain bevel is lighter at the top."""
    picture = popup.picture(window)
    middle = picture.width // 2
    return picture.at(middle, 0) == picture.at(middle, picture.height - 1)


def default_emphasis_follows_the_focus(session):
    # The heavier outline marks the button Enter presses: the focused one.
    popup = Popup(session, THREE_BUTTONS)
    buttons = [popup.control(label) for label in ("Yes", "No", "Later")]
    check([outlined(popup, b) for b in buttons] == [True, False, False], "outlines at the start")
    for tabs, expected in ((1, [False, True, False]), (2, [False, False, True]), (3, [True, False, False])):
        popup.key("Tab")
        wait_until(lambda: [outlined(popup, b) for b in buttons] == expected,
                   "the outline on %r only after %d Tab" % ([l for l, e in zip("YNL", expected) if e], tabs))
    popup.key("Tab", "Return")
    expect_exit(popup, 20, "Enter on the outlined button")


def buttons_by_space(session):
    for number in (1, 2, 3):
        popup = Popup(session, THREE_BUTTONS)
        popup.key(*(["Tab"] * (number - 1) + ["space"]))
        expect_exit(popup, 10 * number, "Space on button %d" % number)


def buttons_by_mnemonic(session):
    for keys, code in ((["y"], 10), (["n"], 20), (["l"], 30), (["alt+n"], 20), (["shift+l"], 30)):
        popup = Popup(session, THREE_BUTTONS)
        popup.key(*keys)
        expect_exit(popup, code, "mnemonic " + keys[0])


def mnemonics_in_other_layouts(session):
    # The keys of a Cyrillic or Hebrew layout send those sets' own keysyms.
    for layout, label, keysym in (("ru", "~Да", "Cyrillic_de"), ("il", "~לא", "hebrew_lamed")):
        session.run(["setxkbmap", layout], check=True)
        popup = Popup(session, ["Go on?", "Layouts", "/B1:" + label, "/B2:~No"])
        popup.key(keysym)
        expect_exit(popup, 10, "%s under setxkbmap %s" % (keysym, layout))
        popup = Popup(session, ["Go on?", "Layouts", "/B1:" + label, "/B2:~No"])
        popup.key("Escape")
        expect_exit(popup, 0, "Escape under setxkbmap %s" % layout)


def cancel(session):
    popup = Popup(session, THREE_BUTTONS)
    popup.key("Escape")
    expect_exit(popup, 0, "Escape")
    popup = Popup(session, THREE_BUTTONS)
    client = XClient(session.display)
    client.ask_to_close(popup.frame)
    client.close()
    expect_exit(popup, 0, "WM_DELETE_WINDOW")


def destroyed_by_another_client(session):
    """Another client destroys the popup's window (xdotool windowclose): the
    popup can no longer be answered, so it ends as a cancel, at once."""
    popup = Popup(session, THREE_BUTTONS)
    destroyed_at = time.monotonic()
    popup.xdotool("windowclose", str(popup.frame))
    expect_exit(popup, 0, "window destroyed")
    print("     ended %.3f s after its window was destroyed" % (time.monotonic() - destroyed_at))
    stderr = popup.proc.stderr.read()
    check(stderr == b"", "stderr after the window was destroyed: %r" % stderr)


def answered_too_soon(session):
    """Keys and clicks that reach the popup within 300 ms of its showing were
    meant for another window: Enter, a mnemonic, a click on a button press
    nothing; Esc, after them, counts at once. A try says something only when
    the input surely came that soon (sent within 300 ms of starting the
    program, which shows the popup later still); a slow machine gets more
    tries, and a machine too slow for any is skipped, not failed."""
    inputs = [("Return", lambda p: p.xdotool("key", "--clearmodifiers", "Return")),
              ("mnemonic y", lambda p: p.xdotool("key", "--clearmodifiers", "y")),
              ("click on No", lambda p: p.xdotool("mousemove", "--window", str(p.control("No")), "10", "8",
                                                  "click", "1"))]
    for what, send in inputs:
        for _ in range(5):
            popup = Popup(session, THREE_BUTTONS)
            send(popup)
            conclusive = time.monotonic() - popup.started < ANSWER_GUARD_S
            popup.after_guard()
            if popup.proc.poll() is None:
                popup.key("Escape")
            code = popup.exit_code()
            if conclusive:
                check(code == 0, "%s right after the popup showed answered it with %d" % (what, code))
                break
        else:
            print("skipped: this machine never sent %s within %.1f s of starting a popup" % (what, ANSWER_GUARD_S))
            sys.exit(SKIPPED)


def held_key(session):
    """Enter is already held down (for the terminal that started the popup,
    say) when the popup takes the focus: it presses nothing, not even when
    the key repeats or is let go; pressed again, it is a key like any other."""
    popup = None
    session.run(["xdotool", "keydown", "Return"])
    try:
        popup = Popup(session, THREE_BUTTONS)
        time.sleep(1.5)  # beyond the server's auto-repeat delay (660 ms)
        check(popup.proc.poll() is None, "the held Enter answered the popup with %s" % popup.proc.poll())
    finally:
        session.run(["xdotool", "keyup", "Return"])
    time.sleep(0.2)
    check(popup.proc.poll() is None, "letting Enter go answered the popup with %s" % popup.proc.poll())
    popup.key("Return")
    expect_exit(popup, 10, "Enter pressed again")


def focus_read_late(session):
    """The popup reads its focus event only after a key was pressed for it
    (a busy machine, a stopped process): that key was not down before the
    focus came, so it presses like any other."""
    popup = Popup(session, THREE_BUTTONS)
    time.sleep(0.5)  # past the guard against early answers
    root = re.search(r"Window id: (0x[0-9a-f]+)", session.run(["xwininfo", "-root"]).stdout).group(1)
    os.kill(popup.proc.pid, signal.SIGSTOP)
    try:
        # The focus leaves and comes back while the popup reads nothing.
        session.run(["xdotool", "windowfocus", "--sync", root])
        popup.xdotool("windowfocus", "--sync", str(popup.frame))
        wait_until(popup.focused, "the focus to come back to the popup")
        session.run(["xdotool", "keydown", "Return"])
    finally:
        os.kill(popup.proc.pid, signal.SIGCONT)
    try:
        time.sleep(0.5)
    finally:
        session.run(["xdotool", "keyup", "Return"])
    expect_exit(popup, 10, "Enter pressed after the focus came, read late")


def timeout(session):
    popup = Popup(session, ["Closes by itself", "/T:1"])
    expect_exit(popup, 40, "time-out")
    elapsed = time.monotonic() - popup.started
    check(elapsed >= 0.9, "ended after %.2f s, before its second" % elapsed)


def usage(session):
    popup = Popup(session, [])
    controls = popup.controls()
    shown = [(n, i) for _, n, i in controls if i["map"] == "IsViewable"]
    buttons = [(n, i) for n, i in shown if i["height"] < popup.info(popup.frame)["height"] / 3]
    message = [n for n, i in shown if n.startswith("Merivox2 ")]
    check(len(message) == 1 and len(message[0].split("\n")) == 4, "usage message: %r" % message)
    check("Line1~Line2~" in message[0], "the usage text keeps its tildes")
    check([n for n, _ in buttons] == ["OK"], "visible buttons: %r" % buttons)
    unit_x = font_metrics(session)[0] / 4
    check(abs(buttons[0][1]["x"] - 69 * unit_x) <= 1, "OK stands in the middle slot: x %d" % buttons[0][1]["x"])
    check(sum(1 for _, _, i in controls if i["map"] == "IsUnMapped") == 2, "two hidden buttons")
    popup.key("Return")
    expect_exit(popup, 20, "usage OK")


def names(session):
    popup = Popup(session, ["Disk full~Continue?", "Backup \u00fcber", "/B1:~Yes", "/B3:~Cancel"])
    check(popup.name(popup.frame) == "Backup \u00fcber", "title: %r" % popup.name(popup.frame))
    by_name = {n: i for _, n, i in popup.controls()}
    check("Disk full\nContinue?" in by_name, "message: %r" % list(by_name))
    check(by_name["Yes"]["map"] == "IsViewable" and by_name["Cancel"]["map"] == "IsViewable", "shown buttons")
    hidden = [n for n, i in by_name.items() if i["map"] == "IsUnMapped"]
    check(len(hidden) == 1, "the button without text is unmapped: %r" % hidden)
    check(by_name["Yes"]["x"] < by_name["Cancel"]["x"], "buttons keep their slots")
    popup.key("Escape")
    expect_exit(popup, 0, "Escape")


def geometry(session):
    width, height = font_metrics(session)
    popup = Popup(session, THREE_BUTTONS)
    frame = popup.info(popup.frame)
    check(abs(frame["width"] - 195 * width / 4) <= 1, "width %d for 195 units of %d/4" % (frame["width"], width))
    check(abs(frame["height"] - 53 * height / 8) <= 1, "height %d for 53 units of %d/8" % (frame["height"], height))
    button = popup.info(popup.control("No"))
    check(abs(button["width"] - 60 * width / 4) <= 1 and abs(button["height"] - 12 * height / 8) <= 1,
          "button %dx%d" % (button["width"], button["height"]))
    check(abs(button["x"] - 69 * width / 4) <= 1, "button 2 at x %d" % button["x"])
    check(abs(frame["height"] - (button["y"] + button["height"]) - 3 * height / 8) <= 1, "buttons 3 units up")
    popup.key("Escape")
    expect_exit(popup, 0, "Escape")


def system_modal(session):
    client = XClient(session.display)
    check(client.can_grab_keyboard(), "the keyboard is free at first")
    popup = Popup(session, ["Nothing else now", "/SM", "/B1:~OK"])
    wait_until(lambda: not client.can_grab_keyboard(), "the popup to hold the keyboard")
    popup.key("Return")
    expect_exit(popup, 10, "OK")
    check(client.can_grab_keyboard(), "the keyboard is free again")
    client.close()


def no_font(session):
    """A machine whose fontconfig finds no font at all: one line on stderr and
    exit 0, as a popup that cannot be loaded."""
    import tempfile
    with tempfile.TemporaryDirectory() as scratch:
        config = os.path.join(scratch, "fonts.conf")
        with open(config, "w") as out:
            out.write('<?xml version="1.0"?>\n<fontconfig><cachedir>%s</cachedir></fontconfig>\n' % scratch)
        env = dict(session.env, FONTCONFIG_FILE=config)
        result = subprocess.run([MERIVOX2] + THREE_BUTTONS, env=env, capture_output=True, text=True,
                                timeout=HANG_SECONDS)
    check(result.returncode == 0, "exit %d without fonts, expected 0" % result.returncode)
    lines = result.stderr.strip().splitlines()
    check(len(lines) == 1 and "font" in lines[0], "stderr without fonts: %r" % result.stderr)


def no_font_matching(session):
    """Without the font-matching module a face the face cache lacks cannot be
    had: a line names the module, one more says no font was found, and the
    popup ends with 0 as one on a machine without fonts. Faces the cache
    holds need no module at all: the same copy then shows the popup."""
    import tempfile
    with tempfile.TemporaryDirectory() as scratch:
        program = program_without(MERIVOX2, os.path.join(scratch, "tree"), {"merivox2-fontconfig.so"})
        env = dict(session.env, XDG_CACHE_HOME=os.path.join(scratch, "cache"))
        result = subprocess.run([program] + THREE_BUTTONS, env=env, capture_output=True, text=True,
                                timeout=HANG_SECONDS)
        check(result.returncode == 0, "exit %d without the font-matching module, expected 0" % result.returncode)
        lines = result.stderr.strip().splitlines()
        check(len(lines) == 2 and "merivox2-fontconfig.so" in lines[0] and "no font found" in lines[1],
              "stderr without the font-matching module: %r" % result.stderr)

        # A copy with the module fills the cache (its module dated back: a
        # cache is not written while a file it depends on is fresh).
        full = program_without(MERIVOX2, os.path.join(scratch, "full"), set())
        module = os.path.join(scratch, "full", "lib", "merivox2", "merivox2-fontconfig.so")
        long_ago = time.time() - 60
        os.utime(module, (long_ago, long_ago))
        for run, copy in (("fontconfig", full), ("cache", program)):
            popup = Popup(session, THREE_BUTTONS, program=copy, env={"XDG_CACHE_HOME": env["XDG_CACHE_HOME"]})
            problem = face_source_problem(run, popup.proc.pid, env["XDG_CACHE_HOME"])
            check(problem is None, problem)
            popup.key("Escape")
            expect_exit(popup, 0, "Escape (%s)" % run)
            check(popup.proc.stderr.read() == b"", "stderr of the popup (%s)" % run)


LONG_MESSAGE = "x" * 249
# The command lines scripts write, as the shell hands them over: what the
# popup shows (message, title or None for the default, buttons), the keys
# pressed and the exit code that must come back.
COMMAND_LINES = [
    (["/var is full", "Disk"], "/var is full", "Disk", ["OK"], ["Return"], 20),
    (["/tmp/report.txt written"], "/tmp/report.txt written", None, ["OK"], ["Return"], 20),
    (["/smb share unreachable"], "/smb share unreachable", None, ["OK"], ["Return"], 20),
    (['Screen is 24" wide', "Monitor", "/B1:~Yes", "/B2:~No", "/T:10"], "Screen is 24\u201d wide", "Monitor",
     ["Yes", "No"], ["Tab", "Return"], 20),
    (["Size > 10 GB, delete?", "Disk", "/B1:~Yes", "/B2:~No", "/T:30"], "Size > 10 GB, delete?", "Disk",
     ["Yes", "No"], ["Return"], 10),
    (["Size > 10 GB, delete?", "Disk", "/B1:~Yes", "/B2:~No", "/T:1"], "Size > 10 GB, delete?", "Disk",
     ["Yes", "No"], [], 40),
    ([LONG_MESSAGE, "Backup", "/B1:~Keep", "/B2:~Delete"], "x" * 226, None, ["Keep", "Delete"], ["Tab", "Return"], 20),
    (['"Ready" "Setup" /B1:"~Go"'], "Ready", "Setup", ["Go"], ["Return"], 10),
    (['"Continue? <Y/N>" "Title"'], "Continue", None, ["OK"], ["Return"], 20),
    # "--" ends the options: behind it even a GNU flag or an option is text.
    (["--", "-x marks the spot", "Title"], "-x marks the spot", "Title", ["OK"], ["Return"], 20),
    (["/B1:~Go", "--", "--title", "/B2:~No"], "--title", "/B2:~No", ["Go"], ["Return"], 10),
    # A blank after an option name's colon does not part the value from it.
    (["Closes by itself", "/T: 1", "/B1: ~Go"], "Closes by itself", None, ["Go"], [], 40),
]


def command_lines(session):
    probe = XClient(session.display)
    try:
        for args, message, title, buttons, keys, code in COMMAND_LINES:
            popup = Popup(session, args)
            what = "%r" % (args if args[0] != LONG_MESSAGE else ["x" * 249] + args[1:],)
            shown = [n for _, n, i in popup.controls() if i["map"] == "IsViewable"]
            check(message in shown, "%s: message not shown; shown %r" % (what, shown))
            check(sorted(n for n in shown if n != message) == sorted(buttons), "%s: buttons %r" % (what, shown))
            if title is not None:
                check(popup.name(popup.frame) == title, "%s: title %r" % (what, popup.name(popup.frame)))
            # Only "/SM" makes a popup system-modal, not a message that begins with "/sm".
            check(probe.can_grab_keyboard(), "%s: the keyboard is held" % what)
            if keys:
                popup.key(*keys)
            expect_exit(popup, code, what)
            errors = popup.proc.stderr.read().decode()
            if args[0] == LONG_MESSAGE:
                check(errors.count("\n") == 1 and "argument 1 is cut to 226 of its 249 bytes" in errors,
                      "%s: stderr %r" % (what, errors))
            else:
                check(errors == "", "%s: stderr %r" % (what, errors))
    finally:
        probe.close()


def refused_options(session):
    """A GNU-style option: exit 2, one line on stderr, no window at all."""
    for args in (["--title", "Backup", "--text", "Disk full"], ["Disk full", "-v"]):
        result = subprocess.run([MERIVOX2] + args, env=session.env, capture_output=True, text=True,
                                timeout=HANG_SECONDS)
        check(result.returncode == 2, "%r: exit %d, expected 2" % (args, result.returncode))
        check(result.stderr.count("\n") == 1 and "--help" in result.stderr, "%r: stderr %r" % (args, result.stderr))
        windows = session.run(["xdotool", "search", "--classname", "^merivox2$"]).stdout.split()
        check(windows == [], "%r: windows %r" % (args, windows))


def xprop(session, window, name):
    """What xprop prints after a property's name, None when the window has none."""
    out = session.run(["xprop", "-id", str(window), name]).stdout.strip()
    if out.endswith("not found.") or "no such atom" in out:
        return None
    return re.split(r"^[^=:]*[=:]\s*", out, maxsplit=1)[1]


def window_id(text):
    return int(re.search(r"0x[0-9a-f]+", text).group(0), 16)


def user_time(session, window):
    value = xprop(session, window, "_NET_WM_USER_TIME")
    return int(value) if value is not None else None


# _MOTIF_WM_HINTS bits
MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 1, 2
MWM_FUNC_ALL, MWM_FUNC_RESIZE, MWM_FUNC_MOVE, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 1, 2, 4, 8, 16, 32
MWM_DECOR_ALL, MWM_DECOR_BORDER, MWM_DECOR_RESIZEH, MWM_DECOR_TITLE = 1, 2, 4, 8
MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 32, 64


def window_manager_hints(session):
    """What window managers and tools read off the popup, property by property."""
    popup = Popup(session, ["Hints~for the window manager", "Hints", "/B1:~Yes", "/B3:~Later"])
    frame = popup.frame

    flags, functions, decorations = [int(v, 16) for v in xprop(session, frame, "_MOTIF_WM_HINTS").split(",")][:3]
    check(flags & (MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS) == MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS,
          "Motif hints flags %#x" % flags)
    check(functions == MWM_FUNC_MOVE | MWM_FUNC_CLOSE, "Motif functions %#x: move and close only" % functions)
    check(decorations & MWM_DECOR_TITLE and decorations & MWM_DECOR_BORDER, "decorations %#x" % decorations)
    check(not decorations & (MWM_DECOR_ALL | MWM_DECOR_RESIZEH | MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE),
          "decorations %#x offer resize, minimise or maximise" % decorations)

    size_hints = xprop(session, frame, "WM_NORMAL_HINTS")
    size = popup.info(frame)
    smallest = re.search(r"minimum size: (\d+) by (\d+)", size_hints)
    largest = re.search(r"maximum size: (\d+) by (\d+)", size_hints)
    check(smallest and largest and smallest.groups() == largest.groups()
          == (str(size["width"]), str(size["height"])), "size hints %r for %r" % (size_hints, size))

    protocols = xprop(session, frame, "WM_PROTOCOLS")
    check("WM_DELETE_WINDOW" in protocols and "_NET_WM_PING" in protocols, "protocols: %r" % protocols)
    for name in ("WM_ICON_NAME", "_NET_WM_ICON_NAME"):
        check(xprop(session, frame, name) == '"Hints"', "%s: %r" % (name, xprop(session, frame, name)))

    leader = window_id(xprop(session, frame, "WM_CLIENT_LEADER"))
    check(leader != frame, "the frame is its own client leader")
    check(window_id(xprop(session, leader, "WM_CLIENT_LEADER")) == leader, "the leader names itself")
    check(window_id(re.search(r"group leader: (0x[0-9a-f]+)", xprop(session, frame, "WM_HINTS")).group(1)) == leader,
          "the window group is the client leader's")
    check(xprop(session, leader, "_NET_WM_PID") == xprop(session, frame, "_NET_WM_PID"), "leader's pid")
    check(xprop(session, leader, "WM_CLASS") is None, "the leader has a class: tools would take it for the popup")
    check(xprop(session, leader, "SM_CLIENT_ID") is None, "a session id without a session manager")

    # Without a launcher's time, the time the popup was shown.
    shown_at = user_time(session, frame)
    check(shown_at, "no _NET_WM_USER_TIME: %r" % shown_at)
    popup.key("Tab")
    wait_until(lambda: user_time(session, frame) > shown_at, "a key press to update _NET_WM_USER_TIME")

    controls = popup.controls()
    hidden = [w for w, _, i in controls if i["map"] == "IsUnMapped"]
    check(len(hidden) == 1, "one hidden button: %r" % controls)
    for name in ("WM_NAME", "_NET_WM_NAME"):
        check(xprop(session, hidden[0], name) is None, "the hidden button has a %s" % name)
    check({n for _, n, i in controls if i["map"] == "IsViewable"} >= {"Yes", "Later"}, "shown buttons are named")

    if session.wm:
        actions = xprop(session, frame, "_NET_WM_ALLOWED_ACTIONS").split(", ")
        check({"_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MOVE"} <= set(actions), "allowed: %r" % actions)
        # openbox never lets Motif hints take its minimise away; the rest goes.
        for action in ("_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"):
            check(action not in actions, "openbox allows %s: %r" % (action, actions))
    popup.key("Escape")
    expect_exit(popup, 0, "Escape")


def ping(session):
    """A window manager's _NET_WM_PING comes back to the root window."""
    listener = RootListener(session.display)
    popup = Popup(session, THREE_BUTTONS)
    listener.ping(popup.frame, 4711)
    ping_atom = listener.atom("_NET_WM_PING")
    seen = []

    def answered():
        seen.extend(listener.client_messages())
        return [m for m in seen if m["format"] == 32 and m["window"] == listener.root
                and m["longs"][:3] == [ping_atom, 4711, popup.frame]]
    wait_until(answered, "the answer to _NET_WM_PING")
    listener.close()
    popup.key("Escape")
    expect_exit(popup, 0, "Escape")


def startup_notification(session):
    """DESKTOP_STARTUP_ID: one "remove" message with the id quoted whatever it
    holds, and the launch time as _NET_WM_USER_TIME; an id that cannot be a
    launcher's is not used."""
    listener = RootListener(session.display)
    tricky = 'host "quoted" back\\slash  two  blanks \u00e9 ID=x_TIME4242'
    popup = Popup(session, THREE_BUTTONS, env={"DESKTOP_STARTUP_ID": tricky})
    check(user_time(session, popup.frame) == 4242, "user time %r" % user_time(session, popup.frame))
    popup.key("Escape")
    expect_exit(popup, 0, "Escape")
    expected = 'remove: ID="host \\"quoted\\" back\\\\slash  two  blanks \u00e9 ID=x_TIME4242"'
    texts = listener.startup_messages(listener.client_messages())
    check(texts == [expected], "startup messages %r, expected [%r]" % (texts, expected))

    popup = Popup(session, THREE_BUTTONS, env={"DESKTOP_STARTUP_ID": "not utf-8 \udcff_TIME4242"})
    check(user_time(session, popup.frame) != 4242, "an invalid id gave the launch time")
    popup.key("Escape")
    expect_exit(popup, 0, "Escape")
    texts = listener.startup_messages(listener.client_messages())
    check(texts == [], "startup messages for an invalid id: %r" % texts)
    listener.close()


def without_randr(session):
    """A server without the RANDR extension: the popup is centred on the
    whole screen and answers as anywhere."""
    popup = Popup(session, THREE_BUTTONS)
    frame = popup.info(popup.frame)
    placed = session.run(["xwininfo", "-id", str(popup.frame)]).stdout
    frame["x"] = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", placed).group(1))
    frame["y"] = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", placed).group(1))
    root = session.run(["xwininfo", "-root"]).stdout
    width = int(re.search(r"Width:\s+(\d+)", root).group(1))
    height = int(re.search(r"Height:\s+(\d+)", root).group(1))
    check(abs(frame["x"] - (width - frame["width"]) // 2) <= 1 and abs(frame["y"] - (height - frame["height"]) // 2)
          <= 40, "frame at %d,%d on a screen of %dx%d" % (frame["x"], frame["y"], width, height))
    popup.key("Tab", "Return")
    expect_exit(popup, 20, "Tab Enter without RANDR")


def session_manager(session):
    """Under a session manager (xsm) the client leader carries the session's
    client id; a session manager that dies takes nothing with it, and a stale
    SESSION_MANAGER is no session at all."""
    import tempfile
    from harness.xsession import require_tools, stop
    require_tools("xsm")
    with tempfile.TemporaryDirectory() as home:
        announced = os.path.join(home, "session_manager")
        with open(os.path.join(home, ".xsmstartup"), "w") as startup:
            startup.write("sh -c 'echo \"$SESSION_MANAGER\" > %s'\n" % announced)
        # xsm's startup list and sessions in a scratch home; the popup keeps
        # the user's home (and its fontconfig settings) and shares only the
        # session's authority file.
        authority = os.path.join(home, ".ICEauthority")
        xsm = subprocess.Popen(["xsm"], env=dict(session.env, HOME=home, ICEAUTHORITY=authority),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_until(lambda: os.path.exists(announced) and open(announced).read().strip(), "xsm to start")
            env = dict(session.env, ICEAUTHORITY=authority, SESSION_MANAGER=open(announced).read().strip())
            popup = Popup(session, ["In a session", "Session", "/B1:~OK"], env=env)
            leader = window_id(xprop(session, popup.frame, "WM_CLIENT_LEADER"))
            client_id = xprop(session, leader, "SM_CLIENT_ID")
            check(client_id and len(client_id.strip('"')) > 8, "SM_CLIENT_ID %r" % client_id)
            xsm.send_signal(signal.SIGKILL)
            xsm.wait()
            time.sleep(0.2)
            check(popup.proc.poll() is None, "the popup ended with its session manager")
            popup.key("Return")
            expect_exit(popup, 10, "Enter after the session manager died")
        finally:
            stop(xsm)
        popup = Popup(session, ["Stale session", "Session", "/B1:~OK"], env=env)
        leader = window_id(xprop(session, popup.frame, "WM_CLIENT_LEADER"))
        check(xprop(session, leader, "SM_CLIENT_ID") is None, "a session id from a dead session manager")
        popup.key("Return")
        expect_exit(popup, 10, "Enter with a stale SESSION_MANAGER")



# What a case asks of the X server beyond the usual.
SERVER_ARGUMENTS = {"without_randr": ["-extension", "RANDR"], "without_render": ["-extension", "RENDER"]}


# The message control's style: DT_WORDBREAK with the alignment /A: asks for.
WORD_BREAK, CENTRED, RIGHT = 0x4000, 0x0100, 0x0200
SCRIPTS = "\u05e2\u05d1\u05e8\u05d9\u05ea: \u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd~" \
          "\u0627\u0644\u0639\u0631\u0628\u064a\u0629: \u0645\u0631\u062d\u0628\u0627 " \
          "\u0628\u0627\u0644\u0639\u0627\u0644\u0645~" \
          "Mixed: abc \u05e9\u05dc\u05d5\u05dd 123 \u0645\u0631\u062d\u0628\u0627 def"


def drawn_as_rendered(session, popup, text, style, font="", what="", name=None):
    """The message control (named text, or name) shows, pixel for pixel,
    what the text engine renders off-screen for its text, font and width
    (TEXT_SHOTS names a folder to keep both pictures in, to look at them)."""
    message = popup.control(name or text)
    shots = os.environ.get("TEXT_SHOTS")
    if shots:
        shots = os.path.join(shots, re.sub(r"\W+", "_", what).strip("_") or "message")
        os.makedirs(shots, exist_ok=True)
    # The first picture may be taken before the control is drawn.
    result = wait_until(lambda: (lambda r: r if r[2] == 0 else None)(render_check(session, message, style, font,
                                                                                    text, shots)),
                        "%s: the control to show what the engine renders" % what)
    pixels, inked, differing, most = result
    # Both pictures blank would match too: the text must have ink, a few
    # pixels for each of its characters at least.
    check(inked > 10 * len(text.replace(" ", "")), "%s: the engine inked only %d of %d pixels" % (what, inked, pixels))


def scripts_drawn_as_rendered(session):
    """Hebrew, Arabic and lines mixing both with digits and Latin, in each
    alignment and in a font of its own: what the popup shows is what the
    engine lays out, shapes and orders."""
    text = SCRIPTS.replace("~", "\n")
    for options, style in (([], WORD_BREAK), (["/A:C"], WORD_BREAK | CENTRED), (["/A:R"], WORD_BREAK | RIGHT)):
        popup = Popup(session, [SCRIPTS, "\u05db\u05d5\u05ea\u05e8\u05ea", "/B1:~Yes",
                                "/B2:\u05dc\u05d0"] + options)
        drawn_as_rendered(session, popup, text, style, what="scripts %s" % " ".join(options))
        popup.key("Escape")
        expect_exit(popup, 0, "Escape")
    popup = Popup(session, [SCRIPTS, "/F:14.Tms Rmn.Bold"])
    drawn_as_rendered(session, popup, text, WORD_BREAK, "14.Tms Rmn.Bold", what="scripts in a serif font")
    popup.key("Escape")
    expect_exit(popup, 0, "Escape")


# Colour emoji (a skin tone, a family joined by zero-width joiners) among
# Latin letters, and alone on a line.
EMOJI = "Done \U0001F44D\U0001F3FD ok \U0001F468\u200D\U0001F469\u200D\U0001F467~\U0001F389\U0001F680"


def emoji_drawn_as_rendered(session):
    """Colour emoji keep their own colours and sit where the engine puts
    them, scaled from their bitmaps to the font's size: what the popup shows
    is what the engine renders, in the system font and a large one."""
    text = EMOJI.replace("~", "\n")
    for font in ("", "24.Helv"):
        popup = Popup(session, [EMOJI, "Emoji"] + (["/F:" + font] if font else []))
        drawn_as_rendered(session, popup, text, WORD_BREAK, font, what="emoji %s" % font)
        popup.key("Escape")
        expect_exit(popup, 0, "Escape")


def without_render(session):
    """A server without the RENDER extension: the popup paints in memory and
    shows the same pixels, emoji and right-to-left lines too, and answers as
    anywhere."""
    popup = Popup(session, [SCRIPTS + "~" + EMOJI, "/B1:~Yes", "/B2:~No"])
    drawn_as_rendered(session, popup, (SCRIPTS + "~" + EMOJI).replace("~", "\n"), WORD_BREAK,
                      what="without RENDER")
    popup.key("Tab", "Return")
    expect_exit(popup, 20, "Tab Enter without RENDER")


def control_characters_in_names(session):
    """ESC and BEL in the title, the message and the buttons: no window name
    holds them raw (their symbols stand in for them; the message keeps its
    line feed), so xwininfo prints no control byte into a terminal; the
    popup draws the symbols. A DISPLAY that cannot be opened is named on
    stderr the same way."""
    popup = Popup(session, ["Stop\x1b[2J~bell\x07", "T\x1b]0;owned\x07", "/B1:~Y\x1bes", "/B2:N\x07o"])
    expected = {popup.frame: "T\u241b]0;owned\u2407"}
    for window, name, info in popup.controls():
        if info["map"] == "IsViewable":
            check(name in ("Stop\u241b[2J\nbell\u2407", "Y\u241bes", "N\u2407o"), "control name %r" % name)
            expected[window] = name
    check(len(expected) == 4, "named windows: %r" % expected)
    client = XClient(session.display)
    try:
        for window, name in expected.items():
            for atom in (b"WM_NAME", b"_NET_WM_NAME") + ((b"WM_ICON_NAME", b"_NET_WM_ICON_NAME")
                                                          if window == popup.frame else ()):
                raw = property_bytes(client, window, atom)
                check(raw is not None, "%s of %r missing" % (atom, name))
                controls = [b for b in raw if b < 0x20 and b != 0x0a or b == 0x7f]
                check(not controls, "%s of %r holds control bytes %r" % (atom, name, controls))
                check(raw.decode("utf-8") == name, "%s %r, expected %r" % (atom, raw, name))
    finally:
        client.close()
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env=session.env, capture_output=True).stdout
    check(b"\x1b" not in tree and b"\x07" not in tree, "xwininfo -tree prints control bytes")
    drawn_as_rendered(session, popup, "Stop\x1b[2J\nbell\x07", WORD_BREAK, what="control symbols",
                      name="Stop\u241b[2J\nbell\u2407")
    popup.key("Escape")
    expect_exit(popup, 0, "Escape")

    env = dict(session.env, DISPLAY=":99\x1b[2J\x07")
    result = subprocess.run([MERIVOX2, "Where?"], env=env, capture_output=True, timeout=HANG_SECONDS,
                            stdin=subprocess.DEVNULL)
    check(b"\x1b" not in result.stderr and b"\x07" not in result.stderr, "stderr %r" % result.stderr)
    check(":99\u241b[2J\u2407".encode() in result.stderr, "DISPLAY not named on stderr: %r" % result.stderr)


def shaping_loaded_when_needed(session):
    """A Latin popup runs without HarfBuzz and FriBidi (the shaping module is
    not even loaded) and without ICU (the Unicode module), and so does a
    Greek or Cyrillic one; a Hebrew one loads the shaping, a Japanese one ICU
    alone, for its line breaks."""
    for message, what, shaping, unicode in (
            ("Disk full, Café~Диск заполнен, Δίσκος", "latin", set(), set()),
            ("\u65e5\u672c\u8a9e\u306e\u6587\u3002", "japanese", set(), set(UNICODE_FILES)),
            ("\u05e9\u05dc\u05d5\u05dd", "hebrew", set(SHAPING_FILES), set())):
        popup = Popup(session, [message, "Backup", "/B1:~Yes", "/B2:~No"])
        drawn_as_rendered(session, popup, message.replace("~", "\n"), WORD_BREAK, what=what)
        loaded = (shaping_loaded(popup.proc.pid), unicode_loaded(popup.proc.pid))
        check(loaded == (shaping, unicode), "a %s popup loaded %r" % (what, loaded))
        popup.key("Escape")
        expect_exit(popup, 0, "Escape")


def terminal_not_loaded(session):
    """A popup on the desktop maps neither the terminal display's module nor curses."""
    popup = Popup(session, THREE_BUTTONS)
    loaded = terminal_loaded(popup.proc.pid)
    check(loaded == set(), "an X11 popup loaded %r" % sorted(loaded))
    popup.key("Escape")
    expect_exit(popup, 0, "Escape")


def drawn_from_face_cache(session):
    """A popup whose faces come from the face cache is, pixel for pixel, the
    popup fontconfig gives. With an empty cache home the first popup asks
    fontconfig (its font caches are mapped) and writes the cache; the second
    finds every face there, its Hebrew fallback too, and never loads
    fontconfig's configuration. Neither maps Xft: the display draws the
    engine's glyphs through RENDER itself."""
    import tempfile

    def settled_picture(popup):
        last = [None]

        def same_twice():
            shot = popup.picture(popup.frame)
            same = last[0] is not None and shot.pixels == last[0].pixels and shot.dark_pixels() > 50
            last[0] = shot
            return shot if same else None
        return wait_until(same_twice, "the popup's picture to settle")

    with tempfile.TemporaryDirectory() as scratch:
        args = ["Disk full~Continue? \u05e9\u05dc\u05d5\u05dd", "Backup", "/B1:~Yes", "/B2:~No"]
        pictures = []
        for run in ("fontconfig", "cache"):
            popup = Popup(session, args, env={"XDG_CACHE_HOME": scratch})
            pictures.append(settled_picture(popup))
            problem = face_source_problem(run, popup.proc.pid, scratch)
            check(problem is None, problem)
            xft = [path for path in mapped_files(popup.proc.pid) if "libXft" in os.path.basename(path)]
            check(not xft, "the popup (%s) mapped %r" % (run, xft))
            popup.key("Escape")
            expect_exit(popup, 0, "Escape (%s)" % run)
    first, second = pictures
    check((first.width, first.height) == (second.width, second.height), "sizes differ")
    differing = sum(1 for i in range(0, len(first.pixels), 3) if first.pixels[i:i + 3] != second.pixels[i:i + 3])
    check(differing == 0, "%d pixels differ between the popup from fontconfig and the one from the cache"
          % differing)


CASES = (buttons_by_click, buttons_by_enter, default_emphasis_follows_the_focus, buttons_by_space,
         buttons_by_mnemonic, mnemonics_in_other_layouts, cancel, destroyed_by_another_client, answered_too_soon,
         held_key, focus_read_late, timeout, usage, names, geometry, system_modal, no_font, no_font_matching,
         command_lines, refused_options, window_manager_hints, ping, startup_notification, without_randr,
         without_render, session_manager, scripts_drawn_as_rendered, emoji_drawn_as_rendered,
         control_characters_in_names, shaping_loaded_when_needed, terminal_not_loaded, drawn_from_face_cache)


if __name__ == "__main__":
    list_if_asked(CASES)
    run_case(CASES, sys.argv[1:], server_arguments=SERVER_ARGUMENTS)

"""A system-modal popup (/SM) keeps the keyboard and pointer whenever it can
be seen. X drops a grab when its window stops being viewable; these cases
take the popup's window away in the five ways that happen on a desktop
(the window manager killed, the window manager replaced, the popup
minimised, the popup unmapped by another client with and without a window
manager) and check that the popup takes its grab back once its window is
viewable again.

How a case decides, so that only a fault fails it and a slow machine never
does: a probe client tries to grab the keyboard and the pointer every few
milliseconds, and looks before and after each try whether the popup's window
is viewable (it also hears of every unmap of it). A try made while the window
was not viewable throughout says nothing (nobody can hold a grab on an
unviewable window) and starts the count afresh. While the window stays
viewable:
- once a try has failed (the popup holds its grab), a later success is a
  fault: the popup lost its grab while it could be seen;
- a success is a fault once the popup has had time to take the grab back:
  200 ms after the window became viewable (the promise) and after the popup
  has been seen asleep twice, 100 ms apart, in that time; asleep means it is
  not starved of the processor but waits for input, so it has read the
  event that said its window became viewable. Successes before that are
  allowed: the popup may not have run yet;
- the popup must hold its grab within a generous bound (a hang guard), and
  keep it for a second after.
The time from "viewable" to the first failed try is printed, not judged.
"""

import signal
import subprocess
import time

from harness.cases import list_if_asked
from harness.programs import (HANG_SECONDS, WindowManager, XServer, check, program,
                              require_tools, run_cases, stop_process, wait_until)
from harness.xprobe import UNMAP_NOTIFY, XClient

MERIVOX2 = None  # the program under test: set before a case runs
PROMISE_S = 0.2      # the popup holds its grab again this soon after its window is viewable
IDLE_SPAN_S = 0.1    # two sightings of the popup asleep this far apart: it has run meanwhile
HELD_FOR_S = 1.0     # once taken back, the grab must stay this long
PROBE_EVERY_S = 0.005


def asleep(pid):
    """The process waits (state S) rather than runs or waits for the processor."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "S"
    except OSError:
        return False


class SystemModalPopup:
    def __init__(self, xserver):
        self.xserver = xserver
        self.proc = subprocess.Popen([MERIVOX2, "Nothing else now", "System-modal", "/SM", "/B1:~Yes",
                                      "/B2:~No"], env=xserver.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.window = int(xserver.wait_for_window(self.proc))
        self.client = XClient(xserver.display)
        self.client.watch(self.window)
        wait_until(lambda: not self.client.can_grab(), what="the popup to take its grab")

    def xdotool(self, *args):
        self.xserver.run("xdotool", *args)

    def net_wm_state(self):
        return self.xserver.run("xprop", "-id", str(self.window), "_NET_WM_STATE", check=False).stdout

    def parent(self):
        out = self.xserver.run("xwininfo", "-children", "-id", str(self.window), check=False).stdout
        for line in out.splitlines():
            if line.strip().startswith("Parent window id:"):
                return line.split()[3]
        return None

    def takes_its_grab_back(self, how):
        """Probes as the module's comment says; returns the seconds from
        viewable to held."""
        client = self.client
        give_up = time.monotonic() + HANG_SECONDS
        viewable_since = None
        held_since = None
        asleep_seen = []
        while True:
            now = time.monotonic()
            check(now < give_up, "%s: the popup never held its grab again (viewable: %s)"
                  % (how, client.viewable(self.window)))
            check(self.proc.poll() is None, "%s: merivox2 ended (%s)" % (how, self.proc.returncode))
            before = client.viewable(self.window)
            free = client.can_grab()
            after = client.viewable(self.window)
            unmapped = UNMAP_NOTIFY in client.events()
            if not (before and after) or unmapped:
                viewable_since = held_since = None
                asleep_seen = []
                time.sleep(PROBE_EVERY_S)
                continue
            if viewable_since is None:
                viewable_since = now
            if not free:
                held_since = held_since or now
                if now - held_since >= HELD_FOR_S:
                    return held_since - viewable_since
            else:
                check(held_since is None, "%s: the popup lost its grab again %.3f s after taking it back, "
                      "its window viewable throughout" % (how, now - (held_since or now)))
                had_time = (now - viewable_since >= PROMISE_S and len(asleep_seen) >= 2
                            and asleep_seen[-1] - asleep_seen[0] >= IDLE_SPAN_S)
                check(not had_time, "%s: another client still grabs keyboard or pointer %.3f s after the "
                      "popup became viewable again, though the popup was idle" % (how, now - viewable_since))
            if now - viewable_since >= PROMISE_S and asleep(self.proc.pid):
                asleep_seen.append(now)
            time.sleep(PROBE_EVERY_S)

    def keeps_above(self, how):
        state = self.net_wm_state()
        check("_NET_WM_STATE_ABOVE" in state, "%s: not kept above other windows: %s" % (how, state.strip()))
        check("_NET_WM_STATE_HIDDEN" not in state, "%s: still minimised: %s" % (how, state.strip()))

    def answer(self, how):
        """Still the popup it was: it answers a key (after the time in which it
        ignores the keys of a freshly shown popup) and lets everything go."""
        time.sleep(0.5)
        self.xdotool("key", "--clearmodifiers", "n")
        try:
            status = self.proc.wait(HANG_SECONDS)
        except subprocess.TimeoutExpired:
            stop_process(self.proc, signal.SIGKILL)
            raise AssertionError("%s: merivox2 did not answer N" % how)
        check(status == 20, "%s: answered %d to N, not 20" % (how, status))
        wait_until(self.client.can_grab, what="the keyboard and pointer to be free again")

    def close(self):
        stop_process(self.proc, signal.SIGKILL)
        self.client.close()


def run_case(how, window_manager, disturb):
    xserver = XServer()
    popup = None
    try:
        wm = WindowManager(xserver) if window_manager else None
        popup = SystemModalPopup(xserver)
        managed = disturb(xserver, wm, popup)
        took = popup.takes_its_grab_back(how)
        print("     %s: grab held again %.3f s after the popup was viewable" % (how, took))
        if managed:
            popup.keeps_above(how)
        popup.answer(how)
    finally:
        if popup:
            popup.close()
        xserver.stop()


def window_manager_killed(xserver, wm, popup):
    """openbox dies at once (SIGKILL); the server hands the popup's window
    back to the root window. No window manager is left."""
    framed_in = popup.parent()
    stop_process(wm.proc, signal.SIGKILL)
    wait_until(lambda: popup.parent() not in (None, framed_in), what="the popup to be handed back to the root")
    return False


def window_manager_replaced(xserver, wm, popup):
    """A second openbox takes the screen over (openbox --replace, as a restart
    does); the first one lets the popup go and the second one frames it."""
    framed_in = popup.parent()
    WindowManager(xserver, replace=True)
    wait_until(lambda: wm.proc.poll() is not None, what="the first openbox to leave")
    wait_until(lambda: popup.parent() not in (None, framed_in) and "(the root window)" not in
               xserver.run("xwininfo", "-id", popup.parent(), check=False).stdout,
               what="the second openbox to frame the popup")
    return True


def minimised(xserver, wm, popup):
    """The window manager is asked to minimise the popup (as its menu or a
    taskbar would); a system-modal popup does not stay minimised."""
    popup.xdotool("windowminimize", str(popup.window))
    return True


def unmapped_by_another_client(xserver, wm, popup):
    """Another client unmaps the popup's window and maps it again later."""
    popup.xdotool("windowunmap", str(popup.window))
    wait_until(lambda: not popup.client.viewable(popup.window), what="the popup to be unmapped")
    time.sleep(0.2)
    popup.xdotool("windowmap", str(popup.window))
    return wm is not None


CASES = [
    ("window_manager_killed", True, window_manager_killed),
    ("window_manager_replaced", True, window_manager_replaced),
    ("minimised", True, minimised),
    ("unmapped_under_window_manager", True, unmapped_by_another_client),
    ("unmapped_without_window_manager", False, unmapped_by_another_client),
]


if __name__ == "__main__":
    list_if_asked(CASES)
    MERIVOX2 = program()
    require_tools("Xvfb", "xdotool", "openbox", "xprop", "xwininfo")
    run_cases([(name, lambda n=name, w=wm, d=disturb: run_case(n, w, d)) for name, wm, disturb in CASES])

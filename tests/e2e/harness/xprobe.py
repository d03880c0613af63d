"""What another X client can do to and see of the popup, through ctypes on
libX11: try to grab the keyboard and pointer, ask a window to close
(WM_DELETE_WINDOW), tell whether a window is viewable."""

import ctypes
import ctypes.util
import time

_xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_xlib.XOpenDisplay.restype = ctypes.c_void_p
_xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
_xlib.XDefaultRootWindow.restype = ctypes.c_ulong
_xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_xlib.XInternAtom.restype = ctypes.c_ulong
_xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_xlib.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                ctypes.c_ulong]
_xlib.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_xlib.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint, ctypes.c_int,
                               ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
_xlib.XUngrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
_xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]

GRAB_SUCCESS = 0
CLIENT_MESSAGE = 33
BUTTON_PRESS_MASK = 1 << 2
VISIBILITY_CHANGE_MASK = 1 << 16
STRUCTURE_NOTIFY_MASK = 1 << 17
IS_VIEWABLE = 2
UNMAP_NOTIFY = 18


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
_xlib.XPending.argtypes = [ctypes.c_void_p]
_xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_xlib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_WindowAttributes)]
_xlib.XSetErrorHandler.restype = ctypes.c_void_p
_xlib.XSetErrorHandler.argtypes = [ctypes.c_void_p]
# A window that is gone is not viewable; the default handler would exit.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)
_xlib.XSetErrorHandler(ctypes.cast(_ERROR_HANDLER, ctypes.c_void_p))


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


class XClient:
    def __init__(self, display_name):
        self.dpy = _xlib.XOpenDisplay(display_name.encode())
        if not self.dpy:
            raise AssertionError("cannot open " + display_name)

    def close(self):
        _xlib.XCloseDisplay(self.dpy)

    def can_grab_keyboard(self):
        root = _xlib.XDefaultRootWindow(self.dpy)
        result = _xlib.XGrabKeyboard(self.dpy, root, 0, 1, 1, 0)
        if result == GRAB_SUCCESS:
            _xlib.XUngrabKeyboard(self.dpy, 0)
        _xlib.XSync(self.dpy, 0)
        return result == GRAB_SUCCESS

    def hold_keyboard(self):
        """Grabs the keyboard and keeps it, as a program's own modal wizard
        does, until release_keyboard."""
        root = _xlib.XDefaultRootWindow(self.dpy)
        held = _xlib.XGrabKeyboard(self.dpy, root, 0, 1, 1, 0) == GRAB_SUCCESS
        _xlib.XSync(self.dpy, 0)
        return held

    def release_keyboard(self):
        _xlib.XUngrabKeyboard(self.dpy, 0)
        _xlib.XSync(self.dpy, 0)

    def can_grab(self):
        """Whether this client can grab the keyboard or the pointer, as any
        program can when nobody holds them (either defeats a system-modal
        popup); lets go at once."""
        root = _xlib.XDefaultRootWindow(self.dpy)
        keyboard = _xlib.XGrabKeyboard(self.dpy, root, 0, 1, 1, 0) == GRAB_SUCCESS
        pointer = _xlib.XGrabPointer(self.dpy, root, 0, BUTTON_PRESS_MASK, 1, 1, 0, 0, 0) == GRAB_SUCCESS
        if pointer:
            _xlib.XUngrabPointer(self.dpy, 0)
        if keyboard:
            _xlib.XUngrabKeyboard(self.dpy, 0)
        _xlib.XSync(self.dpy, 0)
        return keyboard or pointer

    def watch(self, window):
        """Asks for the window's structure and visibility events, to this
        client (every client chooses its own events on any window)."""
        _xlib.XSelectInput(self.dpy, window, STRUCTURE_NOTIFY_MASK | VISIBILITY_CHANGE_MASK)
        _xlib.XSync(self.dpy, 0)

    def events(self):
        """The types of the events that arrived since the last call."""
        types = []
        _xlib.XSync(self.dpy, 0)
        event = (ctypes.c_long * 24)()
        while _xlib.XPending(self.dpy) > 0:
            _xlib.XNextEvent(self.dpy, event)
            types.append(ctypes.cast(event, ctypes.POINTER(ctypes.c_int))[0])
        return types

    def viewable(self, window):
        attributes = _WindowAttributes()
        if not _xlib.XGetWindowAttributes(self.dpy, window, ctypes.byref(attributes)):
            return False
        return attributes.map_state == IS_VIEWABLE

    def ask_to_close(self, window):
        event = _ClientMessage()
        event.type = CLIENT_MESSAGE
        event.window = window
        event.message_type = _xlib.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = _xlib.XInternAtom(self.dpy, b"WM_DELETE_WINDOW", 0)
        _xlib.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(event))
        _xlib.XSync(self.dpy, 0)


_xlib.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                     ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
_xlib.XFree.argtypes = [ctypes.c_void_p]


def property_bytes(client, window, name):
    """A property of 8-bit items as the bytes it holds, None when the window has none."""
    kind, fmt = ctypes.c_ulong(), ctypes.c_int()
    count, rest, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    atom = _xlib.XInternAtom(client.dpy, name, 0)
    if _xlib.XGetWindowProperty(client.dpy, window, atom, 0, 1 << 16, 0, 0, ctypes.byref(kind), ctypes.byref(fmt),
                                ctypes.byref(count), ctypes.byref(rest), ctypes.byref(data)) != 0:
        return None
    if not kind.value:
        return None
    value = ctypes.string_at(data.value, count.value) if data.value else b""
    if data.value:
        _xlib.XFree(data)
    return value


def window_name(client, window):
    """_NET_WM_NAME as text, None when the window has none."""
    value = property_bytes(client, window, b"_NET_WM_NAME")
    return None if value is None else value.decode("utf-8")


_xlib.XCreateSimpleWindow.restype = ctypes.c_ulong
_xlib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                      ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
_xlib.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_xlib.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]


def has_property(client, window, name):
    kind, fmt = ctypes.c_ulong(), ctypes.c_int()
    count, rest, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    atom = _xlib.XInternAtom(client.dpy, name, 0)
    _xlib.XGetWindowProperty(client.dpy, window, atom, 0, 1, 0, 0, ctypes.byref(kind), ctypes.byref(fmt),
                             ctypes.byref(count), ctypes.byref(rest), ctypes.byref(data))
    if data.value:
        _xlib.XFree(data)
    return bool(kind.value)


def window_manager_manages(display_name, wait_until):
    """Waits until the window manager takes on a new window (sets WM_STATE
    on it): the sign that it has finished starting, not only announced itself.
    A window mapped while it is still starting may be passed over for good,
    so each probe gets a short while and then a fresh probe is mapped."""
    client = XClient(display_name)
    root = _xlib.XDefaultRootWindow(client.dpy)

    def probe_managed():
        probe = _xlib.XCreateSimpleWindow(client.dpy, root, 0, 0, 1, 1, 0, 0, 0)
        _xlib.XMapWindow(client.dpy, probe)
        _xlib.XSync(client.dpy, 0)
        managed = False
        for _ in range(25):
            if has_property(client, probe, b"WM_STATE"):
                managed = True
                break
            time.sleep(0.02)
        _xlib.XDestroyWindow(client.dpy, probe)
        _xlib.XSync(client.dpy, 0)
        return managed

    try:
        wait_until(probe_managed, "the window manager to manage a window")
    finally:
        client.close()


_xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
_xlib.XPending.argtypes = [ctypes.c_void_p]
_xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
_xlib.XGetAtomName.restype = ctypes.c_void_p
_xlib.XGetAtomName.argtypes = [ctypes.c_void_p, ctypes.c_ulong]

PROPERTY_CHANGE_MASK = 1 << 22
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class RootListener(XClient):
    """A client that watches what other clients send to the root window:
    startup-notification messages, replies to a window manager's ping."""

    def __init__(self, display_name, mask=PROPERTY_CHANGE_MASK | SUBSTRUCTURE_NOTIFY_MASK):
        XClient.__init__(self, display_name)
        self.root = _xlib.XDefaultRootWindow(self.dpy)
        _xlib.XSelectInput(self.dpy, self.root, mask)
        _xlib.XSync(self.dpy, 0)

    def atom(self, name):
        return _xlib.XInternAtom(self.dpy, name.encode(), 0)

    def client_messages(self):
        """The client messages that have arrived so far."""
        found = []
        while _xlib.XPending(self.dpy) > 0:
            event = _ClientMessage()
            _xlib.XNextEvent(self.dpy, ctypes.byref(event))
            if event.type == CLIENT_MESSAGE:
                # The data union: 20 bytes for format 8, five longs for 32.
                raw = ctypes.string_at(ctypes.addressof(event.data), 20)
                found.append({"window": event.window, "type": event.message_type, "format": event.format,
                              "longs": list(event.data), "bytes": raw})
        return found

    def startup_messages(self, messages):
        """Startup-notification texts reassembled from their 20-byte pieces."""
        begin, more = self.atom("_NET_STARTUP_INFO_BEGIN"), self.atom("_NET_STARTUP_INFO")
        texts, current = [], None
        for m in messages:
            if m["format"] != 8 or m["type"] not in (begin, more):
                continue
            if m["type"] == begin:
                current = b""
            if current is None:
                continue
            current += m["bytes"]
            if b"\0" in current:
                texts.append(current[:current.index(b"\0")].decode("utf-8"))
                current = None
        return texts

    def ping(self, window, timestamp):
        """What a window manager sends to learn whether the client is alive."""
        event = _ClientMessage()
        event.type = CLIENT_MESSAGE
        event.window = window
        event.message_type = self.atom("WM_PROTOCOLS")
        event.format = 32
        event.data[0] = self.atom("_NET_WM_PING")
        event.data[1] = timestamp
        event.data[2] = window
        _xlib.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(event))
        _xlib.XSync(self.dpy, 0)

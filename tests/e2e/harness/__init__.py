"""The end-to-end harness: private X sessions (xsession), a second X client
that looks at our windows (xprobe), a private headless sway (swaysession) and
its screenshots (pictures), the X11 popup's driver (popup_driver), the
built program under a private X server, window manager or tmux server
(programs), and a private accessibility bus (a11ysession).

CTest puts tests/e2e on PYTHONPATH, so every end-to-end script imports it
as the package it is: ``from harness.programs import XServer``.
"""

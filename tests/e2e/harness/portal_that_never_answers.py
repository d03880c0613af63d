"""A desktop portal that owns its name and takes every Settings call without
ever answering, as a hung portal would. Prints "ready" once it owns the
name; runs until it is stopped."""

import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
  </interface>
</node>"""

held = []  # the calls, kept unanswered


def main():
    loop = GLib.MainLoop()
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)

    def bus_acquired(connection, name):
        connection.register_object("/org/freedesktop/portal/desktop", node.interfaces[0],
                                   lambda *call: held.append(call[-1]), None, None)

    Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                     bus_acquired, lambda *a: print("ready", flush=True), lambda *a: loop.quit())
    loop.run()


if __name__ == "__main__":
    sys.exit(main())

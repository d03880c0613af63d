"""A desktop portal Settings backend that answers org.freedesktop.appearance
contrast 1 (high) and nothing else, for the real xdg-desktop-portal to ask
after the GTK backend, which does not give contrast. Prints "ready" once it
owns its name; runs until it is stopped."""

import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.impl.portal.desktop.merivox2test"
INTERFACE = """
<node>
  <interface name="org.freedesktop.impl.portal.Settings">
    <method name="ReadAll">
      <arg type="as" name="namespaces" direction="in"/>
      <arg type="a{sa{sv}}" name="value" direction="out"/>
    </method>
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
</node>"""


def call(connection, sender, path, interface, method, parameters, invocation):
    if method == "Read" and parameters.unpack() == ("org.freedesktop.appearance", "contrast"):
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("u", 1),)))
    elif method == "ReadAll":
        wanted = parameters.unpack()[0]
        found = {}
        if not wanted or "org.freedesktop.appearance" in wanted or "org.freedesktop.*" in wanted:
            found["org.freedesktop.appearance"] = {"contrast": GLib.Variant("u", 1)}
        invocation.return_value(GLib.Variant("(a{sa{sv}})", (found,)))
    else:
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "Requested setting not found")


def get_property(connection, sender, path, interface, name):
    return GLib.Variant("u", 1)


def main():
    loop = GLib.MainLoop()
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)

    def acquired(connection, name):
        print("ready", flush=True)

    def bus_acquired(connection, name):
        connection.register_object("/org/freedesktop/portal/desktop", node.interfaces[0], call, get_property, None)

    Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, bus_acquired, acquired,
                     lambda *a: loop.quit())
    loop.run()


if __name__ == "__main__":
    sys.exit(main())

"""Run by tests/support/with-x.sh --wm: a D-Bus bus that takes the
program's connection and never answers costs it a bounded wait at start-up.
The main window shows within WINDOW_S, standard error says which bus was
left out, and Alt+F4 ends the program with exit code 0. The silent bus is
a Unix socket of this script that accepts every connection and reads
nothing; the accessibility bus's address is told each way Qt's bridge
takes it: by the owner of org.a11y.Bus on the session bus (a stand-in
here), by AT_SPI_BUS_ADDRESS and by the X root window's AT_SPI_BUS.

    silent-buses.py PATH-TO-MIRVOLA

Needs the system's python3 with GObject introspection (gi), xdotool and
xprop. Every wait is bounded; whatever the script starts is stopped by its
pid.
"""
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

WINDOW_S = 8
END_S = 10
POLL_S = 0.1

A11Y_BUS_XML = """
<node>
  <interface name="org.a11y.Bus">
    <method name="GetAddress"><arg type="s" direction="out"/></method>
  </interface>
  <interface name="org.a11y.Status">
    <property name="IsEnabled" type="b" access="readwrite"/>
    <property name="ScreenReaderEnabled" type="b" access="readwrite"/>
  </interface>
</node>
"""


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(POLL_S)
    raise Failure(f"{what} within {seconds} s")


class SilentBus:
    """A Unix socket that takes connections and never answers them."""

    def __init__(self, path):
        self.path = path
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(path)
        self.listener.listen(16)
        self.taken = []
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                self.taken.append(self.listener.accept()[0])
            except OSError:
                return

    @property
    def address(self):
        return f"unix:path={self.path}"

    def close(self):
        self.listener.close()
        for connection in self.taken:
            connection.close()


def serve_a11y_bus(address):
    """The owner of org.a11y.Bus on the session bus, accessibility on,
    giving out the address; prints "ready" once it owns the name."""
    from gi.repository import Gio, GLib

    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    node = Gio.DBusNodeInfo.new_for_xml(A11Y_BUS_XML)

    def method(_connection, _sender, _path, _interface, _method, _parameters, invocation):
        invocation.return_value(GLib.Variant("(s)", (address,)))

    def get_property(_connection, _sender, _path, _interface, _name):
        return GLib.Variant("b", True)

    for interface in node.interfaces:
        connection.register_object("/org/a11y/bus", interface, method, get_property, None)
    do_not_queue = 4
    connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                         GLib.Variant("(su)", ("org.a11y.Bus", do_not_queue)), None, Gio.DBusCallFlags.NONE, 5000, None)
    print("ready", flush=True)
    GLib.MainLoop().run()


class A11yBusOwner:
    def __init__(self, address):
        self.process = subprocess.Popen([sys.executable, __file__, "--serve-a11y-bus", address],
                                        stdout=subprocess.PIPE, text=True)
        ready = []
        reader = threading.Thread(target=lambda: ready.append(self.process.stdout.readline()), daemon=True)
        reader.start()
        reader.join(10)
        check(ready and ready[0].strip() == "ready", "the stand-in for org.a11y.Bus did not start")

    def close(self):
        self.process.kill()
        self.process.wait(10)


class RootWindowBus:
    def __init__(self, address):
        subprocess.run(["xprop", "-root", "-f", "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS", address],
                       check=True, timeout=10)

    def close(self):
        subprocess.run(["xprop", "-root", "-remove", "AT_SPI_BUS"], check=True, timeout=10)


def main_window(pid):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "^Мирвола$"],
                            capture_output=True, text=True, timeout=10)
    return result.stdout.split()[0] if result.returncode == 0 and result.stdout.split() else None


def active_window():
    result = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True, timeout=10)
    return result.stdout.strip() if result.returncode == 0 else None


def run_case(program, name, silent, environment, told):
    """Starts the program with the environment, the silent bus set up as
    the case has it; checks the window's time, the report and the end."""
    errors = tempfile.TemporaryFile(mode="w+")
    started = time.monotonic()
    process = subprocess.Popen([program], env={**os.environ, **environment}, stderr=errors)
    try:
        window = wait_for(f"{name}: no main window", lambda: main_window(process.pid) or process.poll() is not None,
                          WINDOW_S)
        check(process.poll() is None, f"{name}: the program ended with {process.returncode} before its window showed")
        shown = time.monotonic() - started
        subprocess.run(["xdotool", "windowactivate", window], timeout=10)
        wait_for(f"{name}: the main window did not become active", lambda: active_window() == window, END_S)
        subprocess.run(["xdotool", "key", "alt+F4"], check=True, timeout=10)
        try:
            status = process.wait(END_S)
        except subprocess.TimeoutExpired:
            raise Failure(f"{name}: Alt+F4 did not end the program within {END_S} s") from None
        check(status == 0, f"{name}: the program ended with {status}")
        errors.seek(0)
        report = errors.read()
        says = f"the {told} at {silent.address} did not answer" if told else "did not answer"
        check((says in report) == bool(told),
              f"{name}: standard error should {'' if told else 'not '}say «{says}»; it says: {report!r}")
        print(f"ok: {name}: the window after {shown:.1f} s")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait(10)
        errors.close()


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--serve-a11y-bus":
        serve_a11y_bus(sys.argv[2])
        return 0
    if len(sys.argv) != 2 or not os.environ.get("DISPLAY") or not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        print(__doc__, file=sys.stderr)
        return 2
    program = sys.argv[1]
    # The program's own settings for what the suite sets elsewhere: the
    # bridge only on as a desktop tells it, and no address but the case's.
    base = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "", "AT_SPI_BUS_ADDRESS": ""}
    for variable in base:
        os.environ.pop(variable, None)
    work = tempfile.mkdtemp(prefix="silent-buses.")
    silent = SilentBus(os.path.join(work, "bus"))
    cases = [
        # name, what the case sets up, the program's environment, the bus its report names
        ("all buses answer", None, {}, None),
        ("a silent session bus", None, {"DBUS_SESSION_BUS_ADDRESS": silent.address}, "D-Bus session bus"),
        ("a silent accessibility bus from org.a11y.Bus", lambda: A11yBusOwner(silent.address), {},
         "accessibility bus"),
        ("a silent accessibility bus from AT_SPI_BUS_ADDRESS", None, {"AT_SPI_BUS_ADDRESS": silent.address},
         "accessibility bus"),
        ("a silent accessibility bus from the root window", lambda: RootWindowBus(silent.address), {},
         "accessibility bus"),
    ]
    failed = 0
    try:
        for name, set_up, environment, told in cases:
            made = set_up() if set_up else None
            try:
                run_case(program, name, silent, environment, told)
            except Failure as failure:
                print(f"FAILED: {failure}", file=sys.stderr)
                failed += 1
            finally:
                if made:
                    made.close()
    finally:
        silent.close()
        os.unlink(silent.path)
        os.rmdir(work)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""A screen reader's key listener that answers every key late, as a busy
screen reader does: the program holds each key back until it is answered.

    late_key_listener.py SECONDS

It prints "ready" once it listens, and runs until it is stopped.
"""

import sys
import time

import pyatspi

late_s = float(sys.argv[1])


def on_key(event):
    time.sleep(late_s)
    return False


# Qt's bridge sends the program's keys to the screen readers only while some
# event listener is registered, as every screen reader's is.
pyatspi.Registry.registerEventListener(lambda event: None, "object:state-changed:focused")
pyatspi.Registry.registerKeystrokeListener(on_key, mask=list(range(256)),
                                           kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
                                           synchronous=True, preemptive=True)
print("ready", flush=True)
pyatspi.Registry.start()

#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# with-screen-reader-bus.sh COMMAND [ARGUMENT...]: runs the command as a
# desktop runs a program while a screen reader listens: in a session bus of
# its own, on which the accessibility bus (at-spi2-core's) is started and
# says that a screen reader is on, as Orca says it when it starts.
set -eu
exec dbus-run-session -- sh -eu -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true >/dev/null
    exec "$@"' with-screen-reader-bus "$@"

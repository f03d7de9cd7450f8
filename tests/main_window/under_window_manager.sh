#!/bin/sh
# Runs a test program on a wide display of its own with a window manager (openbox) that places and focuses
# windows as a desktop's does: what shows over the program's dialogs there is what a user sees. The display
# the other window tests share has none, as one would move and focus their windows under them.
# Usage: under_window_manager.sh <test program> [arguments...]
set -eu
exec xvfb-run -a -s "-screen 0 1920x1080x24" sh -c '
    home=$(mktemp -d)
    HOME=$home openbox --sm-disable >"$home/openbox.log" 2>&1 &
    manager=$!
    result=0
    ORVALE_TEST_AWAIT_WINDOW_MANAGER=1 "$@" || result=$?
    [ "$result" -eq 0 ] || cat "$home/openbox.log" >&2
    kill "$manager"
    wait "$manager" || true
    rm -rf "$home"
    exit "$result"' under_window_manager "$@"
